// The page's own code: takes the files the user drops or picks, one by one
// or a whole folder, has workers revive them side by side, as many as the
// cores and the memory allow, and shows for each, in the order chosen, which
// creature it holds and what came of it (revived, nothing to revive, no
// creature, or why it failed), in plain words beside the program's exact
// text, with a download button for a revived file; a line that counts the
// outcomes; and one button for all revived files as a .zip, under their
// folders.

const GENUS_WORDS = { 1: 'Norn', 2: 'Grendel', 3: 'Ettin', 4: 'Geat' };
const GENDER_WORDS = { 1: 'male', 2: 'female' };
const PRONOUNS = { 1: 'he', 2: 'she' };
const LIFE_STAGE_WORDS = ['baby', 'child', 'adolescent', 'youth', 'adult', 'old', 'senile'];

/** The state of a creature that is alive, as reviving leaves it. */
const ALIVE_STATE = 1;

/** The plain-words meaning of each kind of note on a creature. A creature
 * of old age has the warning instead, standing alone: it dies again at once,
 * whatever its death trigger. */
const NOTE_MEANINGS = {
  'not-dead': ({ state }) => `This creature was not dead (state ${state}); its state is unchanged.`,
  'locus-cleared': (note, { oldAge }) => !oldAge &&
    'Its death trigger was set; it is cleared now, so the creature does not die again at once.',
};

/** How the page writes each field a failure's meaning names in braces. */
const MEANING_FIELDS = {
  text: ({ text }) => text,
  place: ({ block }) => ordinal(block.place),
  type: ({ block }) => block.type,
  name: ({ block }) => block.name,
  missing: ({ block }) => block.missing.toLocaleString(),
};

/** What `failure` means and what to try: its meaning, as the program's
 * table of failures words it, with its fields filled in. */
function failureMeaning(failure) {
  return failure.meaning.replace(/\{(\w+)\}/g, (_, field) => MEANING_FIELDS[field](failure));
}

/** "1st", "2nd", "3rd", "4th", "11th", "21st" and so on. */
function ordinal(number) {
  const tens = number % 100;
  const suffix = tens >= 11 && tens <= 13 ? 'th' : { 1: 'st', 2: 'nd', 3: 'rd' }[number % 10] ?? 'th';
  return `${number}${suffix}`;
}

/** The name, or the path, of the revived file: `-alive` before the
 * extension of the last part of `path`. */
function revivedName(path) {
  const dot = path.lastIndexOf('.');
  return dot > path.lastIndexOf('/') + 1 ? `${path.slice(0, dot)}-alive${path.slice(dot)}` : `${path}-alive`;
}

