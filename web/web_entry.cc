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
#include "main/resurrection.h"
#include "main/stream_io.h"
#include "main/run_outcome.h"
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
// Module.takeVerdict gets, once the run is over, what it came to for the
// player: "revived", "nothing-to-revive" or "failed".
EM_JS(void, hand_verdict_to_page, (const char* verdict), {
  Module.takeVerdict(UTF8ToString(verdict));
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
  if (notes.old_age) {
    handed.push_back(JsonObject()
                         .text("kind", "old-age")
                         .number("lifeStage", notes.life_stage)
                         .text("text", OLD_AGE_NOTE));
  }
  const std::string json = JsonObject()
                               .boolean("revived", notes.revived())
                               .boolean("oldAge", notes.old_age)
                               .objects("notes", handed)
                               .str();
  hand_creature_to_page(json.data(), json.size());
}

/// The block that a file cut short ends inside, for the page.
JsonObject cut_short_json(const CutShortBlock& block) {
  // Up to the first NUL, as the report quotes them.
  const auto field = [](const auto& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return utf8_from_cp1252(std::string(bytes.begin(), end));
  };
  return JsonObject()
      .number("place", block.place)
      .text("type", field(block.block_type))
      .text("name", field(block.name))
      .number("missing", block.missing)
      .boolean("missingIsExact", block.missing_is_exact);
}

/// Hands the page the failure `error`, whose message is `message`.
void hand_failure(const RunError& error, std::string_view message) {
  std::optional<JsonObject> block;
  if (error.failure() == Failure::CutShortFile) block = cut_short_json(error.cut_short());
  const std::string json = JsonObject()
                               .text("kind", failure_kind(error))
                               .number("code", error.os_error_code())
                               .text("text", message)
                               .object("block", block)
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
    Bytes file(static_cast<std::size_t>(size));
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
  std::vector<CreatureNotes> creatures;
  RunOptions options{.threads = 1,
                     .memory_budget = memory_budget(),
                     .on_notes = [&creatures](const CreatureNotes& notes) {
                       hand_creature(notes);
                       creatures.push_back(notes);
                     }};

  Status result = RunError(Failure::OutOfMemory);
  try {
    if (prepare_process()) result = run_filter(streams, options);
  } catch (const std::exception& thrown) {
    // Nothing the run does throws but a bug: the page shows it as such.
    throw_in_page(thrown.what());
  }
  const int exit_code = finish_run(streams, result);
  if (!result.has_value()) {
    // The page is also handed the report's message, as much of it as the
    // page keeps of standard error.
    std::string message;
    const auto shown = static_cast<std::size_t>(shown_error_bytes());
    BufferedOutput collected([&](ByteView bytes) {
      message.append(reinterpret_cast<const char*>(bytes.data()),
                     std::min(bytes.size(), shown - message.size()));
      return 0;
    });
    write_message(collected, result.error());
    (void)collected.flush();
    hand_failure(result.error(), message);
  }
  const Verdict verdict = verdict_of(result, creatures);
  hand_verdict_to_page(verdict == Verdict::Revived           ? "revived"
                       : verdict == Verdict::NothingToRevive ? "nothing-to-revive"
                                                             : "failed");
  return exit_code;
}
