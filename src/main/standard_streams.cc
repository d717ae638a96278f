// The parts of the stream layer that every platform shares: the streams a
// run uses, the buffered standard output and the end of the process.
#include "main/standard_streams.h"

#include <cstdint>
#include <cstdlib>

ProcessStreams own_process_streams() {
  return {
      .read_input = [](Bytes& input) { return read_all(STANDARD_INPUT_FD, input); },
      .write_output = [](ByteView bytes) { return write_all(STANDARD_OUTPUT_FD, bytes); },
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

BufferedOutput::BufferedOutput(ByteWriter writer) : writer_(std::move(writer)) {
  buffer_.reserve(CAPACITY);
}

int BufferedOutput::write(ByteView bytes) {
  if (buffer_.size() + bytes.size() <= CAPACITY) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return 0;
  }
  if (const int error = flush(); error != 0) return error;
  // Large blocks go straight out rather than through the buffer.
  if (bytes.size() >= CAPACITY) return writer_(bytes);
  buffer_.assign(bytes.begin(), bytes.end());
  return 0;
}

int BufferedOutput::flush() {
  const int error = writer_(buffer_);
  buffer_.clear();
  return error;
}

BufferedOutput& standard_output() {
  static BufferedOutput output(
      [](ByteView bytes) { return process_streams().write_output(bytes); });
  return output;
}
