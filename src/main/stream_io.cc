// The loops of the stream layer, over the platform's primitives.
#include "main/stream_io.h"

#include <string>

#include "main/messages.h"

int read_all(int fd, Bytes& input) {
  input.clear();
  const std::size_t hint = input_size_hint(fd);
  // One byte more than a file holds, so that the read that finds its end
  // needs no growth.
  if (!input.try_reserve(hint != 0 ? hint + 1 : Bytes::LEAST_STEP)) return OUT_OF_MEMORY_CODE;
  for (;;) {
    if (!input.try_grow()) {
      input.clear();
      return OUT_OF_MEMORY_CODE;
    }
    const Transfer read = read_some(fd, input.spare_capacity(), input.capacity() - input.size());
    if (read.error != 0) {
      input.clear();
      return read.error;
    }
    if (read.count == 0) return 0;
    input.commit(read.count);
  }
}

int write_all(int fd, ByteView bytes) {
  while (!bytes.empty()) {
    const Transfer written = write_some(fd, bytes);
    if (written.error != 0) return written.error;
    bytes = bytes.subspan(written.count);
  }
  return 0;
}

std::string describe_os_error(int code) {
  return describe_system_error(code).append(OS_ERROR_FORM) + std::to_string(code) + ")";
}
