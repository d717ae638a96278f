// Runs the web build's WebAssembly module under node on each INPUT, a fresh
// instance per file as the page makes one, and writes what each run gave
// into OUTPUT_FOLDER as the native filter's runs are written, to compare
// them byte for byte: NAME.out (standard output), NAME.err (standard error)
// and NAME.status (the exit status).
//
//   node web/run_module.js MODULE OUTPUT_FOLDER INPUT...
'use strict';
const fs = require('fs');
const path = require('path');

// Every instance adds its own handlers to the process.
process.setMaxListeners(0);

/** Runs the filter of the module factory `createPrayResurrect` over the
 * bytes `input`; resolves to its exit status, standard output and standard
 * error, and the instance's start and the run in milliseconds. */
async function runModule(createPrayResurrect, input) {
  const output = [];
  const error = [];
  const started = performance.now();
  const instance = await createPrayResurrect({
    takeOutput: (bytes) => output.push(bytes),
    takeError: (bytes) => error.push(bytes),
    takeCreature: () => {},
    takeFailure: () => {},
    takeVerdict: () => {},
    readInput: (into, size) => instance.HEAPU8.set(input.subarray(0, size), into),
  });
  const ready = performance.now();
  const status = instance._run(input.length);
  const done = performance.now();
  return {
    status,
    output: Buffer.concat(output),
    error: Buffer.concat(error),
    startMs: ready - started,
    runMs: done - ready,
  };
}

module.exports = { runModule };

if (require.main === module) {
  const [modulePath, folder, ...inputs] = process.argv.slice(2);
  const createPrayResurrect = require(path.resolve(modulePath));
  fs.mkdirSync(folder, { recursive: true });
  (async () => {
    for (const input of inputs) {
      const { status, output, error } = await runModule(createPrayResurrect, fs.readFileSync(input));
      const name = path.join(folder, path.basename(input));
      fs.writeFileSync(`${name}.out`, output);
      fs.writeFileSync(`${name}.err`, error);
      fs.writeFileSync(`${name}.status`, `${status}\n`);
    }
  })();
}
