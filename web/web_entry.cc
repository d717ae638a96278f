// The web page's way into the filter: one run over a file the page holds,
// its standard output and standard error, its notes and its failure handed
// to the page's JavaScript as values; and, beside the run, what the file
// says about its creature.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "main/creature_summary.h"
#include "main/filter_driver.h"
#include "main/messages.h"
#include "main/process_setup.h"
#include "main/stream_io.h"
#include "main/run_outcome.h"

// The worker's Module.readInput copies the file into the given buffer;
// Module.takeOutput and Module.takeError get a copy of the bytes.
EM_JS(void, read_input_from_page, (std::uint8_t* into, std::size_t size), {
  Module.readInput(into, size);
});
EM_JS(void, hand_output_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeOutput(HEAPU8.slice(data, data + size));
});
EM_JS(void, hand_error_to_page, (const std::uint8_t* data, std::size_t size), {
  Module.takeError(HEAPU8.slice(data, data + size));
});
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

/// How much of a report the page is handed as the failure's text: a report
/// on a large file that is not PRAY lists every byte.
constexpr std::size_t SHOWN_REPORT_BYTES = std::size_t{64} * 1024;

/// Missing numbers reach the page as NaN, which it turns into null.
template <typename Number>
double or_nan(const std::optional<Number>& value) {
  return value ? static_cast<double>(*value) : std::nan("");
}

/// The page's name for the kind of `error`.
const char* failure_kind(const RunError& error) {
  switch (error.failure()) {
    case Failure::WrongTag:
      return error.format_source() == FormatSource::PrayContainer ? "not-pray-file"
                                                                  : "not-creature-archive";
    case Failure::MissingRecord:
      return "no-life-faculty";
    case Failure::CutShortRecord:
      return "life-faculty-cut-short";
    case Failure::CutShortFile:
      return "cut-short";
    case Failure::OutOfMemory:
      return "out-of-memory";
    case Failure::DecodedTooLarge:
    case Failure::DataTooLarge:
    case Failure::StreamTooLarge:
      return "too-large";
    case Failure::CompressorSetup:
    case Failure::CompressionFailed:
      return "compressor";
    case Failure::OsError:
      return "os-error";
    case Failure::DamagedStream:
      return "damaged-stream";
    case Failure::InputTerminal:
    case Failure::OutputTerminal:
    case Failure::SameFile:
    case Failure::SameFileEmptied:
    case Failure::FailedPrinting:
      break;
  }
  return "other";
}

void hand_notes_to_page(const CreatureNotes& notes) {
  if (notes.not_dead) {
    const std::string text = not_dead_note(notes.state);
    hand_note_to_page("not-dead", notes.state, text.data(), text.size());
  }
  if (notes.locus_cleared) {
    hand_note_to_page("locus-cleared", 0, LOCUS_NOTE.data(), LOCUS_NOTE.size());
  }
  if (notes.old_age) {
    hand_note_to_page("old-age", notes.life_stage, OLD_AGE_NOTE.data(), OLD_AGE_NOTE.size());
  }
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
    if (!file.try_resize(static_cast<std::size_t>(size))) return;
    read_input_from_page(file.data(), file.size());
    hand_summary(summarise_creature(file));
  } catch (const std::exception&) {
    // Less is shown; the run does not depend on it.
  }
}

/// Runs the filter over the page's file of `size` bytes and returns the exit
/// code.
extern "C" EMSCRIPTEN_KEEPALIVE int run(double size) {
  // A file past the address space cannot be read; asked for, its buffer
  // fails as out of memory.
  constexpr std::size_t LARGEST = std::numeric_limits<std::size_t>::max();
  const std::size_t input_size =
      size >= static_cast<double>(LARGEST) ? LARGEST : static_cast<std::size_t>(size);
  ProcessStreams streams = memory_streams(
      input_size, [input_size](std::uint8_t* into) { read_input_from_page(into, input_size); },
      [](ByteView bytes) {
        hand_output_to_page(bytes.data(), bytes.size());
        return 0;
      },
      [](ByteView bytes) {
        hand_error_to_page(bytes.data(), bytes.size());
        return 0;
      });
  // A page has no threads to spare: the module is built without them.
  RunOptions options{
      .threads = 1, .memory_budget = memory_budget(), .on_notes = hand_notes_to_page};

  prepare_process(options);
  Status result;
  try {
    result = run_filter(streams, options);
  } catch (const std::exception& thrown) {
    // Nothing the run does throws but a bug: the page shows it as such.
    throw_in_page(thrown.what());
  }
  const int exit_code = finish_run(streams, result);
  if (!result.has_value()) {
    // The page is also handed the report's message, its start where it is
    // long.
    std::string message;
    BufferedOutput collected([&](ByteView bytes) {
      message.append(reinterpret_cast<const char*>(bytes.data()),
                     std::min(bytes.size(), SHOWN_REPORT_BYTES - message.size()));
      return 0;
    });
    write_message(collected, result.error());
    (void)collected.flush();
    hand_failure_to_page(failure_kind(result.error()), result.error().os_error_code(),
                         message.data(), message.size());
  }
  return exit_code;
}
