// Choosing files: the file and folder choosers and the drop zone, each
// giving a choice of files (choose), and which files of a folder a player
// would take for creature files.

/** Files given by themselves, as they were given: each its file, its path
 * (its name, or where it is in the folder given, the folder's name first),
 * its path in the .zip (its name, or where it is inside the folder given)
 * and whether it came in a folder. */
function single(files) {
  return Array.from(files, (file) => ({ file, path: file.name, inFolder: file.name, fromFolder: false }));
}

const picker = document.getElementById('picker');
picker.addEventListener('change', () => {
  if (picker.files.length === 0) return;
  choose(Promise.resolve(single(picker.files)));
  picker.value = '';
});

/** The files of a folder, `found`, in the order of their paths, as a
 * folder lists them. */
function inPathOrder(found) {
  const order = new Intl.Collator(LANGUAGE, { numeric: true });
  return found.sort((a, b) => order.compare(a.path, b.path));
}

const folderPicker = document.getElementById('folder-picker');
folderPicker.addEventListener('change', () => {
  if (folderPicker.files.length === 0) return;
  // Each path the chooser gives starts with the chosen folder's name.
  choose(Promise.resolve(inPathOrder(Array.from(folderPicker.files, (file) => {
    const path = file.webkitRelativePath || file.name;
    return { file, path, inFolder: path.slice(path.indexOf('/') + 1), fromFolder: true };
  }))));
  folderPicker.value = '';
});

const dropZone = document.getElementById('drop-zone');
dropZone.addEventListener('dragover', (event) => {
  event.preventDefault();
  dropZone.classList.add('dragging');
});
dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dragging'));
dropZone.addEventListener('drop', (event) => {
  event.preventDefault();
  dropZone.classList.remove('dragging');
  choose(dropped(event.dataTransfer));
});
// A file dropped beside the zone would otherwise be opened by the browser.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());

/** The files dropped with `transfer`: each file by itself, and every file in
 * each folder, that folder's name first in its path. Chromium reads a
 * folder dropped on a page opened from disk only through the File System
 * Access API. */
async function dropped(transfer) {
  const items = Array.from(transfer.items).filter((item) => item.kind === 'file');
  // Each must be asked for before the drop's handler returns.
  const handles = items.map((item) => item.getAsFileSystemHandle?.() ?? null);
  const entries = items.map((item) => item.webkitGetAsEntry?.() ?? null);
  const files = Array.from(transfer.files);
  const given = [];
  for (const [index, asked] of handles.entries()) {
    const handle = await asked;
    const one = handle ? fromHandle(handle) : entries[index] && fromEntry(entries[index]);
    if (!one) {
      given.push(...single([files[index]]));
    } else if (one.file) {
      given.push(...single([await one.file()]));
    } else {
      given.push(...inPathOrder(await filesIn(one, one.name, '')));
    }
  }
  return given;
}

/** A dropped file or folder as the File System Access API gives it: its
 * name, its file where it is one, and else what it holds. */
function fromHandle(handle) {
  return {
    name: handle.name,
    file: handle.kind === 'file' ? () => handle.getFile() : null,
    children: async () => {
      const held = [];
      for await (const child of handle.values()) held.push(fromHandle(child));
      return held;
    },
  };
}

/** The same, as the older File and Directory Entries API gives it, for
 * browsers without the other. */
function fromEntry(entry) {
  return {
    name: entry.name,
    file: entry.isFile ? () => new Promise((done, failed) => entry.file(done, failed)) : null,
    children: async () => {
      const reader = entry.createReader();
      const nextBatch = () => new Promise((done, failed) => reader.readEntries(done, failed));
      const held = [];
      // A folder is read a batch of entries at a time, until one comes empty.
      let batch = await nextBatch();
      while (batch.length > 0) {
        held.push(...batch.map(fromEntry));
        batch = await nextBatch();
      }
      return held;
    },
  };
}

/** Every file in the dropped folder `folder` and in its folders, each with
 * its path, which starts with `path`, and its path inside the folder
 * dropped, which starts with `inFolder`. */
async function filesIn(folder, path, inFolder) {
  const found = [];
  for (const child of await folder.children()) {
    const [childPath, childInFolder] = [`${path}/${child.name}`, `${inFolder}${child.name}`];
    if (child.file) {
      found.push({ file: await child.file(), path: childPath, inFolder: childInFolder, fromFolder: true });
    } else {
      found.push(...await filesIn(child, childPath, `${childInFolder}/`));
    }
  }
  return found;
}

/** The four bytes every PRAY file begins with. */
const PRAY_MAGIC = 'PRAY';
/** The name a player takes for a creature file's, in any case. */
const CREATURE_NAME = /\.creature$/i;

/** Whether the player would take `file`, found in a folder, for a creature
 * file: by its name, or by its first bytes. An empty or damaged creature
 * file gets its card and its verdict too. */
async function looksLikeCreature(file) {
  return CREATURE_NAME.test(file.name) || beginsAsPray(file);
}

/** Whether `file` begins as a PRAY file does, read from its first four bytes
 * alone: a large file in a folder that is not one (a video, say) is then
 * only counted, never read whole. A file that cannot be read is taken to
 * be one, so that its run says why it cannot be read. */
async function beginsAsPray(file) {
  try {
    const magic = new Uint8Array(await file.slice(0, PRAY_MAGIC.length).arrayBuffer());
    return String.fromCharCode(...magic) === PRAY_MAGIC;
  } catch {
    return true;
  }
}
