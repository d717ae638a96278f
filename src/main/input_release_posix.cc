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
  // The buffer is the caller's own, writable memory; only the view is const.
  auto* pages = const_cast<std::uint8_t*>(done.data()) + (first - start);
  // Only a hint: where it fails, the pages stay and cost what they did.
  (void)madvise(pages, end - first, MADV_DONTNEED);
}
