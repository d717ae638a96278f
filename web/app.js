// The page's own code: takes the files the user drops or picks, has the
// worker revive them one by one and shows, for each, what the filter found,
// in plain words beside its exact notes and report, with a download button.

/** The plain-words meaning of each note the filter writes. */
const NOTE_MEANINGS = [
  {
    pattern: /^This creature is not dead! State: (\d+)$/,
    meaning: (state) => `This creature was not dead (state ${state}); its state is unchanged.`,
  },
  {
    pattern: /^Clearing death trigger locus!$/,
    meaning: () => 'Its death trigger was set; it is cleared now, so the creature does not die again at once.',
  },
];

/** For each report, by how it begins: what it means and what to try. */
const REPORT_MEANINGS = [
  ['Error: error Tag at: [',
    'This is not a creature file: it does not begin as a PRAY file does, or a creature in it is ' +
    'not stored as a creature archive. Check that you picked the exported creature file itself.'],
  ['Error: Unable to locate LifeFaculty',
    'A creature in the file has no life record, so there is nothing to bring back to life: the ' +
    'file is damaged or holds no real creature. Try another copy of it.'],
  ['Error: LifeFaculty record is cut short',
    'A creature\'s data ends in the middle of its life record: the file is damaged. Try another copy of it.'],
  ['Error: block data is too large for a 32-bit size field',
    'Part of the file is 4 GiB or more, which a creature file cannot hold: it is damaged or not a creature file.'],
  ['Error: compressed block is too large for a 32-bit size field',
    'Part of the file would be 4 GiB or more once compressed, which a creature file cannot hold.'],
  ['Error: decoded data is too large for a 32-bit size field',
    'Part of the file unpacks to 4 GiB or more, which a creature file cannot hold: it is damaged or not a creature file.'],
  ['Error: out of memory',
    'The file does not fit in the memory your browser gives this page. Close other tabs and try ' +
    'again, or use the pray-resurrect program, which can use all of your computer\'s memory.'],
  ['pray-resurrect: fatal: Unable to decompress data!',
    'Part of the file is damaged: its packed data does not unpack. Try another copy of the file.'],
  ['pray-resurrect: fatal: failed printing to stderr',
    'The notes could not be written out. Reload the page and try again.'],
  ['Error: ',
    'Reading the file or writing the revived one failed. Check that the file can be opened, then try again.'],
];

/** The lines of standard error that begin the run's one report. */
const REPORT_START = /^(Error: |pray-resurrect: fatal: )/m;

/** The name of the revived file: `-alive` before the extension of `name`. */
function revivedName(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? `${name.slice(0, dot)}-alive${name.slice(dot)}` : `${name}-alive`;
}

/** A new element with a class and, where given, its text. */
function element(tag, className, text) {
  const made = document.createElement(tag);
  made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

/** The list of notes, each in plain words beside its exact line. */
function notesList(notes) {
  const list = element('ul', 'notes');
  for (const note of notes) {
    const item = element('li', 'note');
    for (const { pattern, meaning } of NOTE_MEANINGS) {
      const match = note.match(pattern);
      if (match) item.append(element('p', 'plain', meaning(...match.slice(1))));
    }
    item.append(element('code', 'exact', note));
    list.append(item);
  }
  return list;
}

/** Shows the outcome of one run in `item`. */
function showOutcome(item, name, { status, output, errorText, errorBytes }) {
  const reportAt = errorText.search(REPORT_START);
  const notesText = reportAt < 0 ? errorText : errorText.slice(0, reportAt);
  const notes = notesText.split('\n').slice(0, -1);
  const summary = element('p', 'summary');
  item.append(summary);
  if (status === 0) {
    item.classList.add('revived');
    const unchanged = notes.filter((note) => note.startsWith('This creature is not dead!')).length;
    summary.textContent = unchanged === 0
      ? 'The creature was dead and is alive again.'
      : 'Done: any dead creature in this file is alive again.';
    if (notes.length > 0) item.append(notesList(notes));
    const download = element('a', 'button download', `Download ${revivedName(name)}`);
    download.href = URL.createObjectURL(output);
    download.download = revivedName(name);
    item.append(download);
    return;
  }
  item.classList.add('failed');
  summary.textContent = 'This file could not be revived. Nothing was changed and there is nothing to download.';
  if (notes.length > 0) item.append(notesList(notes));
  const report = reportAt < 0 ? '' : errorText.slice(reportAt);
  const failure = element('div', 'report');
  const [, meaning] = REPORT_MEANINGS.find(([start]) => report.startsWith(start)) ??
    [, 'The run stopped unexpectedly. Reload the page and try again.'];
  failure.append(element('p', 'plain', meaning));
  failure.append(element('pre', 'exact', report.replace(/\n$/, '')));
  if (errorBytes > errorText.length) {
    failure.append(element('p', 'shortened',
      `The report is shortened here: it runs to ${errorBytes.toLocaleString()} bytes in all.`));
  }
  item.append(failure);
}

const results = document.getElementById('results');
const problem = document.getElementById('problem');
/** The list item of each file sent to the worker, by its number. */
const pending = new Map();
let nextId = 0;
let worker = null;

/** Says that the page cannot work where it was opened, and what to do. */
function cannotRun(reason) {
  problem.hidden = false;
  problem.textContent = `${reason} Serve the folder instead: run ` +
    '"python3 -m http.server -d build-web" and open http://localhost:8000/ in your browser.';
}

/** The worker, started from its function's text on first use. */
function theWorker() {
  if (worker) return worker;
  const source = `(${prayResurrectWorker.toString()})();`;
  worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  worker.onerror = () => cannotRun('This browser does not let the page start its worker here.');
  worker.onmessage = ({ data }) => {
    const item = pending.get(data.id);
    const progress = item.querySelector('.progress');
    if (data.kind === 'started') {
      progress.hidden = false;
      return;
    }
    progress.remove();
    pending.delete(data.id);
    if (data.kind === 'done') {
      showOutcome(item, item.dataset.name, data);
    } else {
      item.classList.add('failed');
      item.append(element('p', 'summary', `The page stopped unexpectedly on this file: ${data.text}`));
    }
  };
  return worker;
}

/** Adds each of `files` to the list and sends it to the worker. */
function reviveAll(files) {
  for (const file of files) {
    const id = nextId++;
    const item = element('li', 'file');
    item.dataset.name = file.name;
    item.append(element('h2', 'name', file.name));
    const progress = element('p', 'progress');
    progress.hidden = true;
    progress.append(element('progress', ''), ' Reviving…');
    item.append(progress);
    results.prepend(item);
    pending.set(id, item);
    try {
      theWorker().postMessage({ id, file });
    } catch (thrown) {
      cannotRun(`This browser does not let the page start its worker here (${thrown.message}).`);
    }
  }
}

const picker = document.getElementById('picker');
picker.addEventListener('change', () => {
  reviveAll(picker.files);
  picker.value = '';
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
  reviveAll(event.dataTransfer.files);
});
// A file dropped beside the zone would otherwise be opened by the browser.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());
