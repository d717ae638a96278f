// The buffered writer.
#include "main/buffered_output.h"

#include <algorithm>

int BufferedOutput::write(ByteView bytes) {
  if (bytes.size() > CAPACITY - held_) {
    if (const int error = flush(); error != 0) return error;
    // Large blocks go straight out rather than through the buffer.
    if (bytes.size() >= CAPACITY) return writer_(bytes);
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(held_));
  held_ += bytes.size();
  return 0;
}

int BufferedOutput::flush() {
  const int error = writer_(ByteView(buffer_).first(held_));
  held_ = 0;
  return error;
}
