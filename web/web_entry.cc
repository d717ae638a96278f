// The web page's way into the filter: one run over a file the page holds,
// its standard output and standard error, its notes and its failure handed
// to the page's JavaScript as values; and, beside the run, what the file
// says about its creature.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/filter_driver.h"
#include "main/messages.h"
#include "main/process_setup.h"
#include "main/run_outcome.h"
#include "main/stream_io.h"
#include "page/creature_summary.h"
#include "page/json_object.h"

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
// Module.takeFailure gets the failure that ended the run: its kind, error
// code (0 where there is none), the exact text of its message and, for a
// file cut short, the block it ends inside.
EM_JS(void, hand_failure_to_page, (const char* json, std::size_t size), {
  Module.takeFailure(JSON.parse(UTF8ToString(json, size)));
});
// Module.takeCreature gets each creature the run revived or found alive, in
// file order: whether reviving changed it, and its notes, each with its
// kind, the state it names where it names one, and its exact text.
EM_JS(void, hand_creature_to_page, (const char* json, std::size_t size), {
  Module.takeCreature(JSON.parse(UTF8ToString(json, size)));
});
// Module.takeSummary gets what the file says about its creature, every part
// that is missing as null; the photograph's RGBA bytes come beside the JSON,
// which gives its size.
EM_JS(void, hand_summary_to_page, (const char* json, std::size_t size, const std::uint8_t* pixels,
                                   std::size_t pixels_size), {
  const summary = JSON.parse(UTF8ToString(json, size));
  if (summary.photo) summary.photo.pixels = new Uint8ClampedArray(HEAPU8.slice(pixels, pixels + pixels_size).buffer);
  Module.takeSummary(summary);
});
// How many bytes of standard error the page keeps to show, none where it
// shows none (the benchmark): a report on a large file that is not PRAY
// lists every byte.
EM_JS(double, shown_error_bytes, (), { return Module.shownErrorBytes ?? 0; });
// Throws a JavaScript error with the text of a C++ exception, which the
// worker shows as an unexpected failure.
EM_JS(void, throw_in_page, (const char* text), { throw new Error(UTF8ToString(text)); });

namespace {

/// The largest file that is summarised: a real export holds well under a
/// megabyte; a larger file is only revived.
constexpr double MAX_SUMMARISED_SIZE = 64.0 * 1024 * 1024;

/// The page's name for the kind of `error`.
const char* failure_kind(const RunError& error) {
  switch (error.kind()) {
    case RunErrorKind::OutOfMemory:
      return "out-of-memory";
    case RunErrorKind::OsError:
      return "os-error";
    case RunErrorKind::Format:
      return error.format_source() == FormatSource::PrayContainer ? "not-pray-file"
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

/// Hands the page one creature's notes.
void hand_creature(const CreatureNotes& notes) {
  std::vector<JsonObject> handed;
  if (notes.not_dead) {
    handed.push_back(JsonObject()
                         .text("kind", "not-dead")
                         .number("state", notes.state)
                         .text("text", not_dead_note(notes.state)));
  }
  if (notes.locus_cleared) {
    handed.push_back(JsonObject().text("kind", "locus-cleared").text("text", LOCUS_NOTE));
  }
  const std::string json = JsonObject()
                               .boolean("revived", !notes.not_dead || notes.locus_cleared)
                               .objects("notes", handed)
                               .str();
  hand_creature_to_page(json.data(), json.size());
}

/// Hands the page the failure `error`, whose report gives `text`.
void hand_failure(const RunError& error, std::string_view text) {
  const std::string json = JsonObject()
                               .text("kind", failure_kind(error))
                               .number("code", error.os_error())
                               .text("text", text)
                               .str();
  hand_failure_to_page(json.data(), json.size());
}

void hand_summary(const CreatureSummary& summary) {
  std::optional<JsonObject> photo;
  if (summary.photo) {
    photo = JsonObject().number("width", summary.photo->width).number("height", summary.photo->height);
  }
  const std::string json = JsonObject()
                               .boolean("hasInformation", summary.has_information)
                               .cp1252_text("name", summary.name)
                               .cp1252_text("world", summary.world)
                               .number("genus", summary.genus)
                               .number("gender", summary.gender)
                               .number("lifeStage", summary.life_stage)
                               .number("exportedAt", summary.exported_at)
                               .number("recordLifeStage", summary.record_life_stage)
                               .boolean("oldAge", summary.died_of_old_age())
                               .object("photo", photo)
                               .str();
  const Bytes* pixels = summary.photo ? &summary.photo->pixels : nullptr;
  hand_summary_to_page(json.data(), json.size(), pixels ? pixels->data() : nullptr,
                       pixels ? pixels->size() : 0);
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
          [](ByteView bytes) {
            hand_error_to_page(bytes.data(), bytes.size());
            return 0;
          },
  };
  // A page has no threads to spare: the module is built without them.
  RunOptions options{.threads = 1, .on_notes = hand_creature};

  prepare_process(options);
  Status result;
  try {
    result = run_filter(streams, options);
  } catch (const std::exception& thrown) {
    // Nothing the run does throws but a bug: the page shows it as such.
    throw_in_page(thrown.what());
  }
  // The report also goes to the page as the failure's text, as much of it
  // as the page keeps of standard error.
  std::string report;
  const auto shown = static_cast<std::size_t>(shown_error_bytes());
  ProcessStreams reporting = streams;
  reporting.write_error = [&](ByteView bytes) {
    hand_error_to_page(bytes.data(), bytes.size());
    report.append(reinterpret_cast<const char*>(bytes.data()),
                  std::min(bytes.size(), shown - report.size()));
    return 0;
  };
  const int exit_code = finish_run(reporting, result);
  if (!result.has_value()) {
    const RunError& error = result.error();
    // The text the report gives after its prefix, without its line end.
    const std::string_view prefix = error.is_fatal() ? FATAL_PREFIX : REPORT_PREFIX;
    std::string_view text(report);
    if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    if (text.ends_with('\n')) text.remove_suffix(1);
    hand_failure(error, text);
  }
  return exit_code;
}
