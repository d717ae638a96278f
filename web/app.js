// The page's own code: takes the files the user drops or picks, one by one
// or a whole folder, has workers revive them side by side, as many as the
// cores and the memory allow, and shows for each, in the order chosen, which
// creature it holds and what came of it (revived, revived but dying again of
// old age, nothing to revive, no creature, or why it failed), in plain
// words, the program's exact text folded away beneath, with a download
// button for a revived file; a line that counts the outcomes, with a link to
// each file that needs the player; and one button for all revived files as
// a .zip, under their folders. A new choice of files takes the place of the
// one before, as Start again does.

/** The language the page speaks: the one asked for in the address
 * (`?lang=de`), else the first of the browser's that the page has a catalog
 * of (texts.js), else English. */
function chosenLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  for (const tag of [asked, ...(navigator.languages ?? [navigator.language])]) {
    const code = tag?.toLowerCase().split(/[-_]/)[0];
    if (code && Object.hasOwn(CATALOGS, code)) return code;
  }
  return 'en';
}

/** Every text the page shows, its own and index.html's, in the page's
 * language, from its catalog in texts/ (English where it lacks one). A
 * field in braces is filled in by `text`; an entry of several forms is
 * picked by its caller: by a count's plural category (Intl.PluralRules,
 * `other` where a category has no form of its own), by a creature's
 * gender, or by its place in a list. */
const LANGUAGE = chosenLanguage();
document.documentElement.lang = LANGUAGE;
const TEXTS = CATALOGS[LANGUAGE].page;
const ENGLISH = CATALOGS.en.page;

/** Numbers, dates and plural forms follow the page's language. */
const NUMBERS = new Intl.NumberFormat(LANGUAGE);
const PLURALS = new Intl.PluralRules(LANGUAGE);

/** `template` with each {field} replaced by `fields[field]`, as pieces for
 * `append`: a number as the page's language writes it, a node as it is. A
 * field not given stays as written. */
function filled(template, fields) {
  return template.split(/\{(\w+)\}/).map((piece, index) => {
    if (index % 2 === 0) return piece;
    const value = fields[piece];
    if (value === undefined || value === null) return `{${piece}}`;
    return typeof value === 'number' ? NUMBERS.format(value) : value;
  }).filter((piece) => piece !== '');
}

/** The entry at `key`, a dotted path, of the page's texts, or of the
 * English ones where they lack it. */
function lookUp(key) {
  const find = (texts) => key.split('.').reduce((at, part) => at?.[part], texts);
  return find(TEXTS) ?? find(ENGLISH);
}

/** The text at `key`, a dotted path that picks a form. */
function entry(key) {
  const found = lookUp(key);
  if (typeof found !== 'string') throw new Error(`no text ${key}`);
  return found;
}

/** Text `key` of TEXTS as pieces, its fields filled in. */
function pieces(key, fields = {}) {
  return filled(entry(key), fields);
}

/** Text `key` of TEXTS as a string, its fields filled in. */
function text(key, fields) {
  return pieces(key, fields).join('');
}

/** The form of text `key` for `count`, with the count as its field {count}. */
function counted(key, count, fields) {
  const category = PLURALS.select(count);
  return text(`${key}.${category in lookUp(key) ? category : 'other'}`, { ...fields, count });
}

/** The form of a text by a creature's gender. */
const GENDER_FORMS = { 1: 'male', 2: 'female' };
/** The key of each genus in the texts' kinds. */
const GENUS_KINDS = { 1: 'norn', 2: 'grendel', 3: 'ettin', 4: 'geat' };

/** Fills in the texts of index.html: each element with `data-text` gets its
 * text, its children marked `data-field` standing in for the fields of the
 * same name; `data-label` gives an element's accessible name. */
function fillPage() {
  document.title = text('title');
  // The innermost first, so that a field is filled in before it is placed.
  for (const shown of [...document.querySelectorAll('[data-text]')].reverse()) {
    const fields = {};
    for (const field of shown.querySelectorAll(':scope > [data-field]')) fields[field.dataset.field] = field;
    shown.replaceChildren(...pieces(shown.dataset.text, fields));
  }
  for (const labelled of document.querySelectorAll('[data-label]')) {
    labelled.setAttribute('aria-label', text(labelled.dataset.label));
  }
}
fillPage();

/** The choice of language: each catalog by its own name for itself. A new
 * choice opens the page again in that language, kept in the address, since
 * the page stores nothing. */
