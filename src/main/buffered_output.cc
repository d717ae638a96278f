// The buffered writer.
#include "main/buffered_output.h"

#include <algorithm>

int BufferedOutput::write(ByteView bytes) {
  if (error_ != 0) return error_;
  if (bytes.size() > CAPACITY - held_) {
    if (flush() != 0) return error_;
    // Large blocks go straight out rather than through the buffer.
    if (bytes.size() >= CAPACITY) {
      error_ = writer_(bytes);
      return error_;
    }
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(held_));
  held_ += bytes.size();
  return 0;
}

int BufferedOutput::flush() {
  if (error_ == 0 && held_ != 0) error_ = writer_(ByteView(buffer_).first(held_));
  held_ = 0;
  return error_;
}
