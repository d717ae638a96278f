// Running on workers: the waiting files handed to workers as the page's
// plan lets them start, and what each worker says of its file.

/** Hands waiting files to workers in the order chosen, while there is a
 * worker free and the memory for the next file; the first file of all
 * always goes. */
function startWaiting() {
  const { plan, fileFits } = state.program;
  while (state.waiting.length > 0 && fileFits(state.heldBytes, state.waiting[0].cost, plan.memoryBudget)) {
    let worker = state.idle.pop();
    if (!worker) {
      if (state.jobOf.size >= plan.workers) return;
      try {
        worker = newWorker();
      } catch (thrown) {
        cannotRun('workerRefused', thrown.message);
        return;
      }
    }
    const job = state.waiting.shift();
    state.jobOf.set(worker, job);
    state.heldBytes += job.cost;
    worker.postMessage({ id: job.id, file: job.file });
  }
}

/** A new worker, started from the text of the module's function and the
 * worker's (module-bundle.js), which a page opened from disk can do where it
 * cannot load a worker's script by its address. */
function newWorker() {
  state.workerSource ??= URL.createObjectURL(new Blob([`${prayResurrectModule}\n(${prayResurrectWorker})();`],
    { type: 'text/javascript' }));
  const worker = new Worker(state.workerSource);
  worker.onerror = () => cannotRun('workerRefused');
  worker.onmessage = ({ data }) => heard(worker, data);
  return worker;
}

/** Takes what a worker says of its job's file, until it is done. */
function heard(worker, data) {
  const job = state.jobOf.get(worker);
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
      state.summaries.set(item, data.summary);
      const { hasInformation, photo, recordLifeStage } = data.summary;
      if (hasInformation || photo || recordLifeStage !== null) progress.before(creatureCard(data.summary));
    }
    return;
  }
  progress.remove();
  state.jobOf.delete(worker);
  state.heldBytes -= job.cost;
  state.idle.push(worker);
  if (data.kind === 'done') {
    showOutcome(job, data);
    ++state.choice.tally[data.verdict];
  } else {
    item.classList.add('failed');
    item.append(element('p', 'summary', text(data.kind === 'changed' ? 'changedWhileRead' : 'pageStopped')),
      folded(data.text));
    needsPlayer(job, 'attentionFailed');
    ++state.choice.tally.failed;
  }
  item.hidden = false;
  showTally();
  startWaiting();
}

/** Stops every worker on a file, and forgets the files waiting. */
function stopWorkers() {
  for (const worker of state.jobOf.keys()) worker.terminate();
  state.jobOf.clear();
  state.heldBytes = 0;
  state.waiting.length = 0;
}