function offerLanguages() {
  const choice = document.getElementById('language');
  for (const [code, catalog] of Object.entries(CATALOGS)) {
    const option = new Option(catalog.language, code, false, code === LANGUAGE);
    option.lang = code;
    choice.append(option);
  }
  choice.addEventListener('change', () => {
    const address = new URL(location.href);
    address.searchParams.set('lang', choice.value);
    location.assign(address);
  });
}
offerLanguages();

/** The state of a creature that is alive, as reviving leaves it. */
const ALIVE_STATE = 1;

/** The plain-words meaning of each kind of note on a creature. A creature
 * of old age has the warning instead, standing alone: it dies again at once,
 * whatever its death trigger. */
const NOTE_MEANINGS = {
  'not-dead': () => text('notDead'),
  'locus-cleared': (note, { oldAge }) => !oldAge && text('locusCleared'),
};

/** `bytes` as a size in the page's language, rounded down, in the unit
 * that leaves the fewest digits, as Windows counts (1 KB = 1024 bytes). */
function size(bytes) {
  const units = ['byte', 'kilobyte', 'megabyte', 'gigabyte'];
  let unit = 0;
  while (unit + 1 < units.length && bytes >= 1024 ** (unit + 1)) unit += 1;
  const scaled = bytes / 1024 ** unit;
  const rounded = scaled < 10 ? Math.floor(scaled * 10) / 10 : Math.floor(scaled);
  return new Intl.NumberFormat(LANGUAGE, {
    style: 'unit', unit: units[unit], unitDisplay: unit === 0 ? 'long' : 'short', maximumFractionDigits: 1,
  }).format(rounded);
}

/** What `failure` means and what to try: the words of its kind, with its
 * fields filled in: {text}, its message, and for a file cut short
 * {missing}, the least it lacks. */
function failureMeaning(failure) {
  const fields = { text: failure.text };
  if (failure.block) fields.missing = size(failure.block.missing);
  return text(`failures.${failure.kind}`, fields);
}

/** `path` as the part before the extension of its last part, and the
 * extension with its dot: "a/b.c" as "a/b" and ".c". */
function splitExtension(path) {
  const dot = path.lastIndexOf('.');
  return dot > path.lastIndexOf('/') + 1 ? [path.slice(0, dot), path.slice(dot)] : [path, ''];
}

/** The name, or the path, of the revived file: `-alive` before the
 * extension of the last part of `path`. */
function revivedName(path) {
  const [stem, extension] = splitExtension(path);
  return text('revivedFile', { stem, extension });
}

/** `name`, or `name (2)` and so on where `taken` already holds it, told
 * apart without regard to case, as Windows and macOS tell files apart; the
 * name given is then taken too. */
function uniqueName(taken, name) {
  const [stem, extension] = splitExtension(name);
  let unique = name;
  for (let copy = 2; taken.has(unique.toLowerCase()); ++copy) {
    unique = text('copyFile', { stem, copy: String(copy), extension });
  }
  taken.add(unique.toLowerCase());
  return unique;
}

/** A new element with a class and, where given, its text. */
function element(tag, className, words) {
  const made = document.createElement(tag);
  made.className = className;
  if (words !== undefined) made.textContent = words;
  return made;
}

/** `words` with its first letter in capitals. */
function capitalised(words) {
  return words.charAt(0).toLocaleUpperCase(LANGUAGE) + words.slice(1);
}

/** "Lilo, a female Norn": the creature's name and kind, as far as known. */
function whoItIs({ name, genus, gender }) {
  const genusKind = GENUS_KINDS[genus];
  const genderForm = GENDER_FORMS[gender];
  const kindKey = [genusKind, genderForm].filter(Boolean).join('-');
  const kind = kindKey && text(`kinds.${kindKey}`);
  if (name) return kind ? text('whoNamed', { name, kind }) : name;
  return kind ? text('whoUnnamed', { kind: capitalised(kind) }) : text('whoUnknown');
}

/** The creature as a sentence names it: by its name, or as "this creature"
 * where the file gives none. */
function named(summary) {
  return summary?.name || text('thisCreature');
}

/** The life stage in words: the information block's, else the record's. */
function lifeStage({ lifeStage: tagged, recordLifeStage }) {
  const stages = lookUp('lifeStages');
  const stage = stages[tagged] ?? stages[recordLifeStage];
  return stage && text('lifeStage', { stage });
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
  facts.append(summary.hasInformation ? element('p', 'who', whoItIs(summary))
    : element('p', 'unknown', text('noInformation')));
  const stage = lifeStage(summary);
  if (stage) facts.append(element('p', 'stage', stage));
  if (summary.world !== null) facts.append(element('p', 'world', text('homeWorld', { world: summary.world })));
  if (summary.exportedAt !== null) {
    const when = new Date(summary.exportedAt * 1000);
    const time = element('time', '',
      when.toLocaleString(LANGUAGE, { dateStyle: 'long', timeStyle: 'short' }));
    time.dateTime = when.toISOString();
    const exported = element('p', 'exported');
    exported.append(...pieces('exported', { time }));
    facts.append(exported);
  }
  card.append(facts);
  return card;
}

