// The worker pool: batches, thread start-up that may fall short, and the
// hand-over of finished blocks.
#include "main/worker_pool.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <system_error>

namespace {

constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();

/// The least work, in bytes, of one batch: taking a batch costs one atomic
/// step, which against this much codec work is lost in the noise.
constexpr std::size_t LEAST_BATCH_WORK = std::size_t{64} * 1024;

}  // namespace

WorkerPool::WorkerPool(std::size_t threads, const std::vector<std::size_t>& work,
                       std::size_t work_budget, Job job)
    : order_(work.size()),
      work_budget_(work_budget),
      job_(std::move(job)),
      finished_(std::make_unique<std::atomic<bool>[]>(work.size())),
      awaited_(NONE) {
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return work[a] > work[b]; });
  std::size_t batch_work = 0;
  for (std::size_t taken = 0; taken < order_.size(); ++taken) {
    batch_work += work[order_[taken]];
    if (batch_work >= LEAST_BATCH_WORK || taken + 1 == order_.size()) {
      batch_ends_.push_back(taken + 1);
      batch_work_.push_back(batch_work);
      batch_work = 0;
    }
  }
  if (threads <= 1) return;
  started_.reserve(threads - 1);
  for (std::size_t worker = 1; worker < threads; ++worker) {
    try {
      started_.emplace_back([this, worker] { run_batches(worker); });
    } catch (const std::system_error&) {
      // A thread or address-space limit: the threads there are do the work.
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  next_batch_.store(batch_ends_.size());
  for (std::thread& thread : started_) thread.join();
}

void WorkerPool::help() { run_batches(0); }

void WorkerPool::run_batches(std::size_t worker) {
  for (;;) {
    const std::size_t batch = next_batch_.fetch_add(1);
    if (batch >= batch_ends_.size()) return;
    admit(batch_work_[batch]);
    const std::size_t first = batch == 0 ? 0 : batch_ends_[batch - 1];
    for (std::size_t taken = first; taken < batch_ends_[batch]; ++taken) {
      job_(worker, order_[taken]);
      finish(order_[taken]);
    }
    release(batch_work_[batch]);
  }
}

void WorkerPool::admit(std::size_t work) {
  const auto fits = [&](std::size_t held) { return held == 0 || held + work <= work_budget_; };
  std::size_t held = in_flight_.load();
  while (fits(held)) {
    if (in_flight_.compare_exchange_weak(held, held + work)) return;
  }
  std::unique_lock<std::mutex> waiting(budget_lock_);
  admitting_.fetch_add(1);
  for (;;) {
    held = in_flight_.load();
    if (fits(held) && in_flight_.compare_exchange_strong(held, held + work)) break;
    if (!fits(held)) budget_freed_.wait(waiting);
  }
  admitting_.fetch_sub(1);
}

void WorkerPool::release(std::size_t work) {
  in_flight_.fetch_sub(work);
  // As in finish(): either the waiter sees the work gone, or this thread
  // sees the waiter.
  if (admitting_.load() == 0) return;
  { const std::lock_guard<std::mutex> held(budget_lock_); }
  budget_freed_.notify_all();
}

void WorkerPool::finish(std::size_t i) {
  finished_[i].store(true);
  // Both stores and loads are sequentially consistent: either this thread
  // sees the waiter, or the waiter sees the flag before it sleeps.
  if (awaited_.load() != i) return;
  { const std::lock_guard<std::mutex> held(lock_); }
  woken_.notify_one();
}

void WorkerPool::wait_for(std::size_t i) {
  if (finished_[i].load()) return;
  awaited_.store(i);
  {
    std::unique_lock<std::mutex> held(lock_);
    woken_.wait(held, [&] { return finished_[i].load(); });
  }
  awaited_.store(NONE);
}

std::size_t thread_count_for(std::size_t jobs, std::size_t work_bytes, std::size_t requested) {
  // Below this much input, starting a thread costs more than its share saves.
  constexpr std::size_t LEAST_SHARED_WORK = std::size_t{256} * 1024;
  std::size_t wanted = requested;
  if (wanted == 0) wanted = work_bytes < LEAST_SHARED_WORK ? 1 : std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(wanted, 1, std::max<std::size_t>(jobs, 1));
}
