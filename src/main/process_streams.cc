// The process's own standard streams, through the stream layer.
#include "main/process_streams.h"

#include <utility>

#include "main/stream_io.h"

// Both factories fill the same table of calls, so a run works alike on real descriptors or on
// memory. Here the lambdas capture nothing and name fixed descriptors, so copies of the table
// share the same three streams, and closing output through one closes it for all.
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

// The callables are moved into the result and live as long as it does; whatever they refer to must
// outlive it too.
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
            // Sizing comes before filling, since fill gets only a pointer and no length; on
            // failure it is not called.
            if (!input.try_resize(input_size)) return OUT_OF_MEMORY_CODE;
            // Called even when input_size is 0, and it has no way to report failure.
            fill(input.data());
            return 0;
          },
      .write_output = std::move(write_output),
      .close_output = [] { return 0; },
      .write_error = std::move(write_error),
  };
}
