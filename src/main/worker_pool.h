// A parallel loop over a list of blocks as a run plan lays it out: threads
// take batches of blocks, in the plan's order, from an atomic index, with
// the work in flight bounded, and the loop ends when every thread has been
// joined.
#ifndef PRAY_RESURRECT_MAIN_WORKER_POOL_H_
#define PRAY_RESURRECT_MAIN_WORKER_POOL_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "main/run_plan.h"

/// Runs for block `block` on thread `worker`: 0 for the calling thread, 1
/// and up for the threads it started, so that a job can keep what it makes
/// in memory of its thread's own. Jobs must not throw.
using BlockJob = std::function<void(std::size_t worker, std::size_t block)>;

/// Runs job(worker, i) once for every block i of `plan.order`, taken in that
/// order, on up to `plan.threads` threads: the calling thread and the
/// threads it starts, which are joined before it returns, so that
/// everything the jobs wrote is then visible. A thread that cannot be
/// started means fewer threads, never a failure. Each started thread calls
/// `thread_done` as it ends, for what it keeps of its own. Returns how many
/// threads ran jobs.
///
/// `work[i]` is the work of block i, in bytes, a measure of the memory it
/// takes; only the batches and when they start depend on it. Blocks next to
/// each other in the order are taken in batches of at least
/// `plan.least_batch_work`, so that taking little ones costs next to
/// nothing. A thread starts a batch only while the work in flight, that
/// batch's included, stays within `plan.work_budget`, or when nothing else
/// is in flight: the decoded data held at once is bounded, whatever the
/// number of threads.
std::size_t run_in_parallel(const RunPlan& plan, const std::vector<std::size_t>& work,
                            const BlockJob& job, void (*thread_done)());

#endif  // PRAY_RESURRECT_MAIN_WORKER_POOL_H_
