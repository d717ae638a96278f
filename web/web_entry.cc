// The web page's way into the filter: one run over a file the page holds,
// its standard output, standard error and end handed to the page's
// JavaScript.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "main/filter_driver.h"
#include "main/run_outcome.h"
#include "main/standard_streams.h"

// The worker's Module.readInput copies the file into the given room;
// Module.takeOutput and Module.takeError get a copy of the bytes;
// Module.endRun throws to leave the run.
EM_JS(void, read_input_from_page, (std::uint8_t* room, std::size_t size), {
  Module.readInput(room, size);
});
EM_JS(void, hand_output_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeOutput(HEAPU8.slice(data, data + size));
});
EM_JS(void, hand_error_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeError(HEAPU8.slice(data, data + size));
});
EM_JS(void, end_run_in_page, (int exit_code), { Module.endRun(exit_code); });

namespace {

/// The size of the page's file; a double, as JavaScript gives it.
double input_size = 0;

}  // namespace

/// Runs the filter over the page's file of `size` bytes and returns the exit
/// code, unless the run ended through Module.endRun.
extern "C" EMSCRIPTEN_KEEPALIVE int run(double size) {
  input_size = size;
  ProcessStreams& streams = process_streams();
  streams.input_is_terminal = [] { return false; };
  streams.output_is_terminal = [] { return false; };
  streams.read_input = [](InputBuffer& input) {
    if (input_size > static_cast<double>(std::numeric_limits<std::size_t>::max())) {
      return OUT_OF_MEMORY_CODE;
    }
    const auto size = static_cast<std::size_t>(input_size);
    if (!input.reserve(size)) return OUT_OF_MEMORY_CODE;
    read_input_from_page(input.free_room(), size);
    input.commit(size);
    return 0;
  };
  streams.write_output = [](ByteView bytes) {
    hand_output_to_page(bytes.data(), bytes.size());
    return 0;
  };
  streams.close_output = [] { return 0; };
  streams.write_error = [](ByteView bytes) {
    hand_error_to_page(bytes.data(), bytes.size());
    return 0;
  };
  streams.end = [](int exit_code) { end_run_in_page(exit_code); };

  prepare_process();
  return finish_run(run_filter());
}
