// The web page's way into the filter: one run over a file the page holds,
// its standard output and standard error, its notes and its failure handed
// to the page's JavaScript as values.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "main/filter_driver.h"
#include "main/messages.h"
#include "main/process_setup.h"
#include "main/run_outcome.h"
#include "main/stream_io.h"

// The worker's Module.readInput copies the file into the given buffer;
// Module.takeOutput and Module.takeError get a copy of the bytes;
// Module.takeNote and Module.takeFailure get what the run found, by kind,
// with the numbers and the exact text.
EM_JS(void, read_input_from_page, (std::uint8_t* into, std::size_t size), {
  Module.readInput(into, size);
});
EM_JS(void, hand_output_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeOutput(HEAPU8.slice(data, data + size));
});
EM_JS(void, hand_error_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeError(HEAPU8.slice(data, data + size));
});
EM_JS(void, hand_note_to_page, (const char* kind, int state, const char* text), {
  Module.takeNote(UTF8ToString(kind), state, UTF8ToString(text));
});
EM_JS(void, hand_failure_to_page, (const char* kind, int code, const char* text), {
  Module.takeFailure(UTF8ToString(kind), code, UTF8ToString(text));
});

namespace {

/// How much of a report the page is handed as the failure's text: a report
/// on a large file that is not PRAY lists every byte.
constexpr std::size_t SHOWN_REPORT_BYTES = std::size_t{64} * 1024;

/// The page's name for the kind of `error`.
const char* failure_kind(const RunError& error) {
  switch (error.kind()) {
    case RunErrorKind::OutOfMemory:
      return "out-of-memory";
    case RunErrorKind::OsError:
      return "os-error";
    case RunErrorKind::Format:
      return error.format_source() == FormatSource::PrayFile ? "not-pray-file"
                                                              : "not-creature-archive";
    case RunErrorKind::DamagedStream:
      return "damaged-stream";
    case RunErrorKind::FailedPrinting:
      return "other";
    case RunErrorKind::Message:
      break;
  }
  const std::string_view text = error.text();
  if (text == MISSING_RECORD_MESSAGE) return "no-life-faculty";
  if (text == CUT_SHORT_RECORD_MESSAGE) return "life-faculty-cut-short";
  if (text == DECODED_TOO_LARGE_MESSAGE || text == DATA_TOO_LARGE_MESSAGE ||
      text == STREAM_TOO_LARGE_MESSAGE) {
    return "too-large";
  }
  if (text == COMPRESSOR_SETUP_MESSAGE || text == COMPRESSION_FAILED_MESSAGE) return "compressor";
  return "other";
}

void hand_notes_to_page(const CreatureNotes& notes) {
  if (notes.not_dead) {
    const std::string text = std::string(NOT_DEAD_NOTE) + std::to_string(notes.state);
    hand_note_to_page("not-dead", notes.state, text.c_str());
  }
  if (notes.locus_cleared) {
    hand_note_to_page("locus-cleared", 0, std::string(LOCUS_NOTE).c_str());
  }
}

}  // namespace

/// Runs the filter over the page's file of `size` bytes and returns the exit
/// code.
extern "C" EMSCRIPTEN_KEEPALIVE int run(double size) {
  std::string report;
  ProcessStreams streams{
      .input_is_terminal = [] { return false; },
      .output_is_terminal = [] { return false; },
      .input_is_output = [] { return false; },
      .read_input =
          [size](Bytes& input) {
            input.clear();
            if (size > static_cast<double>(std::numeric_limits<std::size_t>::max())) {
              return OUT_OF_MEMORY_CODE;
            }
            const auto bytes = static_cast<std::size_t>(size);
            if (!input.try_reserve(bytes)) return OUT_OF_MEMORY_CODE;
            read_input_from_page(input.spare_capacity(), bytes);
            input.commit(bytes);
            return 0;
          },
      .write_output =
          [](ByteView bytes) {
            hand_output_to_page(bytes.data(), bytes.size());
            return 0;
          },
      .close_output = [] { return 0; },
      .write_error =
          [&report](ByteView bytes) {
            hand_error_to_page(bytes.data(), bytes.size());
            report.append(reinterpret_cast<const char*>(bytes.data()),
                          std::min(bytes.size(), SHOWN_REPORT_BYTES - std::min(report.size(), SHOWN_REPORT_BYTES)));
            return 0;
          },
  };
  // A page has no threads to spare: the module is built without them.
  RunOptions options{.threads = 1, .on_notes = hand_notes_to_page};

  prepare_process(options);
  const Status result = run_filter(streams, options);
  report.clear();
  const int exit_code = finish_run(streams, result);
  if (!result.has_value()) {
    const RunError& error = result.error();
    // The text the report gives after its prefix, without its line end.
    const std::string_view prefix = error.is_fatal() ? FATAL_PREFIX : REPORT_PREFIX;
    std::string_view text(report);
    if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    if (text.ends_with('\n')) text.remove_suffix(1);
    hand_failure_to_page(failure_kind(error), error.os_error(), std::string(text).c_str());
  }
  return exit_code;
}
