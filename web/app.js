// The page's own code, a choice of files from start to end: takes the files
// the user drops or picks, one by one or a whole folder (choosing.js), has
// workers revive them side by side, as many as the cores and the memory
// allow (workers.js), and shows for each, in the order chosen, which
// creature it holds and what came of it (revived, revived but dying again
// of old age, nothing to revive, no creature, or why it failed), in plain
// words, the program's exact text folded away beneath, with a download
// button for a revived file; a line that counts the outcomes, with a link
// to each file that needs the player (cards.js); and one button for all
// revived files as a .zip, under their folders (zip.js). A new choice of
// files takes the place of the one before, as Start again does. Its words
// are words.js's, and its rules that pray-revive shares, its module's
// (program.js).

/** What the files chosen last came to: every file revived so far (its
 * number, its path in the .zip and its bytes), and how many files were
 * given and how many of them came to each outcome. A file in a folder that
 * a player would not take for a creature file is only counted; one given
 * by itself is shown, since the player meant it. */
function freshChoice() {
  return {
    revived: [],
    tally: { given: 0, revived: 0, 'nothing-to-revive': 0, failed: 0, notCreature: 0 },
  };
}

/** Everything the page keeps from one event to the next. */
const state = {
  /** The rules of the page's module (startProgram), once it has started. */
  program: null,
  /** How many choices have been made: a folder still being read for one
   * that a later choice replaced is dropped once read. */
  choices: 0,
  /** The number of the next file's card. */
  nextId: 0,
  choice: freshChoice(),
  /** What each list item's file says about its creature. */
  summaries: new WeakMap(),
  /** Files waiting for a worker, in the order chosen. */
  waiting: [],
  /** The job each worker is on, by worker; and the workers on none. */
  jobOf: new Map(),
  idle: [],
  /** What the files being revived hold, within the plan's memory budget. */
  heldBytes: 0,
  /** The worker's source, as the address every worker is started from. */
  workerSource: null,
};

/** Starts a new choice of the files that `gathering` resolves to, in place
 * of the one before: at once, so that nothing of the last one shows while a
 * folder is read. */
async function choose(gathering) {
  const number = startAgain();
  const stillChosen = () => number === state.choices;
  const given = await gathering.catch((thrown) => {
    if (stillChosen()) showProblem(text('folderUnreadable'), thrown.message ?? String(thrown));
    return null;
  });
  const program = given && await PROGRAM.catch((thrown) => {
    if (stillChosen()) cannotRun('programRefused', thrown.message ?? String(thrown));
    return null;
  });
  if (!program || !stillChosen()) return;
  state.program = program;
  await reviveAll(given, number);
}

/** Clears the page of every card, count and revived file, and stops the
 * workers still reviving: what comes next is a new choice. Returns the
 * choice's number. */
function startAgain() {
  stopWorkers();
  clearCards();
  state.choice = freshChoice();
  showTally();
  return ++state.choices;
}

const startAgainButton = document.getElementById('start-again');
startAgainButton.addEventListener('click', () => {
  startAgain();
  window.scrollTo(0, 0);
  picker.focus();
});

/** Adds a card for each of `given` to the list, in their order, and has
 * them revived, as choice number `number`. Each is a file as `single`
 * gives it; a file in a folder whose card shows once its file is done, and
 * which the player would not take for a creature file, is only counted. */
async function reviveAll(given, number) {
  const creatureFiles = await Promise.all(given.map(({ file, fromFolder }) =>
    !fromFolder || looksLikeCreature(file)));
  if (number !== state.choices) return;
  const names = revivedNames(given, creatureFiles);
  given.forEach(({ file, path, fromFolder }, index) => {
    ++state.choice.tally.given;
    if (!creatureFiles[index]) {
      ++state.choice.tally.notCreature;
      return;
    }
    const id = state.nextId++;
    const { item, heading } = waitingCard(id, path, fromFolder);
    state.waiting.push({ id, file, path, item, heading, cost: state.program.fileCost(file.size), ...names[index] });
  });
  showTally();
  startWaiting();
}

/** The name to download and the path in the .zip of the revived file of
 * each of `given` that `revived` says will be revived. No revived file
 * takes the name of another, nor of any file chosen, so that none replaces
 * another beside the originals. */
function revivedNames(given, revived) {
  const downloads = state.program.takenNames();
  const zipPaths = state.program.takenNames();
  try {
    for (const { file, inFolder } of given) {
      downloads.take(file.name);
      zipPaths.take(inFolder);
    }
    return given.map(({ file, inFolder }, index) => revived[index] && {
      downloadName: downloads.revived(file.name),
      zipPath: zipPaths.revived(inFolder),
    });
  } finally {
    downloads.free();
    zipPaths.free();
  }
}
