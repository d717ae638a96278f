// Checks the worker's way with a run that throws: a file whose reading
// throws, as an Error or as the bare number that a C++ exception of a build
// without WebAssembly exceptions is, must come back as the failure it is,
// never as running out of memory or as a finished run; a file that the
// browser may no longer read, as it changed on disk, as a file that changed. Runs the worker of
// the module's bundle under node, with a stand-in for the browser's worker scope.
//
//   node web/worker_test.js build-web/module-bundle.js
'use strict';
const fs = require('fs');
const vm = require('vm');

/** The browser's error for a file that changed on disk after it was chosen. */
const changed = Object.assign(new Error('The requested file could not be read'), { name: 'NotReadableError' });
/** What reading each file throws, by its id. */
const THROWN = {
  1: new Error('the file could not be read'), 2: 12345, 3: new Error('a slice could not be read'), 4: 54321,
  5: changed, 6: changed,
};
/** The size of each file: the worker reads a small file whole before the
 * run, a file larger than its slice of 16 MiB inside the run. */
const SIZES = { 1: 1000, 2: 1000, 3: 16 * 1024 * 1024 + 1, 4: 16 * 1024 * 1024 + 1, 5: 1000, 6: 16 * 1024 * 1024 + 1 };
/** The kind each file's run must end in. */
const ENDS = { 5: 'changed', 6: 'changed' };

const posted = [];
const scope = { postMessage: (message) => posted.push(message) };
const context = vm.createContext({
  self: scope,
  FileReaderSync: class {
    readAsArrayBuffer(blob) {
      throw THROWN[blob.id];
    }
  },
  Blob,
  TextDecoder,
  TextEncoder,
  URL,
  WebAssembly,
  console,
  setTimeout,
  clearTimeout,
  performance,
});
vm.runInContext(`${fs.readFileSync(process.argv[2], 'utf8')}\nprayResurrectWorker();`, context);

/** A file whose reading, whole or a slice of it, throws what THROWN says for
 * `id`. */
const file = (id) => ({ id, size: SIZES[id], slice: () => ({ id }) });
for (const id of Object.keys(THROWN)) scope.onmessage({ data: { id: Number(id), file: file(Number(id)) } });

const deadline = Date.now() + 30000;
const ends = () => posted.filter((message) => ['failed', 'changed', 'done'].includes(message.kind));
(function check() {
  if (ends().length < Object.keys(THROWN).length) {
    if (Date.now() > deadline) {
      console.error('worker_test: the worker did not answer for every file');
      process.exit(1);
    }
    setTimeout(check, 50);
    return;
  }
  for (const end of ends()) {
    if (end.kind !== (ENDS[end.id] ?? 'failed') ||
        !String(end.text).includes(String(THROWN[end.id].message ?? THROWN[end.id]))) {
      console.error(`worker_test: a run that threw came back as ${JSON.stringify(end)}`);
      process.exit(1);
    }
  }
  console.log('worker_test: a run that throws is reported as it is, not as out of memory, and a file that changed as such');
})();
