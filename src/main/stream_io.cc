// The stream layer over the platform's primitives: the loops, the buffered
// writer and the process's streams.
#include "main/stream_io.h"

#include <algorithm>
#include <string>
#include <utility>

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

ProcessStreams own_process_streams() {
  return {
      .input_is_terminal = [] { return is_terminal(STANDARD_INPUT_FD); },
      .output_is_terminal = [] { return is_terminal(STANDARD_OUTPUT_FD); },
      .input_is_output = [] { return same_regular_file(STANDARD_INPUT_FD, STANDARD_OUTPUT_FD); },
      .read_input = [](Bytes& input) { return read_all(STANDARD_INPUT_FD, input); },
      .write_output = [](ByteView bytes) { return write_all(STANDARD_OUTPUT_FD, bytes); },
      .close_output = [] { return close_stream(STANDARD_OUTPUT_FD); },
      .write_error = [](ByteView bytes) { return write_all(STANDARD_ERROR_FD, bytes); },
  };
}

ProcessStreams memory_streams(std::size_t input_size,
                              std::function<void(std::uint8_t*)> fill_input,
                              std::function<int(ByteView)> write_output,
                              std::function<int(ByteView)> write_error) {
  return {
      .input_is_terminal = [] { return false; },
      .output_is_terminal = [] { return false; },
      .input_is_output = [] { return false; },
      .read_input =
          [input_size, fill = std::move(fill_input)](Bytes& input) {
            input.clear();
            if (!input.try_resize(input_size)) return OUT_OF_MEMORY_CODE;
            fill(input.data());
            return 0;
          },
      .write_output = std::move(write_output),
      .close_output = [] { return 0; },
      .write_error = std::move(write_error),
  };
}
