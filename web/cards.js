// The cards: one for each file, as it waits, as its creature is known and
// as its run ends; the links to the files that need the player; the line
// that counts the outcomes; and what the page says when it cannot work.

const results = document.getElementById('results');
const problem = document.getElementById('problem');
const tallyProgress = document.getElementById('tally-progress');
const tallyBar = document.getElementById('tally-bar');
const tallyCount = document.getElementById('tally-count');
const tallyResult = document.getElementById('tally-result');
const attention = document.getElementById('attention');
const attentionList = document.getElementById('attention-list');

/** A new element with a class and, where given, its text. */
function element(tag, className, words) {
  const made = document.createElement(tag);
  made.className = className;
  if (words !== undefined) made.textContent = words;
  return made;
}

/** The card of file number `id`, shown under `path`, as it waits for a
 * worker, at the end of the list: hidden where it came in a folder, until
 * its file is done. */
function waitingCard(id, path, hidden) {
  const item = element('li', 'file');
  const heading = element('h2', 'name', path);
  heading.id = `card-${id}`;
  heading.tabIndex = -1;
  item.append(heading);
  const progress = element('p', 'progress');
  progress.hidden = true;
  progress.append(element('progress', ''), ` ${text('reviving')}`);
  item.append(progress);
  item.hidden = hidden;
  results.append(item);
  return { item, heading };
}

/** The form of a text by a creature's gender. */
const GENDER_FORMS = { 1: 'male', 2: 'female' };
/** The key of each genus in the texts' kinds. */
const GENUS_KINDS = { 1: 'norn', 2: 'grendel', 3: 'ettin', 4: 'geat' };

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
    const time = element('time', '', longDate(when));
    time.dateTime = when.toISOString();
    const exported = element('p', 'exported');
    exported.append(...pieces('exported', { time }));
    facts.append(exported);
  }
  card.append(facts);
  return card;
}

/** The creature as a sentence names it: by its name, or as "this creature"
 * where the file gives none. */
function named(summary) {
  return summary?.name || text('thisCreature');
}

/** The pronoun that refers back to the creature as `named` calls it: its
 * sex's for a name, the word's own for "this creature". */
function pronounFor(summary) {
  if (!summary?.name) return text('pronouns.creature');
  return text(`pronouns.${GENDER_FORMS[summary.gender] ?? 'unknown'}`);
}

/** The warning of old age, which the game ends a creature's life at: text
 * `key`, for one that died of it (oldAge) or one alive that has reached it
 * (aliveOldAge); `summary` names it where it is known. */
function oldAgeWarning(summary, key = 'oldAge') {
  return element('p', 'old-age', text(key, { who: named(summary), pronoun: pronounFor(summary) }));
}

/** The state of a creature that is alive, as reviving leaves it. */
const ALIVE_STATE = 1;

/** What the page says of a file whose creatures were all alive already. */
function nothingToRevive(described, ran) {
  if (ran.length > 1) return counted('nothingAllAlive', ran.length);
  const who = named(described);
  const noted = ran[0].notes.find((note) => note.kind === 'not-dead')?.state;
  return noted === ALIVE_STATE ? text('nothingAlive', { who }) : text('nothingNotDead', { who });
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

/** The plain-words meaning of each kind of note on a creature, in a file
 * whose run came to `verdict`. A creature of old age has the warning
 * instead, standing alone: it dies again at once, whatever its death
 * trigger. Where nothing was revived, the summary has said already that
 * the creatures were not dead. */
const NOTE_MEANINGS = {
  'not-dead': (note, creature, verdict) => verdict !== 'nothing-to-revive' && text('notDead'),
  'locus-cleared': (note, { oldAge }) => !oldAge && text('locusCleared'),
};

/** The plain words of the notes on `creatures`, where a note has any. */
function notesList(creatures, verdict) {
  const meanings = creatures.flatMap((creature) => creature.notes
    .map((note) => NOTE_MEANINGS[note.kind]?.(note, creature, verdict)).filter(Boolean));
  const list = element('ul', 'notes');
  list.append(...meanings.map((meaning) => element('li', 'note', meaning)));
  return meanings.length > 0 ? list : null;
}

/** What `failure` means and what to try: the words of its kind, with its
 * fields filled in: {text}, its message, and for a file cut short
 * {missing}, the least it lacks. */
function failureMeaning(failure) {
  const fields = { text: failure.text };
  if (failure.block) fields.missing = state.program.sizeInWords(failure.block.missing);
  return text(`failures.${failure.kind}`, fields);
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

/** Shows the outcome of `job`'s run in its list item, by the run's verdict:
 * revived, nothing to revive (no creature among them), or failed. */
function showOutcome(job, { verdict, output, creatures, failure, errorText, errorBytes }) {
  const { item } = job;
  const described = state.summaries.get(item);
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
    if (creatures.length === 0) {
      summary.textContent = text(described?.holdsAgent ? 'agentFile' : 'noCreature');
    } else {
      summary.textContent = nothingToRevive(described, creatures);
    }
    // As pray-revive warns: the game ends its life as soon as it runs.
    if (creatures.some((creature) => creature.oldAge)) item.append(oldAgeWarning(described, 'aliveOldAge'));
  } else {
    item.classList.add('failed');
    summary.textContent = text('failed');
    // A file cut short is said to be so and nothing else: what a part of it
    // seems to say of its creature would only mislead.
    if (failure?.block) item.querySelector('.creature')?.remove();
    needsPlayer(job, 'attentionFailed');
  }
  const notes = notesList(creatures, verdict);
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
    state.choice.revived.push({ id: job.id, path: job.zipPath, output });
    showDownloadAll();
  }
  if (errorText) item.append(standardError(errorText, errorBytes));
}

/** `raw`, the browser's own words for what went wrong, folded away: for
 * someone helping the player. */
function folded(raw) {
  const shown = element('details', 'written');
  shown.append(element('summary', '', text('details')), element('pre', 'exact', raw));
  return shown;
}

/** Shows how far the files given have come and, once all are done, what
 * came of them and which files need the player. */
function showTally() {
  const { tally } = state.choice;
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

/** Shows `words`, what went wrong and what to do, above the cards, and
 * `raw`, the browser's own words for it, where given, folded away. */
function showProblem(words, raw) {
  problem.hidden = false;
  problem.replaceChildren(element('p', '', words), ...(raw ? [folded(raw)] : []));
}

/** Says that the page cannot work where it was opened, for the reason of
 * text `reason`, and what to do. */
function cannotRun(reason, raw) {
  showProblem(text('cannotRun', { reason: text(reason) }), raw);
}

/** Takes every card, link and revived file of the last choice off the page. */
function clearCards() {
  for (const link of results.querySelectorAll('a.download')) URL.revokeObjectURL(link.href);
  results.replaceChildren();
  attentionList.replaceChildren();
  downloadAll.hidden = true;
  problem.hidden = true;
}