/** A new element with a class and, where given, its text. */
function element(tag, className, text) {
  const made = document.createElement(tag);
  made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

/** `text` with its first letter in capitals. */
function capitalised(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** "Lilo, a female Norn": the creature's name and kind, as far as known. */
function whoItIs({ name, genus, gender }) {
  const kind = [GENDER_WORDS[gender], GENUS_WORDS[genus] ?? (gender in GENDER_WORDS ? 'creature' : undefined)]
    .filter(Boolean).join(' ');
  const described = kind && `${/^[aeiou]/i.test(kind) ? 'an' : 'a'} ${kind}`;
  if (name) return described ? `${name}, ${described}` : name;
  return described ? `${capitalised(described)} (no name given)` : 'A creature (no name given)';
}

/** The life stage in words: the information block's, else the record's. */
function lifeStage({ lifeStage: tagged, recordLifeStage }) {
  const word = LIFE_STAGE_WORDS[tagged] ?? LIFE_STAGE_WORDS[recordLifeStage];
  return word && `Life stage: ${word}`;
}

/** The card of the creature in a file: its photograph and what is known of it. */
function creatureCard(summary) {
  const card = element('div', 'creature');
  if (summary.photo) {
    const { width, height, pixels } = summary.photo;
    const canvas = element('canvas', 'photo');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    card.append(canvas);
  }
  const facts = element('div', 'facts');
  if (summary.hasInformation) {
    facts.append(element('p', 'who', whoItIs(summary)));
  } else {
    facts.append(element('p', 'unknown',
      'This file has no information block, so the creature\'s name, kind and home are not known.'));
  }
  const stage = lifeStage(summary);
  if (stage) facts.append(element('p', 'stage', stage));
  if (summary.world !== null) facts.append(element('p', 'world', `Home world: ${summary.world}`));
  if (summary.exportedAt !== null) {
    const exported = element('p', 'exported', 'Exported ');
    const when = new Date(summary.exportedAt * 1000);
    const time = element('time', '',
      when.toLocaleString(undefined, { dateStyle: 'long', timeStyle: 'short' }));
    time.dateTime = when.toISOString();
    exported.append(time);
    facts.append(exported);
  }
  card.append(facts);
  return card;
}

/** The warning for a creature that died of old age, which the game ends
 * again; `summary` names it where it is known. */
function oldAgeWarning(summary) {
  const who = summary?.name ?? 'This creature';
  const pronoun = PRONOUNS[summary?.gender] ?? 'it';
  return element('p', 'old-age',
    `${who} died of old age. The game ends a creature's life whenever its life stage is 7 or ` +
    `more, so ${pronoun} will die again as soon as the game runs. The revived file is still ` +
    'yours to download.');
}

/** The notes on `creatures`, each in plain words beside its exact text. */
function notesList(creatures) {
  const list = element('ul', 'notes');
  for (const creature of creatures) {
    for (const note of creature.notes) {
      const item = element('li', 'note');
      const meaning = NOTE_MEANINGS[note.kind]?.(note, creature);
      if (meaning) item.append(element('p', 'plain', meaning));
      item.append(element('code', 'exact', note.text));
      list.append(item);
    }
  }
  return list;
}

/** Everything the run wrote to standard error, exactly, as it would show in a terminal. */
function standardError(errorText, errorBytes) {
  const shown = element('div', 'written');
  shown.append(element('p', 'label', 'What pray-resurrect wrote:'));
  const exact = element('pre', 'exact stderr', errorText.replace(/\n$/, ''));
  // A long text scrolls in its box, which the keyboard must reach too.
  exact.tabIndex = 0;
  shown.append(exact);
  if (errorBytes > errorText.length) {
    shown.append(element('p', 'shortened',
      `This is shortened here: it runs to ${errorBytes.toLocaleString()} bytes in all.`));
  }
  return shown;
}

/** What the page says of a file whose creatures were all alive already. */
function nothingToRevive(described, ran) {
  if (ran.length > 1) return `Nothing to revive: all ${ran.length} creatures in this file are alive.`;
  const who = described?.name ?? 'the creature in this file';
  const state = ran[0].notes.find((note) => note.kind === 'not-dead')?.state;
  const how = state === ALIVE_STATE ? 'alive' : `not dead (state ${state})`;
  return `Nothing to revive: ${who} is ${how}. Your file is as it was; there is nothing to download.`;
}


/** Shows the outcome of `job`'s run in its list item, by the run's verdict:
 * revived, nothing to revive (no creature among them), or failed. */
function showOutcome(job, { verdict, output, creatures, failure, errorText, errorBytes }) {
  const { item } = job;
  const summary = element('p', 'summary');
  item.append(summary);
  if (verdict !== 'revived' && verdict !== 'nothing-to-revive') {
    showFailure(item, summary, { creatures, failure, errorText, errorBytes });
    return;
  }
  const described = summaries.get(item);
  if (verdict === 'revived') {
    item.classList.add('revived');
    summary.textContent = 'Done: every dead creature in this file is alive in the file below.';
    if (creatures.some((creature) => creature.revived && creature.oldAge)) {
      item.append(oldAgeWarning(described));
    }
  } else {
    item.classList.add('unchanged');
    summary.textContent = creatures.length === 0
      ? 'This file holds no creature: nothing to revive.'
      : nothingToRevive(described, creatures);
  }
  // The notes show their exact texts, which are all a successful run writes.
  if (creatures.some((creature) => creature.notes.length > 0)) {
    item.append(notesList(creatures));
  } else if (errorText) {
    item.append(standardError(errorText, errorBytes));
  }
  if (verdict !== 'revived') return;
  const name = revivedName(job.file.name);
  const download = element('a', 'button download', `Download ${name}`);
  download.href = URL.createObjectURL(output);
  download.download = name;
  item.append(download);
  revived.push({ id: job.id, path: revivedName(job.path), output });
  showDownloadAll();
}

/** Shows in `item` why its run failed, and that nothing is to download. A
 * file cut short is said to be so and nothing else: what a part of it
 * seems to say of its creature would only mislead. */
function showFailure(item, summary, { creatures, failure, errorText, errorBytes }) {
  item.classList.add('failed');
  summary.textContent = 'This file could not be revived. Nothing was changed and there is nothing to download.';
  if (failure?.block) item.querySelector('.creature')?.remove();
  if (creatures.some((creature) => creature.notes.length > 0)) item.append(notesList(creatures));
  const report = element('div', 'report');
  report.append(element('p', 'plain', failure
    ? failureMeaning(failure)
    : 'The run stopped unexpectedly. Reload the page and try again.'));
  if (failure) report.dataset.kind = failure.kind;
  item.append(report);
  if (errorText) item.append(standardError(errorText, errorBytes));
}

const results = document.getElementById('results');
const problem = document.getElementById('problem');
const downloadAll = document.getElementById('download-all');
const zipButton = document.getElementById('zip-button');
const tallyProgress = document.getElementById('tally-progress');
const tallyBar = document.getElementById('tally-bar');
const tallyCount = document.getElementById('tally-count');
const tallyResult = document.getElementById('tally-result');
/** What each list item's file says about its creature. */
const summaries = new WeakMap();
/** Every file revived so far: its number, its path in the .zip and its bytes. */
const revived = [];
/** How many files were given, and how many of them came to each outcome. A
 * file in a folder that is not a PRAY file is only counted, as not a
 * creature file; one given by itself is shown, since the player meant it. */
const tally = { given: 0, revived: 0, 'nothing-to-revive': 0, failed: 0, notCreature: 0 };
let nextId = 0;

/** How many workers revive files side by side: one for each core the
 * browser reports. */
const WORKER_COUNT = Math.max(1, navigator.hardwareConcurrency || 1);
const MEBIBYTE = 1024 * 1024;
/** The memory that one module instance starts with; a file's summary and
 * its run each have one. */
const INSTANCE_BYTES = 32 * MEBIBYTE;
/** What a file's summary and run hold beyond their instances' starting
 * memory, in times the file's size: each instance grows to hold the file,
 * its creature decoded (a creature's data packs to about a fifth) and the
 * revived file, about 11 times the file's size in all; the worker holds the
 * file and the revived file too. */
const BYTES_PER_FILE_BYTE = 24;
/** The memory the files being revived may take in all, from the device's
 * memory where the browser says it (in gibibytes, at most 8): an eighth of
 * it, or 512 MiB where it is not said. A file larger than all of it is
 * still revived, alone. */
const MEMORY_BUDGET = (navigator.deviceMemory ?? 4) * 1024 * MEBIBYTE / 8;

/** Files waiting for a worker, in the order chosen. */
const waiting = [];
/** The job each worker is on, by worker; and the workers on none. */
const jobOf = new Map();
const idle = [];
/** The budget held by the files being revived. */
let heldBytes = 0;
/** The worker's source, as the address every worker is started from. */
let workerSource = null;

/** Says that the page cannot work where it was opened, and what to do. */
function cannotRun(reason) {
  problem.hidden = false;
  problem.textContent = `${reason} Open it through a small web server on your own computer ` +
    'instead: in a terminal, go to the folder this page is in (the folder you unpacked the ' +
    '.zip into, or build-web if you built the page yourself), run "python3 -m http.server" ' +
    'there and open http://localhost:8000/ in your browser. Nothing leaves your computer.';
}

/** Shows the button for all revived files once there is more than one. */
function showDownloadAll() {
  if (revived.length < 2) return;
  downloadAll.hidden = false;
  zipButton.textContent = `Download all ${revived.length} revived files as one .zip`;
}

/** `count` of `one` or, but for one, of `many`: "1 file", "7 files". */
function counted(count, one, many) {
  return `${count.toLocaleString()} ${count === 1 ? one : many}`;
}

/** Shows how far the files given have come and, once all are done, what
 * came of them. */
function showTally() {
  const done = tally.revived + tally['nothing-to-revive'] + tally.failed + tally.notCreature;
  tallyProgress.hidden = done === tally.given;
  tallyBar.max = tally.given;
  tallyBar.value = done;
  tallyCount.textContent = `${done.toLocaleString()} of ${counted(tally.given, 'file', 'files')} done…`;
  // Said once, when all are done: a line read out at every file would drown
  // the cards.
  if (done < tally.given) {
    tallyResult.textContent = '';
    return;
  }
  const outcomes = `${tally.revived.toLocaleString()} revived, ` +
    `${tally['nothing-to-revive'].toLocaleString()} had nothing to revive, ` +
    `${tally.failed.toLocaleString()} failed.`;
  const others = tally.notCreature === 0 ? '' : ` ${counted(tally.notCreature,
    'file is not a creature file.', 'files are not creature files.')}`;
  tallyResult.textContent = outcomes + others;
}

/** `name`, or `name (2)` and so on where `taken` already holds it. */
function uniqueName(taken, name) {
  const dot = name.lastIndexOf('.');
  const slash = name.lastIndexOf('/');
  const [stem, extension] = dot > slash + 1 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  let unique = name;
  for (let copy = 2; unique in taken; ++copy) unique = `${stem} (${copy})${extension}`;
  return unique;
}

zipButton.addEventListener('click', async () => {
  const entries = {};
  // In the order chosen, however the workers finished.
  for (const { path, output } of [...revived].sort((a, b) => a.id - b.id)) {
    entries[uniqueName(entries, path)] = new Uint8Array(await output.arrayBuffer());
  }
  // The creature files are compressed already: stored, they zip at once.
  const zipped = fflate.zipSync(entries, { level: 0 });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([zipped], { type: 'application/zip' }));
  link.download = 'revived-creatures.zip';
  link.click();
});

/** Takes what a worker says of its job's file, until it is done. */
function heard(worker, data) {
  const job = jobOf.get(worker);
  if (data.id !== job.id) throw new Error(`a worker answered for file ${data.id}, not ${job.id}`);
  const { item } = job;
  const progress = item.querySelector('.progress');
  if (data.kind === 'started') {
    progress.hidden = false;
    return;
  }
  if (data.kind === 'described') {
    if (data.summary) {
      summaries.set(item, data.summary);
      const { hasInformation, photo, recordLifeStage } = data.summary;
      if (hasInformation || photo || recordLifeStage !== null) progress.before(creatureCard(data.summary));
    }
    return;
  }
  progress.remove();
  jobOf.delete(worker);
  heldBytes -= job.cost;
  idle.push(worker);
  if (data.kind === 'done') {
    showOutcome(job, data);
    ++tally[data.verdict];
    item.hidden = false;
  } else {
    item.classList.add('failed');
    item.append(element('p', 'summary', `The page stopped unexpectedly on this file: ${data.text}`));
    ++tally.failed;
    item.hidden = false;
  }
  showTally();
  startWaiting();
}

/** A new worker, started from the worker function's text. */
function newWorker() {
  workerSource ??= URL.createObjectURL(new Blob([`(${prayResurrectWorker.toString()})();`],
    { type: 'text/javascript' }));
  const worker = new Worker(workerSource);
  worker.onerror = () => cannotRun('This browser does not let the page start its worker here.');
  worker.onmessage = ({ data }) => heard(worker, data);
  return worker;
}

/** Hands waiting files to workers in the order chosen, while there is a
 * worker free and the memory for the next file; the first file of all
 * always goes. */
function startWaiting() {
  while (waiting.length > 0 && (jobOf.size === 0 || heldBytes + waiting[0].cost <= MEMORY_BUDGET)) {
    let worker = idle.pop();
    if (!worker) {
      if (jobOf.size >= WORKER_COUNT) return;
      try {
        worker = newWorker();
      } catch (thrown) {
        cannotRun(`This browser does not let the page start its worker here (${thrown.message}).`);
        return;
      }
    }
    const job = waiting.shift();
    jobOf.set(worker, job);
    heldBytes += job.cost;
    worker.postMessage({ id: job.id, file: job.file });
  }
}

/** The four bytes every PRAY file begins with. */
const PRAY_MAGIC = 'PRAY';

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

/** Adds a card for each of `given` to the list, in their order, and has
 * them revived. Each is a file, its path (its name, or where it is in the
 * folder given) and whether it came in a folder, whose card shows once its
 * file is found to be a creature file; a file in a folder that does not
 * begin as a PRAY file is only counted. */
async function reviveAll(given) {
  const creatureFiles = await Promise.all(given.map(({ file, fromFolder }) =>
    !fromFolder || beginsAsPray(file)));
  given.forEach(({ file, path, fromFolder }, index) => {
    ++tally.given;
    if (!creatureFiles[index]) {
      ++tally.notCreature;
      return;
    }
    const item = element('li', 'file');
    item.append(element('h2', 'name', path));
    const progress = element('p', 'progress');
    progress.hidden = true;
    progress.append(element('progress', ''), ' Reviving…');
    item.append(progress);
    item.hidden = fromFolder;
    results.append(item);
    const cost = 2 * INSTANCE_BYTES + BYTES_PER_FILE_BYTE * file.size;
    waiting.push({ id: nextId++, file, path, fromFolder, item, cost });
  });
  showTally();
  startWaiting();
}

/** Files given by themselves, as they were given. */
function single(files) {
  return Array.from(files, (file) => ({ file, path: file.name, fromFolder: false }));
}

/** The files of a folder, `found`, in the order of their paths, as a
 * folder lists them. */
function inPathOrder(found) {
  const order = new Intl.Collator(undefined, { numeric: true });
  return found.sort((a, b) => order.compare(a.path, b.path));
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
      const held = [];
      // A folder is read a batch of entries at a time, until one comes empty.
      for (let batch; (batch = await new Promise((done, failed) => reader.readEntries(done, failed))).length > 0;) {
        held.push(...batch.map(fromEntry));
      }
      return held;
    },
  };
}

/** Every file in the dropped folder `folder`, whose path is `path`, and in
 * its folders, each with its path. */
async function filesIn(folder, path) {
  const found = [];
  for (const child of await folder.children()) {
    const childPath = `${path}/${child.name}`;
    if (child.file) found.push({ file: await child.file(), path: childPath, fromFolder: true });
    else found.push(...await filesIn(child, childPath));
  }
  return found;
}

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
      given.push(...inPathOrder(await filesIn(one, one.name)));
    }
  }
  return given;
}

const picker = document.getElementById('picker');
picker.addEventListener('change', () => {
  reviveAll(single(picker.files));
  picker.value = '';
});

const folderPicker = document.getElementById('folder-picker');
folderPicker.addEventListener('change', () => {
  reviveAll(inPathOrder(Array.from(folderPicker.files,
    (file) => ({ file, path: file.webkitRelativePath || file.name, fromFolder: true }))));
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
  dropped(event.dataTransfer).then(reviveAll, (thrown) => {
    problem.hidden = false;
    problem.textContent = `The dropped folder could not be read: ${thrown.message ?? thrown}`;
  });
});
// A file dropped beside the zone would otherwise be opened by the browser.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());
