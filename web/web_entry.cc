// The web page's way into the filter: one run over a file held in memory, its
// standard output, standard error and end handed to the page's JavaScript.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "main/filter_driver.h"
#include "main/run_outcome.h"
#include "main/standard_streams.h"

// Module.takeOutput, Module.takeError and Module.endRun are the worker's:
// the first two get a copy of the bytes, the last throws to leave the run.
EM_JS(void, hand_output_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeOutput(HEAPU8.slice(data, data + size));
});
EM_JS(void, hand_error_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeError(HEAPU8.slice(data, data + size));
});
EM_JS(void, end_run_in_page, (int status), { Module.endRun(status); });

namespace {

/// The file of the run, until the filter takes it.
Bytes& run_input() {
  static Bytes input;
  return input;
}

}  // namespace

extern "C" {

/// Sets up the run and returns where the page is to copy the file's `size`
/// bytes. A file that cannot fit ends the run with the out-of-memory report.
EMSCRIPTEN_KEEPALIVE std::uint8_t* prepare_run(double size) {
  ProcessStreams& streams = process_streams();
  streams.read_input = []() -> Expected<Bytes, RunError> { return std::move(run_input()); };
  streams.write_output = [](ByteView bytes) {
    hand_output_to_page(bytes.data(), bytes.size());
    return 0;
  };
  streams.write_error = [](ByteView bytes) {
    hand_error_to_page(bytes.data(), bytes.size());
    return 0;
  };
  streams.end = [](int status) { end_run_in_page(status); };

  std::set_new_handler(out_of_memory_stop);
  if (size > static_cast<double>(std::numeric_limits<std::size_t>::max())) out_of_memory_stop();
  run_input().resize(static_cast<std::size_t>(size));
  return run_input().data();
}

/// Runs the filter over the file and returns the exit status, unless the
/// run ended through Module.endRun.
EMSCRIPTEN_KEEPALIVE int run() { return finish_run(run_filter()); }

}  // extern "C"