/** The warning for a creature that died of old age, which the game ends
 * again; `summary` names it where it is known. */
function oldAgeWarning(summary) {
  const pronoun = text(`pronouns.${GENDER_FORMS[summary?.gender] ?? 'unknown'}`);
  return element('p', 'old-age', text('oldAge', { who: named(summary), pronoun }));
}

/** The plain words of the notes on `creatures`, where a note has any. */
function notesList(creatures) {
  const meanings = creatures.flatMap((creature) => creature.notes
    .map((note) => NOTE_MEANINGS[note.kind]?.(note, creature)).filter(Boolean));
  const list = element('ul', 'notes');
  list.append(...meanings.map((meaning) => element('li', 'note', meaning)));
  return meanings.length > 0 ? list : null;
}

/** `raw`, the browser's own words for what went wrong, folded away: for
 * someone helping the player. */
function folded(raw) {
  const shown = element('details', 'written');
  shown.append(element('summary', '', text('details')), element('pre', 'exact', raw));
  return shown;
}

/** Everything the run wrote to standard error, exactly, as it would show in
 * a terminal, folded away: it is for someone helping the player, and a
 * report on a file that is not PRAY lists every byte of it. */
function standardError(errorText, errorBytes) {
  const shown = element('details', 'written');
  shown.append(element('summary', '', text('details')), element('p', 'label', text('written')));
  const exact = element('pre', 'exact stderr', errorText.replace(/\n$/, ''));
  // A long text scrolls in its box, which the keyboard must reach too.
  exact.tabIndex = 0;
  shown.append(exact);
  if (errorBytes > errorText.length) shown.append(element('p', 'shortened', counted('shortened', errorBytes)));
  return shown;
}

/** What the page says of a file whose creatures were all alive already. */
function nothingToRevive(described, ran) {
  if (ran.length > 1) return counted('nothingAllAlive', ran.length);
  const who = named(described);
  const state = ran[0].notes.find((note) => note.kind === 'not-dead')?.state;
  return state === ALIVE_STATE ? text('nothingAlive', { who }) : text('nothingNotDead', { who });
}

/** Shows the outcome of `job`'s run in its list item, by the run's verdict:
 * revived, nothing to revive (no creature among them), or failed. */
function showOutcome(job, { verdict, output, creatures, failure, errorText, errorBytes }) {
  const { item } = job;
  const described = summaries.get(item);
  const summary = element('p', 'summary');
  item.append(summary);
  if (verdict === 'revived') {
    item.classList.add('revived');
    if (creatures.some((creature) => creature.revived && creature.oldAge)) {
      item.classList.add('dies-again');
      summary.textContent = text('revivedOldAge', { who: named(described) });
      item.append(oldAgeWarning(described));
      needsPlayer(job, 'attentionOldAge');
    } else {
      summary.textContent = creatures.length === 1 ? text('revivedOne', { who: named(described) })
        : text('revivedAll');
    }
  } else if (verdict === 'nothing-to-revive') {
    item.classList.add('unchanged');
    summary.textContent = creatures.length === 0 ? text('noCreature') : nothingToRevive(described, creatures);
  } else {
    item.classList.add('failed');
    summary.textContent = text('failed');
    // A file cut short is said to be so and nothing else: what a part of it
    // seems to say of its creature would only mislead.
    if (failure?.block) item.querySelector('.creature')?.remove();
    needsPlayer(job, 'attentionFailed');
  }
  const notes = notesList(creatures);
  if (notes) item.append(notes);
  if (verdict === 'failed') {
    const report = element('div', 'report');
    report.append(element('p', 'plain', failure ? failureMeaning(failure) : text('runStopped')));
    if (failure) report.dataset.kind = failure.kind;
    item.append(report);
  }
  if (verdict === 'revived') {
    const download = element('a', 'button download', text('download', { name: job.downloadName }));
    download.href = URL.createObjectURL(output);
    download.download = job.downloadName;
    item.append(download);
    choice.revived.push({ id: job.id, path: job.zipPath, output });
    showDownloadAll();
  }
  if (errorText) item.append(standardError(errorText, errorBytes));
}

