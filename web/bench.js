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

class RunEnded {
  constructor(status) {
    this.status = status;
  }
}

(async () => {
  for (let run = 0; run < Number(runs); ++run) {
    const output = [];
    const started = performance.now();
    const instance = await createPrayResurrect({
      takeOutput: (bytes) => output.push(bytes),
      takeError: () => {},
      takeFailure: () => {},
      readInput: (room, size) => instance.HEAPU8.set(input.subarray(0, size), room),
      endRun: (status) => {
        throw new RunEnded(status);
      },
    });
    const ready = performance.now();
    let status;
    try {
      status = instance._run(input.length);
    } catch (thrown) {
      if (!(thrown instanceof RunEnded)) throw thrown;
      status = thrown.status;
    }
    const done = performance.now();
    // A run that fails would only look fast.
    if (status !== 0) throw new Error(`exit status ${status}`);
    fs.writeFileSync(outputPath, Buffer.concat(output));
    console.log(((ready - started) / 1000).toFixed(4), ((done - ready) / 1000).toFixed(4));
  }
})();
