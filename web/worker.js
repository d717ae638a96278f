// The worker's own code: runs the filter on each file it is sent, one fresh
// module instance per file, and sends back the exit status, the output and
// what the run wrote to standard error.

/** How many bytes of a file are read into the module at a time. */
const SLICE_SIZE = 16 * 1024 * 1024;
/** How much of standard error is kept to show; a report on a large file that
 * is not PRAY lists every byte and can run to hundreds of megabytes. */
const SHOWN_ERROR_BYTES = 1024 * 1024;
/** The report the filter writes when memory runs out. */
const OUT_OF_MEMORY_REPORT = 'Error: out of memory\n';

/** Thrown by Module.endRun to leave a run that ended where it stopped. */
class RunEnded {
  constructor(status) {
    this.status = status;
  }
}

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

/** Runs the filter over `file`; resolves to what the page shows of it. */
async function revive(file) {
  const output = [];
  const error = [];
  let errorBytes = 0;
  let keptBytes = 0;
  const instance = await createPrayResurrect({
    takeOutput: (bytes) => output.push(bytes),
    takeError: (bytes) => {
      errorBytes += bytes.length;
      const room = SHOWN_ERROR_BYTES - keptBytes;
      if (room > 0) {
        error.push(bytes.subarray(0, room));
        keptBytes += Math.min(room, bytes.length);
      }
    },
    // The worker may read a file synchronously, a slice at a time, straight
    // into the room the filter made for it.
    readInput: (room, size) => {
      const reader = new FileReaderSync();
      for (let offset = 0; offset < size; offset += SLICE_SIZE) {
        const slice = reader.readAsArrayBuffer(file.slice(offset, offset + SLICE_SIZE));
        instance.HEAPU8.set(new Uint8Array(slice), room + offset);
      }
    },
    endRun: (status) => {
      throw new RunEnded(status);
    },
  });
  let status;
  try {
    status = instance._run(file.size);
  } catch (thrown) {
    if (thrown instanceof RunEnded) {
      status = thrown.status;
    } else if (thrown instanceof RangeError || typeof thrown === 'number') {
      // The browser could not give this worker the memory to read the file,
      // or the program asked for a buffer past what 32-bit WebAssembly can
      // address, which the standard library refuses with an exception.
      status = 1;
      error.push(new TextEncoder().encode(OUT_OF_MEMORY_REPORT));
      errorBytes += OUT_OF_MEMORY_REPORT.length;
    } else {
      throw thrown;
    }
  }
  return {
    status,
    output: status === 0 ? new Blob(output) : null,
    errorText: new TextDecoder().decode(joined(error)),
    errorBytes,
  };
}

// Files are done one after another, in the order they were sent.
let queue = Promise.resolve();
self.onmessage = (message) => {
  const { id, file } = message.data;
  queue = queue.then(async () => {
    self.postMessage({ id, kind: 'started' });
    try {
      self.postMessage({ id, kind: 'done', ...(await revive(file)) });
    } catch (thrown) {
      self.postMessage({ id, kind: 'failed', text: String(thrown) });
    }
  });
};