const results = document.getElementById('results');
const problem = document.getElementById('problem');
const downloadAll = document.getElementById('download-all');
const zipButton = document.getElementById('zip-button');
const startAgainButton = document.getElementById('start-again');
const tallyProgress = document.getElementById('tally-progress');
const tallyBar = document.getElementById('tally-bar');
const tallyCount = document.getElementById('tally-count');
const tallyResult = document.getElementById('tally-result');
const attention = document.getElementById('attention');
const attentionList = document.getElementById('attention-list');
/** What each list item's file says about its creature. */
const summaries = new WeakMap();

/** What the files chosen last came to: every file revived so far (its
 * number, its path in the .zip and its bytes), how many files were given
 * and how many of them came to each outcome, and the names taken among the
 * downloads and in the .zip. A file in a folder that a player would not
 * take for a creature file is only counted; one given by itself is shown,
 * since the player meant it. */
function freshChoice() {
  return {
    revived: [],
    tally: { given: 0, revived: 0, 'nothing-to-revive': 0, failed: 0, notCreature: 0 },
    downloadNames: new Set(),
    zipPaths: new Set(),
  };
}
let choice = freshChoice();
/** How many choices have been made: a folder still being read for one
 * that a later choice replaced is dropped once read. */
let choiceCount = 0;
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

/** Shows `words`, what went wrong and what to do, above the cards, and
 * `raw`, the browser's own words for it, where given, folded away. */
function showProblem(words, raw) {
  problem.hidden = false;
  problem.replaceChildren(element('p', '', words), ...(raw ? [folded(raw)] : []));
}

/** Says that the page cannot work where it was opened, and what to do. */
function cannotRun(raw) {
  showProblem(text('cannotRun', { reason: text('workerRefused') }), raw);
}

/** Shows the button for all revived files once there is more than one. */
function showDownloadAll() {
  if (choice.revived.length < 2) return;
  downloadAll.hidden = false;
  zipButton.textContent = counted('downloadAll', choice.revived.length);
}

/** Adds a link to `job`'s card to the files that need the player, in the
 * order chosen, saying why with text `key`. */
function needsPlayer(job, key) {
  const link = element('a', '', text(key, { path: job.path }));
  link.href = `#${job.heading.id}`;
  // The heading takes the focus, so that the keyboard and a screen reader
  // go on from the card.
  link.addEventListener('click', () => job.heading.focus());
  const item = element('li', '');
  item.dataset.id = job.id;
  item.append(link);
  const after = [...attentionList.children].find((other) => Number(other.dataset.id) > job.id);
  attentionList.insertBefore(item, after ?? null);
}

/** Shows how far the files given have come and, once all are done, what
 * came of them and which files need the player. */
function showTally() {
  const { tally } = choice;
  const done = tally.revived + tally['nothing-to-revive'] + tally.failed + tally.notCreature;
  tallyProgress.hidden = done === tally.given;
  tallyBar.max = tally.given;
  tallyBar.value = done;
  tallyCount.textContent = counted('progress', tally.given, { done });
  startAgainButton.hidden = tally.given === 0;
  // Said once, when all are done: a line read out at every file would drown
  // the cards.
  if (done < tally.given || tally.given === 0) {
    tallyResult.textContent = '';
    attention.hidden = true;
    return;
  }
  const outcomes = {
    revived: counted('tallyRevived', tally.revived),
    unchanged: counted('tallyUnchanged', tally['nothing-to-revive']),
    failed: counted('tallyFailed', tally.failed),
  };
  const line = text('tally', outcomes);
  tallyResult.textContent = tally.notCreature === 0 ? line
    : text('tallyWithOthers', { outcomes: line, others: counted('tallyOthers', tally.notCreature) });
  attention.hidden = attentionList.children.length === 0;
}

/** Clears the page of every card, count and revived file, and stops the
 * workers still reviving: what comes next is a new choice. Returns the
 * choice's number. */
function startAgain() {
  for (const worker of jobOf.keys()) worker.terminate();
  jobOf.clear();
  heldBytes = 0;
  waiting.length = 0;
  for (const link of results.querySelectorAll('a.download')) URL.revokeObjectURL(link.href);
  results.replaceChildren();
  attentionList.replaceChildren();
  downloadAll.hidden = true;
  problem.hidden = true;
  choice = freshChoice();
  showTally();
  return ++choiceCount;
}

startAgainButton.addEventListener('click', () => {
  startAgain();
  window.scrollTo(0, 0);
  picker.focus();
});

