// A parallel loop over a list of blocks: threads take batches of blocks,
// in the order given, from an atomic index, with the work in flight
// bounded, and the loop ends when every thread has been joined.
#ifndef PRAY_RESURRECT_MAIN_WORKER_POOL_H_
#define PRAY_RESURRECT_MAIN_WORKER_POOL_H_

#include <cstddef>
#include <functional>
#include <vector>

/// Runs for block `block` on thread `worker`: 0 for the calling thread, 1
/// and up for the threads it started, so that a job can keep what it makes
/// in memory of its thread's own. Jobs must not throw.
using BlockJob = std::function<void(std::size_t worker, std::size_t block)>;

/// Runs job(worker, i) once for every block i of `order`, a permutation of
/// the blocks, taken in that order, on up to `threads` threads:
/// the calling thread and the threads it starts, which are joined before it
/// returns, so that everything the jobs wrote is then visible. A thread that
/// cannot be started means fewer threads, never a failure. Each started
/// thread calls `thread_done` as it ends, for what it keeps of its own.
/// Returns how many threads ran jobs.
///
/// `work[i]` is the work of block i, in bytes, a measure of the memory it
/// takes; only the batches and when they start depend on it. Blocks of
/// little work next to each other in `order` are taken in batches, so that
/// taking them costs next to nothing. A thread starts a batch only while the
/// work in flight, that batch's included, stays within `work_budget`, or
/// when nothing else is in flight: the decoded data held at once is bounded,
/// whatever the number of threads.
std::size_t run_in_parallel(std::size_t threads, std::vector<std::size_t> order,
                            const std::vector<std::size_t>& work, std::size_t work_budget,
                            const BlockJob& job, void (*thread_done)());

#endif  // PRAY_RESURRECT_MAIN_WORKER_POOL_H_
