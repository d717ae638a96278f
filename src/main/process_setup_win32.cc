// Process set-up on Windows: the standard streams in binary mode.
#include <fcntl.h>
#include <io.h>

#include "main/process_setup.h"
#include "main/stream_io.h"

void prepare_process(const RunOptions& /*options*/) {
  // Windows has no SIGPIPE; a reader that has gone fails the write instead.
  // Binary mode is set for anything that reaches the streams through the C
  // runtime.
  for (const int fd : {STANDARD_INPUT_FD, STANDARD_OUTPUT_FD, STANDARD_ERROR_FD}) {
    _setmode(fd, _O_BINARY);
  }
}
