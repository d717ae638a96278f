// Times the web build's WebAssembly module under node on one file: for each
// run a fresh instance, as the page makes one per file, then the file copied
// in and the filter run. Prints "seconds_to_start seconds_to_run" per run and
// writes the output of the last run to OUTPUT.
//
//   node web/bench.js MODULE INPUT OUTPUT RUNS
'use strict';
const fs = require('fs');
const path = require('path');
const { runModule } = require('./run_module.js');

const [modulePath, inputPath, outputPath, runs] = process.argv.slice(2);
const createPrayResurrect = require(path.resolve(modulePath));
const input = fs.readFileSync(inputPath);

(async () => {
  for (let run = 0; run < Number(runs); ++run) {
    const { status, output, startMs, runMs } = await runModule(createPrayResurrect, input);
    // A run that fails would only look fast.
    if (status !== 0) throw new Error(`exit status ${status}`);
    fs.writeFileSync(outputPath, output);
    console.log((startMs / 1000).toFixed(4), (runMs / 1000).toFixed(4));
  }
})();
