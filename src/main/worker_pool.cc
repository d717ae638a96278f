// The worker pool: job taking, thread start-up that may fall short, and the
// out-of-memory path of its threads.
#include "main/worker_pool.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#endif

namespace {

/// The environment variable that sets the number of threads.
constexpr const char* THREADS_VARIABLE = "PRAY_RESURRECT_THREADS";

#ifdef __GLIBC__
/// The stack of a started thread. Its jobs keep their data on the heap; the
/// default, the main thread's limit, costs that much address space per
/// thread, which a run under an address-space limit cannot spare.
constexpr std::size_t WORKER_STACK_SIZE = std::size_t{1} << 20;
#endif

/// The pool whose started thread this is; null on every other thread.
thread_local WorkerPool* pool_of_this_thread = nullptr;

/// The pool that is running, for the new-handler of the thread that made it.
std::atomic<WorkerPool*> running_pool{nullptr};

}  // namespace

WorkerPool::WorkerPool(std::size_t threads, std::vector<std::size_t> order, Job job)
    : order_(std::move(order)), job_(std::move(job)) {
  if (threads <= 1) return;
  previous_handler_ = std::get_new_handler();
  running_pool.store(this);
  std::set_new_handler(on_out_of_memory);
  started_.reserve(threads - 1);
#ifdef __GLIBC__
  // glibc gives every thread a heap of its own, each taking 64 MiB of
  // address space; the jobs' large buffers are mapped one by one, so the
  // few small ones can share one heap, and a run under an address-space
  // limit keeps that room for data.
  (void)mallopt(M_ARENA_MAX, 1);
  // std::thread takes no stack size; glibc's default for new threads is the
  // one setting it reads.
  pthread_attr_t defaults{};
  if (pthread_attr_init(&defaults) == 0) {
    if (pthread_attr_setstacksize(&defaults, WORKER_STACK_SIZE) == 0) {
      (void)pthread_setattr_default_np(&defaults);
    }
    (void)pthread_attr_destroy(&defaults);
  }
#endif
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      started_.emplace_back([this] {
        pool_of_this_thread = this;
        run_jobs();
      });
    } catch (const std::system_error&) {
      // A thread or address-space limit: the threads there are do the work.
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  next_.store(order_.size());
  for (std::thread& thread : started_) thread.join();
  if (running_pool.load() == this) {
    std::set_new_handler(previous_handler_);
    running_pool.store(nullptr);
  }
}

void WorkerPool::help() { run_jobs(); }

void WorkerPool::run_jobs() {
  for (;;) {
    const std::size_t taken = next_.fetch_add(1);
    if (taken >= order_.size()) return;
    job_(*this, order_[taken]);
  }
}

void WorkerPool::on_out_of_memory() {
  WorkerPool* pool = pool_of_this_thread;
  if (pool == nullptr) {
    // The thread that made the pool ends the run as it would without one.
    WorkerPool* running = running_pool.load();
    const std::new_handler previous = running != nullptr ? running->previous_handler_ : nullptr;
    if (previous == nullptr) throw std::bad_alloc();
    previous();
    return;
  }
  {
    const std::lock_guard<std::mutex> held(pool->lock_);
    pool->out_of_memory_ = true;
  }
  pool->changed_.notify_all();
  // The process ends from the thread that made the pool; this one waits for
  // it and never retries the allocation.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

std::size_t thread_count_for(std::size_t jobs, std::size_t work_bytes) {
  // Below this much input, starting a thread costs more than its share saves.
  constexpr std::size_t LEAST_SHARED_WORK = std::size_t{256} * 1024;
  std::size_t wanted = work_bytes < LEAST_SHARED_WORK ? 1 : std::thread::hardware_concurrency();
  if (const char* setting = std::getenv(THREADS_VARIABLE); setting != nullptr) {
    const std::string_view text(setting);
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error == std::errc{} && end == text.data() + text.size() && parsed > 0) wanted = parsed;
  }
  if (wanted > jobs) wanted = jobs;
  return wanted == 0 ? 1 : wanted;
}
