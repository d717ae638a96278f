// The process's own standard streams, through the stream layer.
#include "main/process_streams.h"

#include "main/stream_io.h"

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
