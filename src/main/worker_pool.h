// A pool of threads that share one list of jobs with the thread that
// started them, and the one place where they hand results back.
#ifndef PRAY_RESURRECT_MAIN_WORKER_POOL_H_
#define PRAY_RESURRECT_MAIN_WORKER_POOL_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

/// Runs job(i) once for every i of a list, on up to `threads` threads: the
/// thread that made the pool (through help()) and the others it started. A
/// thread that cannot be started means fewer threads, never a failure.
///
/// Threads of the pool never end the process: a job returns its failures
/// as values through publish(). Running out of memory on a started thread
/// parks that thread and wakes wait_until(), which says so, so that the
/// thread that made the pool ends the run.
class WorkerPool {
 public:
  /// What a thread runs for the block at an index of the list.
  using Job = std::function<void(WorkerPool&, std::size_t)>;

  WorkerPool(std::size_t threads, std::vector<std::size_t> order, Job job);
  /// Takes no further job and waits for the started threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// How many threads run jobs, the calling thread included.
  std::size_t threads() const { return started_.size() + 1; }

  /// Runs jobs on the calling thread until none is left to take.
  void help();

  /// Runs `update` under the pool's lock and wakes wait_until(). `update`
  /// must not allocate: the out-of-memory path takes the lock.
  template <typename Update>
  void publish(Update update) {
    {
      const std::lock_guard<std::mutex> held(lock_);
      update();
    }
    changed_.notify_all();
  }

  /// Waits until `ready`, read under the pool's lock, holds; false when a
  /// started thread ran out of memory first.
  template <typename Ready>
  bool wait_until(Ready ready) {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [&] { return out_of_memory_ || ready(); });
    return !out_of_memory_;
  }

 private:
  void run_jobs();
  /// The new-handler while a pool runs.
  static void on_out_of_memory();

  std::vector<std::size_t> order_;
  Job job_;
  std::atomic<std::size_t> next_{0};
  std::mutex lock_;
  std::condition_variable changed_;
  bool out_of_memory_ = false;
  /// The new-handler before the pool's, for the thread that made it.
  std::new_handler previous_handler_ = nullptr;
  std::vector<std::thread> started_;
};

/// How many threads a run of `jobs` jobs over `work_bytes` of input uses:
/// PRAY_RESURRECT_THREADS when it is a positive number, else as many as the
/// machine runs at once, or one for so little work that starting threads
/// would cost more than they save; never more than `jobs`, never fewer
/// than 1.
std::size_t thread_count_for(std::size_t jobs, std::size_t work_bytes);

#endif  // PRAY_RESURRECT_MAIN_WORKER_POOL_H_
