// The stream layer over the platform's primitives: the loops, the buffered
// writer and the process's streams.
#include "main/stream_io.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "main/messages.h"

namespace {

/// The least capacity reading starts with, and the least it grows by.
constexpr std::size_t LEAST_STEP = std::size_t{64} * 1024;

/// Gives `input` a capacity of `capacity`, or says it cannot be had, asked
/// of malloc without an exception: reading is the first thing a run asks
/// much memory for, and under a tight limit an exception may find no
/// memory to be thrown with (even operator new's nothrow form throws one
/// inside). Growing asks for the new buffer while the old one is held, and
/// so does the question.
bool reserve_without_exception(Bytes& input, std::size_t capacity) {
  void* const room = std::malloc(capacity);
  if (room == nullptr) return false;
  std::free(room);
  input.reserve(capacity);
  return true;
}

}  // namespace

ReadResult read_all(int fd, Bytes& input, std::uint64_t limit) {
  input.clear();
  const std::size_t hint = input_size_hint(fd);
  // One byte more than a file holds, so that the read that finds its end
  // needs no growth.
  const std::uint64_t wanted = hint != 0 ? std::uint64_t{hint} + 1 : LEAST_STEP;
  // The buffer's size is its capacity while it is read into; `held` counts
  // the bytes read.
  std::size_t held = 0;
  for (;;) {
    if (held == input.size()) {
      // Steps of a quarter of what is held keep the copies linear.
      constexpr std::size_t GROWTH_DIVISOR = 4;
      const std::uint64_t step = held == 0 ? wanted : std::max(LEAST_STEP, held / GROWTH_DIVISOR);
      const std::uint64_t grown = std::min(std::uint64_t{held} + step, limit);
      if (grown <= held || !reserve_without_exception(input, static_cast<std::size_t>(grown))) {
        input = Bytes();
        return {.error = 0, .out_of_memory = true};
      }
      input.resize(static_cast<std::size_t>(grown));
    }
    const Transfer read = read_some(fd, input.data() + held, input.size() - held);
    if (read.error != 0) {
      input = Bytes();
      return {.error = read.error, .out_of_memory = false};
    }
    held += read.count;
    if (read.count == 0) {
      input.resize(held);
      return {};
    }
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
      .read_input = [](Bytes& input, std::uint64_t limit) {
        return read_all(STANDARD_INPUT_FD, input, limit);
      },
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
          [input_size, fill = std::move(fill_input)](Bytes& input, std::uint64_t limit) {
            input.clear();
            if (input_size > limit || !reserve_without_exception(input, input_size)) {
              return ReadResult{.error = 0, .out_of_memory = true};
            }
            input.resize(input_size);
            fill(input.data());
            return ReadResult{};
          },
      .write_output = std::move(write_output),
      .close_output = [] { return 0; },
      .write_error = std::move(write_error),
  };
}
