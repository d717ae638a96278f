// Process set-up on POSIX systems: signals, and glibc's thread stacks and
// malloc arenas.
#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>
#endif

#include "main/process_setup.h"

namespace {

#ifdef __GLIBC__
/// The stack of a started thread. Its work keeps its data on the heap; the
/// default, the main thread's limit, costs that much address space per
/// thread, which a run under an address-space limit cannot spare.
constexpr std::size_t THREAD_STACK_SIZE = std::size_t{1} << 20;

/// Buffers from this size on are mapped one by one. glibc otherwise raises
/// the size as they are freed and keeps their memory in the arena of the
/// thread that freed it, each thread's as much as it once held, so that a
/// run with many threads would hold the peak of each.
constexpr int MAPPED_BUFFER_SIZE = 256 * 1024;

bool address_space_is_limited() {
  rlimit limit{};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}
#endif

}  // namespace

void prepare_process(const RunOptions& options) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
  // std::thread takes no stack size; glibc's default for new threads is the
  // one setting it reads.
  pthread_attr_t defaults{};
  if (pthread_attr_init(&defaults) == 0) {
    if (pthread_attr_setstacksize(&defaults, THREAD_STACK_SIZE) == 0) {
      (void)pthread_setattr_default_np(&defaults);
    }
    (void)pthread_attr_destroy(&defaults);
  }
  // glibc gives every thread an arena of its own, each reserving 64 MiB of
  // address space. Large buffers are mapped one by one, so under a limit
  // the small allocations can share one arena; elsewhere each thread keeps
  // its own, and no lock between them.
  if (address_space_is_limited()) (void)mallopt(M_ARENA_MAX, 1);
  // With one thread, memory freed is reused at once by the next block;
  // mapping each large buffer afresh would only cost its page faults.
  if (options.threads != 1) (void)mallopt(M_MMAP_THRESHOLD, MAPPED_BUFFER_SIZE);
#else
  (void)options;
#endif
}
