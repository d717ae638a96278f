// The page's own code: takes the files the user drops or picks, has the
// worker revive them one by one and shows, for each, which creature it holds
// and what came of it (revived, nothing to revive, no creature, or why it
// failed), in plain words beside the program's exact text, with a download
// button for a revived file; and one button for all revived files as a .zip.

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

/** For each kind of failure: what it means and what to try. */
const FAILURE_MEANINGS = {
  'not-pray-file': () => 'This is not a creature file: it does not begin as a PRAY file does. ' +
    'Check that you picked the exported creature file itself.',
  'not-creature-archive': () => 'A creature in the file is not stored as a creature archive: the ' +
    'file is damaged or is not a creature file. Try another copy of it.',
  'no-life-faculty': () => 'A creature in the file has no life record, so there is nothing to ' +
    'bring back to life: the file is damaged or holds no real creature. Try another copy of it.',
  'life-faculty-cut-short': () => 'A creature\'s data ends in the middle of its life record: the ' +
    'file is damaged. Try another copy of it.',
  'cut-short': ({ block }) => `This file is incomplete: it ends inside its ${ordinal(block.place)} ` +
    `block (type "${block.type}", name "${block.name}"), with at least ` +
    `${block.missing.toLocaleString()} bytes missing. ` +
    'A complete copy of the file is needed: copy it again from where you got it.',
  'damaged-stream': () => 'Part of the file is damaged: its packed data does not unpack. Try ' +
    'another copy of the file.',
  'out-of-memory': () => 'The file does not fit in the memory your browser gives this page. Close ' +
    'other tabs and try again, or use the pray-resurrect program, which can use all of your ' +
    'computer\'s memory.',
  'too-large': () => 'Part of the file is 4 GiB or more, which a creature file cannot hold: it is ' +
    'damaged or not a creature file.',
  'os-error': ({ text }) => `Reading the file or writing the revived one failed (${text}). Check ` +
    'that the file can be opened, then try again.',
  'compressor': ({ text }) => `The revived file could not be packed (${text}). Reload the page ` +
    'and try again.',
  'other': ({ text }) => `The run failed: ${text}`,
};

/** "1st", "2nd", "3rd", "4th", "11th", "21st" and so on. */
function ordinal(number) {
  const tens = number % 100;
  const suffix = tens >= 11 && tens <= 13 ? 'th' : { 1: 'st', 2: 'nd', 3: 'rd' }[number % 10] ?? 'th';
  return `${number}${suffix}`;
}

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

/** Shows the outcome of one run in `item`: revived, nothing to revive, no
 * creature, or failed. */
function showOutcome(item, name, { status, output, creatures, failure, errorText, errorBytes }) {
  const summary = element('p', 'summary');
  item.append(summary);
  const described = summaries.get(item);
  if (status !== 0) {
    showFailure(item, summary, { creatures, failure, errorText, errorBytes });
    return;
  }
  const revivedAny = creatures.some((creature) => creature.revived);
  if (revivedAny) {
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
  if (!revivedAny) return;
  const download = element('a', 'button download', `Download ${revivedName(name)}`);
  download.href = URL.createObjectURL(output);
  download.download = revivedName(name);
  item.append(download);
  revived.push({ name: revivedName(name), output });
  showDownloadAll();
}

/** Shows in `item` why its run failed, and that nothing is to download. */
function showFailure(item, summary, { creatures, failure, errorText, errorBytes }) {
  item.classList.add('failed');
  summary.textContent = 'This file could not be revived. Nothing was changed and there is nothing to download.';
  if (creatures.some((creature) => creature.notes.length > 0)) item.append(notesList(creatures));
  const report = element('div', 'report');
  const meaning = FAILURE_MEANINGS[failure?.kind];
  report.append(element('p', 'plain', meaning
    ? meaning(failure)
    : 'The run stopped unexpectedly. Reload the page and try again.'));
  if (failure) report.dataset.kind = failure.kind;
  item.append(report);
  if (errorText) item.append(standardError(errorText, errorBytes));
}

const results = document.getElementById('results');
const problem = document.getElementById('problem');
const downloadAll = document.getElementById('download-all');
const zipButton = document.getElementById('zip-button');
/** The list item of each file sent to the worker, by its number. */
const pending = new Map();
/** What each list item's file says about its creature. */
const summaries = new WeakMap();
/** Every file revived so far, in the order it was done: its name and bytes. */
const revived = [];
let nextId = 0;
let worker = null;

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

/** `name`, or `name (2)` and so on where `taken` already holds it. */
function uniqueName(taken, name) {
  const dot = name.lastIndexOf('.');
  const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  let unique = name;
  for (let copy = 2; unique in taken; ++copy) unique = `${stem} (${copy})${extension}`;
  return unique;
}

zipButton.addEventListener('click', async () => {
  const entries = {};
  for (const { name, output } of revived) {
    entries[uniqueName(entries, name)] = new Uint8Array(await output.arrayBuffer());
  }
  // The creature files are compressed already: stored, they zip at once.
  const zipped = fflate.zipSync(entries, { level: 0 });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([zipped], { type: 'application/zip' }));
  link.download = 'revived-creatures.zip';
  link.click();
});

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
    if (data.kind === 'described') {
      if (data.summary) {
        summaries.set(item, data.summary);
        const { hasInformation, photo, recordLifeStage } = data.summary;
        if (hasInformation || photo || recordLifeStage !== null) progress.before(creatureCard(data.summary));
      }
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
