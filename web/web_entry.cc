// The web page's way into the filter: one run over a file the page holds,
// its standard output, standard error, failure and end handed to the page's
// JavaScript; and, beside the run, what the file says about its creature.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "main/creature_summary.h"
#include "main/filter_driver.h"
#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/standard_streams.h"
#include "parsers/zlib_codec.h"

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

// Module.takeFailure gets the kind of the failure that ended the run, its
// error code (0 where there is none) and the exact text of its message.
EM_JS(void, hand_failure_to_page, (const char* kind, int code, const char* text, std::size_t size), {
  Module.takeFailure(UTF8ToString(kind), code, new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
});
// Module.takeNote gets each note on a creature: its kind, the state it
// names (0 where it names none) and its exact text.
EM_JS(void, hand_note_to_page, (const char* kind, int state, const char* text, std::size_t size), {
  Module.takeNote(UTF8ToString(kind), state, new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
});
// Module.takeSummary gets what the file says about its creature, every part
// that is missing as null: the strings decoded from code page 1252, the
// photograph as RGBA bytes.
EM_JS(void, hand_summary_to_page,
      (bool has_information, const char* name, std::size_t name_size, const char* world,
       std::size_t world_size, double genus, double gender, double life_stage, double exported_at,
       double record_life_stage, bool old_age, const std::uint8_t* photo, int width, int height),
      {
        const text = (at, size) => at ? new TextDecoder("windows-1252").decode(HEAPU8.subarray(at, at + size)) : null;
        const number = (value) => Number.isNaN(value) ? null : value;
        Module.takeSummary({
          hasInformation: !!has_information,
          name: text(name, name_size),
          world: text(world, world_size),
          genus: number(genus),
          gender: number(gender),
          lifeStage: number(life_stage),
          exportedAt: number(exported_at),
          recordLifeStage: number(record_life_stage),
          oldAge: !!old_age,
          photo: photo ? { width, height, pixels: new Uint8ClampedArray(HEAPU8.slice(photo, photo + width * height * 4).buffer) } : null,
        });
      });
// Throws a JavaScript error with the text of a C++ exception, which the
// worker shows as an unexpected failure.
EM_JS(void, throw_in_page, (const char* text), { throw new Error(UTF8ToString(text)); });

namespace {

/// The largest file that is summarised: a real export holds well under a
/// megabyte; a larger file is only revived.
constexpr double MAX_SUMMARISED_SIZE = 64.0 * 1024 * 1024;

/// The size of the page's file; a double, as JavaScript gives it.
double input_size = 0;
/// Whether the run has written any output yet.
bool output_written = false;
/// Whether run_filter has returned: an end before that is a stop.
bool run_returned = false;

/// Missing numbers reach the page as NaN, which it turns into null.
template <typename Number>
double or_nan(const std::optional<Number>& value) {
  return value ? static_cast<double>(*value) : std::nan("");
}

/// The page's kind of a failure the run returned, and its error code.
std::pair<const char*, int> failure_kind(const RunError& error) {
  const RunError::Source& source = error.source();
  if (const auto* os = std::get_if<RunError::OsError>(&source)) return {"os-error", os->code};
  if (std::holds_alternative<RunError::CompressorFailure>(source)) return {"compressor", 0};
  // Stopgap until failures carry their own kinds: the input was refused before anything was written.
  if (std::holds_alternative<RunError::FormatFailure>(source)) {
    return {output_written ? "not-creature-archive" : "not-pray-file", 0};
  }
  const std::string_view text = std::get<RunError::FixedMessage>(source).text;
  if (text == OUT_OF_MEMORY_MESSAGE) return {"out-of-memory", 0};
  if (text == MISSING_RECORD_MESSAGE) return {"no-life-faculty", 0};
  if (text == CUT_SHORT_RECORD_MESSAGE) return {"life-faculty-cut-short", 0};
  if (text == TOO_LARGE_TEXT) return {"too-large", 0};
  return {"other", 0};
}

/// Hands the page the failure the run returned, before its report is
/// written. A failed format check's message lists every byte of its input,
/// which may run to gigabytes: the page has it from standard error only.
void hand_failure(const RunError& error) {
  const auto [kind, code] = failure_kind(error);
  const std::string text =
      std::holds_alternative<RunError::FormatFailure>(error.source()) ? "" : report_message(error);
  hand_failure_to_page(kind, code, text.data(), text.size());
}

/// Hands the page the failure of a run that stopped where it was: in the
/// page, where standard error always takes what it is given, the only fatal
/// stop is for a stream that cannot be decoded, and the only other stop is
/// for want of memory. Their reports are on standard error.
void hand_stop(int exit_code) {
  hand_failure_to_page(exit_code == FATAL_EXIT_CODE ? "damaged-stream" : "out-of-memory", 0, "", 0);
}

void hand_summary(const CreatureSummary& summary) {
  const auto text = [](const std::optional<std::string>& value) {
    return value ? value->data() : nullptr;
  };
  const auto size = [](const std::optional<std::string>& value) {
    return value ? value->size() : 0;
  };
  const RgbaImage* photo = summary.photo ? &*summary.photo : nullptr;
  hand_summary_to_page(summary.has_information, text(summary.name), size(summary.name),
                       text(summary.world), size(summary.world), or_nan(summary.genus),
                       or_nan(summary.gender), or_nan(summary.life_stage),
                       or_nan(summary.exported_at), or_nan(summary.record_life_stage),
                       summary.died_of_old_age(), photo ? photo->pixels.data() : nullptr,
                       photo ? photo->width : 0, photo ? photo->height : 0);
}

}  // namespace

/// Reads the page's file of `size` bytes and hands the page what it says
/// about its creature through Module.takeSummary; hands nothing when the
/// file is too large or the memory for it cannot be had. The worker runs it
/// in an instance of its own, so that it cannot touch the run.
extern "C" EMSCRIPTEN_KEEPALIVE void describe(double size) {
  if (size > MAX_SUMMARISED_SIZE) return;
  try {
    Bytes file;
    if (!try_resize(file, static_cast<std::size_t>(size))) return;
    read_input_from_page(file.data(), file.size());
    hand_summary(summarise_creature(file));
  } catch (const std::bad_alloc&) {
    // Less is shown; the run does not depend on it.
  } catch (const std::length_error&) {
    // As above: see run.
  }
}

/// Runs the filter over the page's file of `size` bytes and returns the exit
/// code, unless the run ended through Module.endRun. A failure is handed to
/// the page through Module.takeFailure before its report is written.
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
    output_written = output_written || !bytes.empty();
    hand_output_to_page(bytes.data(), bytes.size());
    return 0;
  };
  streams.close_output = [] { return 0; };
  streams.write_error = [](ByteView bytes) {
    hand_error_to_page(bytes.data(), bytes.size());
    return 0;
  };
  streams.end = [](int exit_code) {
    if (!run_returned) hand_stop(exit_code);
    end_run_in_page(exit_code);
  };

  prepare_process();
  try {
    const Status result = run_filter();
    run_returned = true;
    if (!result.has_value()) hand_failure(result.error());
    return finish_run(result);
  } catch (const std::length_error&) {
    // A buffer of more than 2 GiB, which the standard library refuses past
    // what 32-bit WebAssembly can address: the run is out of memory.
    out_of_memory_stop();
  } catch (const std::exception& thrown) {
    throw_in_page(thrown.what());
  }
  return ERROR_EXIT_CODE;
}
