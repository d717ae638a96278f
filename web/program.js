// The page's own instance of the module its workers run files in, for the
// rules it shares with pray-revive: revived files' names, sizes in words,
// and the plan of its workers.

/** Starts the module and resolves to its rules, as the page calls them. */
async function startProgram() {
  const instance = await prayResurrectModule()({});
  const newTakenNames = instance.cwrap('new_taken_names', 'number', []);
  const deleteTakenNames = instance.cwrap('delete_taken_names', null, ['number']);
  const takeName = instance.cwrap('take_name', null, ['number', 'string']);
  const takeRevivedName = instance.cwrap('take_revived_name', 'string', ['number', 'string']);
  const sizeWords = instance.cwrap('size_words', 'string', ['number', 'string']);
  const planPage = instance.cwrap('page_plan', 'string', ['number', 'number']);
  return {
    /** How many workers revive files side by side, and what the files
     * being revived may hold in all, by what the browser says of the
     * device. */
    plan: JSON.parse(planPage(navigator.hardwareConcurrency || 0, navigator.deviceMemory ?? 0)),
    /** What reviving a file of `size` bytes holds. */
    fileCost: instance.cwrap('file_cost', 'number', ['number']),
    /** Whether a file that holds `cost` may start while the files being
     * revived hold `held` within `budget`. */
    fileFits: instance.cwrap('file_fits', 'boolean', ['number', 'number', 'number']),
    /** `bytes` as a player reads a file's size, in the page's language. */
    sizeInWords: (bytes) => sizeWords(bytes, LANGUAGE),
    /** A new set of taken names, told apart without regard to case:
     * `take(name)` takes a name, `revived(path)` gives the first revived
     * name of `path` not taken and takes it, and `free()` lets the set go. */
    takenNames() {
      const names = newTakenNames();
      return {
        take: (name) => takeName(names, name),
        revived: (path) => takeRevivedName(names, path),
        free: () => deleteTakenNames(names),
      };
    },
  };
}

/** The rules, started as the page loads, so that they are ready by the
 * time files are chosen. */
const PROGRAM = startProgram();
