// The parts of the stream layer that every platform shares: the streams a
// run uses, the buffered standard output and the end of the process.
#include "main/standard_streams.h"

#include <algorithm>
#include <cstdlib>

ProcessStreams own_process_streams() {
  return {
      .input_is_terminal = [] { return is_terminal(STANDARD_INPUT_FD); },
      .output_is_terminal = [] { return is_terminal(STANDARD_OUTPUT_FD); },
      .read_input = [](InputBuffer& input) { return read_all(STANDARD_INPUT_FD, input); },
      .write_output = [](ByteView bytes) { return write_all(STANDARD_OUTPUT_FD, bytes); },
      .close_output = [] { return close_stream(STANDARD_OUTPUT_FD); },
      .write_error = [](ByteView bytes) { return write_all(STANDARD_ERROR_FD, bytes); },
      .end = [](int exit_code) { std::_Exit(exit_code); },
  };
}

ProcessStreams& process_streams() {
  static ProcessStreams streams = own_process_streams();
  return streams;
}

void end_process_with(int exit_code) {
  process_streams().end(exit_code);
  // Only reached if a stand-in returned: the process still ends here.
  std::_Exit(exit_code);
}

int write_to_stderr(std::string_view text) {
  return process_streams().write_error(
      ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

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

BufferedOutput& standard_output() {
  static BufferedOutput output(
      [](ByteView bytes) { return process_streams().write_output(bytes); });
  return output;
}
