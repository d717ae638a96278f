// release_input on POSIX systems: the pages are dropped with madvise.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "main/input_release.h"

void release_input(ByteView done) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(done.data());
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + done.size()) / page * page;
  if (first >= end) return;
  // Only a hint: where it fails, the pages stay and cost what they did.
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
