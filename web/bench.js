// Times the web build's WebAssembly module under node on one file: for each
// run a fresh instance, as the page makes one per file, then the file copied
// in and the filter run. Prints "seconds_to_start seconds_to_run" per run and
// writes the output of the last run to OUTPUT.
//
//   node web/bench.js MODULE INPUT OUTPUT RUNS
'use strict';
const fs = require('fs');
const { performance } = require('perf_hooks');

const [modulePath, inputPath, outputPath, runs] = process.argv.slice(2);
const createPrayResurrect = require(require('path').resolve(modulePath));
const input = fs.readFileSync(inputPath);

(async () => {
  for (let run = 0; run < Number(runs); ++run) {
    const output = [];
    const started = performance.now();
    const instance = await createPrayResurrect({
      takeOutput: (bytes) => output.push(bytes),
      takeError: () => {},
      takeCreature: () => {},
      takeFailure: () => {},
      readInput: (into, size) => instance.HEAPU8.set(input.subarray(0, size), into),
    });
    const ready = performance.now();
    const status = instance._run(input.length);
    const done = performance.now();
    // A run that fails would only look fast.
    if (status !== 0) throw new Error(`exit status ${status}`);
    fs.writeFileSync(outputPath, Buffer.concat(output));
    console.log(((ready - started) / 1000).toFixed(4), ((done - ready) / 1000).toFixed(4));
  }
})();
