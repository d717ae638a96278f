// The worker's own code: for each file it is sent, reads what the file says
// about its creature and runs the filter on it, each in a fresh module
// instance, and sends back the summary, then the exit status, the output,
// the creatures, failure and verdict the run handed over and what it wrote
// to standard error. The page sends a worker its next file once it is done
// with one, so that it can give each file to whichever worker is free.

/** How many bytes of a file are read into the module at a time. */
const SLICE_SIZE = 16 * 1024 * 1024;
/** How much of standard error is kept to show, and of a failure's report
 * handed as its text; a report on a large file that is not PRAY lists every
 * byte and can run to hundreds of megabytes. */
const SHOWN_ERROR_BYTES = 1024 * 1024;

/** The byte arrays `pieces`, one after another, in one array. */
function joined(pieces) {
  const whole = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  let offset = 0;
  for (const piece of pieces) {
    whole.set(piece, offset);
    offset += piece.length;
  }
  return whole;
}

/** The bytes of each file no larger than a slice, read once for both its
 * summary and its run. A larger file is read a slice at a time by each, so
 * that it is never held twice beside the module's copy. */
const held = new WeakMap();

/** A module instance that reads `file` and hands what it gives to `handlers`. */
async function moduleFor(file, handlers) {
  const instance = await createPrayResurrect({
    ...handlers,
    // The worker may read a file synchronously, a slice at a time, straight
    // into the buffer the program made for it.
    readInput: (into, size) => {
      const bytes = held.get(file);
      if (bytes) {
        instance.HEAPU8.set(bytes.subarray(0, size), into);
        return;
      }
      const reader = new FileReaderSync();
      for (let offset = 0; offset < size; offset += SLICE_SIZE) {
        const slice = reader.readAsArrayBuffer(file.slice(offset, offset + SLICE_SIZE));
        instance.HEAPU8.set(new Uint8Array(slice), into + offset);
      }
    },
  });
  return instance;
}

/** What `file` says about its creature, or null where it cannot be read. */
async function describe(file) {
  let summary = null;
  const instance = await moduleFor(file, { takeSummary: (given) => (summary = given) });
  try {
    instance._describe(file.size);
  } catch {
    // The card only shows less; the run goes on in an instance of its own.
  }
  return summary;
}

/** Runs the filter over `file`; resolves to what the page shows of it. */
async function revive(file) {
  const output = [];
  const error = [];
  const creatures = [];
  let failure = null;
  let verdict = null;
  let errorBytes = 0;
  let keptBytes = 0;
  const instance = await moduleFor(file, {
    shownErrorBytes: SHOWN_ERROR_BYTES,
    takeOutput: (bytes) => output.push(bytes),
    takeError: (bytes) => {
      errorBytes += bytes.length;
      const left = SHOWN_ERROR_BYTES - keptBytes;
      if (left > 0) {
        error.push(bytes.subarray(0, left));
        keptBytes += Math.min(left, bytes.length);
      }
    },
    takeCreature: (creature) => creatures.push(creature),
    takeFailure: (given) => (failure = given),
    takeVerdict: (given) => (verdict = given),
  });
  // The run returns its exit status. Anything it throws is a fault of the
  // page, the browser or the program (a file that cannot be read, say),
  // which the page reports as it is, never as running out of memory.
  const status = instance._run(file.size);
  return {
    status,
    output: status === 0 ? new Blob(output) : null,
    creatures,
    failure,
    verdict,
    errorText: new TextDecoder().decode(joined(error)),
    errorBytes,
  };
}

/** How large the file of `warmUpFile` is, and how large a file must be for
 * the worker to run it first. */
const WARM_UP_BYTES = 1024 * 1024;
/** The header of a PRAY block: type, name, stored size, data size, flags. */
const BLOCK_HEADER_BYTES = 144;

/** A PRAY file of one block of stored text, which the filter compresses
 * whole. Chromium optimises a WebAssembly function only once it has run a
 * while, and then only for its next call, not the running one; a run
 * compresses each block in one call, so the first large file's run would
 * compress its creature unoptimised from start to end. Run first, this
 * file has the compressor optimised by then, which saves more time than it
 * takes. */
function warmUpFile() {
  const encoder = new TextEncoder();
  // Words in an order of their own, which the compressor finds matches in
  // as it does in a creature's data; the last may run past the block.
  const words = ['norn ', 'grendel ', 'ettin ', 'albia ', 'drive ', 'lobe ', 'gene ', 'organ ']
    .map((word) => encoder.encode(word));
  const start = 4 + BLOCK_HEADER_BYTES;
  const file = new Uint8Array(start + WARM_UP_BYTES + Math.max(...words.map((word) => word.length)));
  encoder.encodeInto('PRAYDATA', file);
  const header = new DataView(file.buffer, 4, BLOCK_HEADER_BYTES);
  header.setUint32(BLOCK_HEADER_BYTES - 12, WARM_UP_BYTES, true);
  header.setUint32(BLOCK_HEADER_BYTES - 8, WARM_UP_BYTES, true);
  let state = 1;
  for (let at = start; at < start + WARM_UP_BYTES;) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    const word = words[state >>> 29];
    file.set(word, at);
    at += word.length;
  }
  return file.subarray(0, start + WARM_UP_BYTES);
}

/** Whether the compressor has been run in this worker yet. */
let warmedUp = false;

/** Runs the filter once over `warmUpFile`, where no run has warmed it up. */
async function warmUp() {
  if (warmedUp) return;
  warmedUp = true;
  const file = warmUpFile();
  try {
    const instance = await createPrayResurrect({
      takeOutput: () => {},
      takeVerdict: () => {},
      readInput: (into, size) => instance.HEAPU8.set(file.subarray(0, size), into),
    });
    instance._run(file.length);
  } catch {
    // The files' runs are only slower.
  }
}

// Files are done one after another, in the order they were sent.
let queue = Promise.resolve();
self.onmessage = (message) => {
  const { id, file } = message.data;
  queue = queue.then(async () => {
    self.postMessage({ id, kind: 'started' });
    try {
      if (file.size > WARM_UP_BYTES) await warmUp();
      if (file.size <= SLICE_SIZE) held.set(file, new Uint8Array(new FileReaderSync().readAsArrayBuffer(file)));
      const summary = await describe(file);
      const pixels = summary?.photo?.pixels;
      self.postMessage({ id, kind: 'described', summary }, pixels ? [pixels.buffer] : []);
      const outcome = await revive(file);
      // A file that changed on disk since it was chosen can no longer be
      // read: one more byte read tells whether the file read is still the
      // file, as pray-revive looks at it again after reading.
      if (file.size > 0) new FileReaderSync().readAsArrayBuffer(file.slice(0, 1));
      self.postMessage({ id, kind: 'done', ...outcome });
    } catch (thrown) {
      // The browser's word for a file that changed after it was chosen.
      const kind = thrown?.name === 'NotReadableError' ? 'changed' : 'failed';
      self.postMessage({ id, kind, text: String(thrown) });
    }
    held.delete(file);
  });
};
