// The parallel loop: batches, the work budget, and thread start-up that may
// fall short.
#include "main/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace {

/// The shared state of one loop.
class Batches {
 public:
  Batches(const RunPlan& plan, const std::vector<std::size_t>& work, const BlockJob& job)
      : order_(plan.order), work_budget_(plan.work_budget), job_(job) {
    std::size_t batch_work = 0;
    for (std::size_t taken = 0; taken < order_.size(); ++taken) {
      batch_work += work[order_[taken]];
      if (batch_work >= plan.least_batch_work || taken + 1 == order_.size()) {
        ends_.push_back(taken + 1);
        work_.push_back(batch_work);
        batch_work = 0;
      }
    }
  }

  /// Runs batches on the calling thread until none is left to take.
  void run(std::size_t worker) {
    for (;;) {
      const std::size_t batch = next_.fetch_add(1);
      if (batch >= ends_.size()) return;
      admit(work_[batch]);
      for (std::size_t taken = batch == 0 ? 0 : ends_[batch - 1]; taken < ends_[batch]; ++taken) {
        job_(worker, order_[taken]);
      }
      release(work_[batch]);
    }
  }

 private:
  /// Waits until `work` more fits in the budget, and counts it in flight.
  void admit(std::size_t work) {
    const auto fits = [&](std::size_t held) { return fits_in_budget(held, work, work_budget_); };
    std::size_t held = in_flight_.load();
    while (fits(held)) {
      if (in_flight_.compare_exchange_weak(held, held + work)) return;
    }
    std::unique_lock<std::mutex> waiting(lock_);
    admitting_.fetch_add(1);
    for (;;) {
      held = in_flight_.load();
      if (fits(held) && in_flight_.compare_exchange_strong(held, held + work)) break;
      if (!fits(held)) freed_.wait(waiting);
    }
    admitting_.fetch_sub(1);
  }

  void release(std::size_t work) {
    in_flight_.fetch_sub(work);
    // Both sides are sequentially consistent: either the waiter sees the
    // work gone before it sleeps, or this thread sees the waiter.
    if (admitting_.load() == 0) return;
    { const std::lock_guard<std::mutex> held(lock_); }
    freed_.notify_all();
  }

  /// Block indices, in the order they are taken.
  const std::vector<std::size_t>& order_;
  /// Where each batch ends in order_, and its work.
  std::vector<std::size_t> ends_;
  std::vector<std::size_t> work_;
  std::size_t work_budget_;
  const BlockJob& job_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> in_flight_{0};
  /// Threads waiting in admit(); those are woken by release().
  std::atomic<std::size_t> admitting_{0};
  std::mutex lock_;
  std::condition_variable freed_;
};

}  // namespace

std::size_t run_in_parallel(const RunPlan& plan, const std::vector<std::size_t>& work,
                            const BlockJob& job, void (*thread_done)()) {
  Batches batches(plan, work, job);
  std::vector<std::thread> started;
  if (plan.threads > 1) started.reserve(plan.threads - 1);
  for (std::size_t worker = 1; worker < plan.threads; ++worker) {
    try {
      started.emplace_back([&batches, worker, thread_done] {
        batches.run(worker);
        thread_done();
      });
    } catch (const std::exception&) {
      // A thread or address-space limit (std::system_error), or no memory
      // for the thread's state: the threads there are do the work.
      break;
    }
  }
  batches.run(0);
  for (std::thread& thread : started) thread.join();
  return started.size() + 1;
}
