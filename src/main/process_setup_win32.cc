// Process set-up on Windows: the standard streams in binary mode; Windows
// commits memory as it is allocated, so that an allocation that cannot be
// had fails by itself and the budget need not hold a run back.
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <limits>

#include "main/process_setup.h"
#include "main/stream_io.h"

void prepare_platform() {
  // Windows has no SIGPIPE; a reader that has gone fails the write instead.
  // Binary mode is set for anything that reaches the streams through the C
  // runtime.
  for (const int fd : {STANDARD_INPUT_FD, STANDARD_OUTPUT_FD, STANDARD_ERROR_FD}) {
    _setmode(fd, _O_BINARY);
  }
}

std::uint64_t memory_budget() { return std::numeric_limits<std::uint64_t>::max(); }
