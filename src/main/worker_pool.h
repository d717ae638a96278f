// A pool of threads that works through a list of blocks with the thread that
// started it, longest first and in batches, and tells that thread when the
// block it waits for is done.
#ifndef PRAY_RESURRECT_MAIN_WORKER_POOL_H_
#define PRAY_RESURRECT_MAIN_WORKER_POOL_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// Runs job(i) once for every block i, on up to `threads` threads: the
/// thread that made the pool (through help()) and the threads it started. A
/// thread that cannot be started means fewer threads, never a failure.
///
/// The blocks are taken in order of their work, the most first, so that the
/// longest work does not start last; blocks of little work are taken in
/// batches, so that taking them costs next to nothing. A thread starts a
/// batch only while the work in flight, that batch's included, stays within
/// the work budget, or when nothing else is in flight: the decoded data held
/// at once is bounded, whatever the number of threads. A job hands its
/// result back through memory of its own block, which needs no lock: its
/// thread marks the block finished, and only a thread waiting for that very
/// block is woken. Jobs must not throw.
class WorkerPool {
 public:
  /// Runs for block `block` on thread `worker`: 0 for the thread that made
  /// the pool, 1 to threads() - 1 for the others, so that a job can keep
  /// what it makes in memory of its thread's own.
  using Job = std::function<void(std::size_t worker, std::size_t block)>;

  /// `work[i]` is the work of block i, in bytes, a measure of the memory it
  /// takes; only the order, the batches and when they start depend on it.
  WorkerPool(std::size_t threads, const std::vector<std::size_t>& work,
             std::size_t work_budget, Job job);
  /// Takes no further batch and waits for the started threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// How many threads run jobs, the calling thread included.
  std::size_t threads() const { return started_.size() + 1; }

  /// Runs batches on the calling thread until none is left to take.
  void help();

  /// Waits until the job of block `i` has finished; what it wrote is then
  /// visible. For the thread that made the pool only.
  void wait_for(std::size_t i);

 private:
  void run_batches(std::size_t worker);
  /// Waits until `work` more fits in the budget, and counts it in flight.
  void admit(std::size_t work);
  void release(std::size_t work);
  void finish(std::size_t i);

  /// Block indices, the most work first.
  std::vector<std::size_t> order_;
  /// Where each batch ends in order_, and its work.
  std::vector<std::size_t> batch_ends_;
  std::vector<std::size_t> batch_work_;
  std::size_t work_budget_;
  Job job_;
  std::atomic<std::size_t> next_batch_{0};
  std::unique_ptr<std::atomic<bool>[]> finished_;
  /// The block wait_for() waits on, or NONE.
  std::atomic<std::size_t> awaited_;
  std::mutex lock_;
  std::condition_variable woken_;
  std::atomic<std::size_t> in_flight_{0};
  /// Threads waiting in admit(); those are woken by release().
  std::atomic<std::size_t> admitting_{0};
  std::mutex budget_lock_;
  std::condition_variable budget_freed_;
  std::vector<std::thread> started_;
};

/// How many threads a run of `jobs` blocks over `work_bytes` of input uses:
/// `requested` where it is positive, else as many as the machine runs at
/// once, or one for so little work that starting threads would cost more
/// than they save; never more than `jobs`, never fewer than 1.
std::size_t thread_count_for(std::size_t jobs, std::size_t work_bytes, std::size_t requested);

#endif  // PRAY_RESURRECT_MAIN_WORKER_POOL_H_