zipButton.addEventListener('click', async () => {
  const entries = {};
  // In the order chosen, however the workers finished.
  for (const { path, output } of [...choice.revived].sort((a, b) => a.id - b.id)) {
    entries[path] = new Uint8Array(await output.arrayBuffer());
  }
  // The creature files are compressed already: stored, they zip at once.
  const zipped = fflate.zipSync(entries, { level: 0 });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([zipped], { type: 'application/zip' }));
  link.download = text('zipName');
  link.click();
});

/** Takes what a worker says of its job's file, until it is done. */
function heard(worker, data) {
  const job = jobOf.get(worker);
  // A worker stopped by a new choice may still have a message on its way.
  if (!job) return;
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
    ++choice.tally[data.verdict];
  } else {
    item.classList.add('failed');
    item.append(element('p', 'summary', text('pageStopped')), folded(data.text));
    needsPlayer(job, 'attentionFailed');
    ++choice.tally.failed;
  }
  item.hidden = false;
  showTally();
  startWaiting();
}

/** A new worker, started from the worker function's text. */
function newWorker() {
  workerSource ??= URL.createObjectURL(new Blob([`(${prayResurrectWorker.toString()})();`],
    { type: 'text/javascript' }));
  const worker = new Worker(workerSource);
  worker.onerror = () => cannotRun();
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
        cannotRun(thrown.message);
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
/** The name a player takes for a creature file's, in any case. */
const CREATURE_NAME = /\.creature$/i;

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

/** Whether the player would take `file`, found in a folder, for a creature
 * file: by its name, or by its first bytes. An empty or damaged creature
 * file gets its card and its verdict too. */
async function looksLikeCreature(file) {
  return CREATURE_NAME.test(file.name) || beginsAsPray(file);
}

/** Adds a card for each of `given` to the list, in their order, and has
 * them revived, as choice number `number`. Each is a file, its path (its
 * name, or where it is in the folder given, the folder's name first), its
 * path in the .zip (its name, or where it is inside the folder given) and
 * whether it came in a folder, whose card shows once its file is done; a
 * file in a folder that the player would not take for a creature file is
 * only counted. */
async function reviveAll(given, number) {
  const creatureFiles = await Promise.all(given.map(({ file, fromFolder }) =>
    !fromFolder || looksLikeCreature(file)));
  if (number !== choiceCount) return;
  // No revived file takes the name of another, nor of any file chosen, so
  // that none replaces another beside the originals.
  for (const { file, inFolder } of given) {
    choice.downloadNames.add(file.name.toLowerCase());
    choice.zipPaths.add(inFolder.toLowerCase());
  }
  given.forEach(({ file, path, inFolder, fromFolder }, index) => {
    ++choice.tally.given;
    if (!creatureFiles[index]) {
      ++choice.tally.notCreature;
      return;
    }
    const id = nextId++;
    const item = element('li', 'file');
    const heading = element('h2', 'name', path);
    heading.id = `card-${id}`;
    heading.tabIndex = -1;
    item.append(heading);
    const progress = element('p', 'progress');
    progress.hidden = true;
    progress.append(element('progress', ''), ` ${text('reviving')}`);
    item.append(progress);
    item.hidden = fromFolder;
    results.append(item);
    const cost = 2 * INSTANCE_BYTES + BYTES_PER_FILE_BYTE * file.size;
    waiting.push({
      id, file, path, item, heading, cost,
      downloadName: uniqueName(choice.downloadNames, revivedName(file.name)),
      zipPath: uniqueName(choice.zipPaths, revivedName(inFolder)),
    });
  });
  showTally();
  startWaiting();
}

/** Starts a new choice of the files that `gathering` resolves to, in place
 * of the one before: at once, so that nothing of the last one shows while a
 * folder is read. */
function choose(gathering) {
  const number = startAgain();
  gathering.then((given) => reviveAll(given, number), (thrown) => {
    if (number !== choiceCount) return;
    showProblem(text('folderUnreadable'), thrown.message ?? String(thrown));
  });
}

/** Files given by themselves, as they were given. */
function single(files) {
  return Array.from(files, (file) => ({ file, path: file.name, inFolder: file.name, fromFolder: false }));
}

/** The files of a folder, `found`, in the order of their paths, as a
 * folder lists them. */
function inPathOrder(found) {
  const order = new Intl.Collator(LANGUAGE, { numeric: true });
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

const picker = document.getElementById('picker');
picker.addEventListener('change', () => {
  if (picker.files.length === 0) return;
  choose(Promise.resolve(single(picker.files)));
  picker.value = '';
});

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
