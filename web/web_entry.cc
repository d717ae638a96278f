// The web page's way into the filter: one run over a file the page holds,
// its standard output and standard error, its notes and its failure handed
// to the page's JavaScript as values; beside the run, what the file says
// about its creature; and for the page's own instance, the rules it shares
// with pray-revive: the names of revived files, sizes in words, and the
// plan of its workers. The values are made by src/page and src/main/run_plan.h;
// this file only hands them over.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "main/filter_driver.h"
#include "main/process_setup.h"
#include "main/resurrection.h"
#include "main/stream_io.h"
#include "main/run_outcome.h"
#include "main/run_plan.h"
#include "page/catalog.h"
#include "page/creature_summary.h"
#include "page/file_names.h"
#include "page/file_sizes.h"
#include "page/json_object.h"
#include "page/page_report.h"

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

void hand_creature(const CreatureNotes& notes) {
  const std::string json = creature_json(notes);
  hand_creature_to_page(json.data(), json.size());
}

/// The text a function below last returned: the page copies it before its
/// next call.
std::string returned;

const char* returning(std::string text) {
  returned = std::move(text);
  return returned.c_str();
}

void hand_summary(const CreatureSummary& summary) {
  const std::string json = summary_json(summary);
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
  std::vector<CreatureNotes> creatures;
  const RunOptions options = process_run_options([&creatures](const CreatureNotes& notes) {
    hand_creature(notes);
    creatures.push_back(notes);
  });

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
    const std::string json =
        failure_json(result.error(), static_cast<std::size_t>(shown_error_bytes()));
    hand_failure_to_page(json.data(), json.size());
  }
  hand_verdict_to_page(verdict_name(verdict_of(result, creatures)));
  return exit_code;
}

/// A new set of the names a choice of files takes (TakenNames), among the
/// page's downloads or in its .zip; the page deletes it once every file of
/// the choice has its name.
extern "C" EMSCRIPTEN_KEEPALIVE TakenNames* new_taken_names() { return new TakenNames; }

extern "C" EMSCRIPTEN_KEEPALIVE void delete_taken_names(TakenNames* names) { delete names; }

extern "C" EMSCRIPTEN_KEEPALIVE void take_name(TakenNames* names, const char* name) {
  names->take(name);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* take_revived_name(TakenNames* names, const char* path) {
  return returning(names->take_revived(path));
}

/// `bytes` in words (size_in_words) in the language of the catalog whose
/// code is `language`, English where there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* size_words(double bytes, const char* language) {
  const std::array<std::string, 1> languages = {language};
  return returning(size_in_words(static_cast<std::uint64_t>(bytes), catalog_for(languages)));
}

/// The page's plan (plan_page) as JSON: its "workers" and its
/// "memoryBudget".
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_plan(double cores, double device_gib) {
  const PagePlan plan = plan_page(static_cast<std::size_t>(cores), device_gib);
  return returning(
      JsonObject().number("workers", plan.workers).number("memoryBudget", plan.memory_budget).str());
}

extern "C" EMSCRIPTEN_KEEPALIVE double file_cost(double size) {
  return static_cast<double>(page_file_cost(static_cast<std::uint64_t>(size)));
}

/// Whether a file of `cost` (file_cost) may start while the files being
/// revived hold `held` within `budget` (fits_in_budget).
extern "C" EMSCRIPTEN_KEEPALIVE bool file_fits(double held, double cost, double budget) {
  return fits_in_budget(static_cast<std::uint64_t>(held), static_cast<std::uint64_t>(cost),
                        static_cast<std::uint64_t>(budget));
}
