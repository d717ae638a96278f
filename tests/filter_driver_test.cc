// The run over streams in memory: what it checks before it reads, and the
// notes it hands to its caller.
#include "main/filter_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"
#include "main/run_outcome.h"

namespace {

TEST(RunFilter, RefusesTerminalsAndTheSameFileBeforeReading) {
  const Bytes example = pray_file({creature_block("dead")});
  const struct {
    const char* streams;
    bool input_is_terminal;
    bool output_is_terminal;
    bool input_is_output;
    std::string message;
  } cases[] = {
      {"input and output one file", false, false, true, expected::SAME_FILE},
      {"input a terminal as well", true, false, true, expected::INPUT_IS_TERMINAL},
      {"output a terminal as well", false, true, true, expected::OUTPUT_IS_TERMINAL},
  };
  for (const auto& test : cases) {
    bool read = false;
    const MemoryRun run = run_in_memory(example, [&](ProcessStreams& streams) {
      streams.input_is_terminal = [&] { return test.input_is_terminal; };
      streams.output_is_terminal = [&] { return test.output_is_terminal; };
      streams.input_is_output = [&] { return test.input_is_output; };
      const auto read_input = streams.read_input;
      streams.read_input = [&read, read_input](Bytes& input) {
        read = true;
        return read_input(input);
      };
      return finish_run(streams, run_filter(streams, {}));
    });
    EXPECT_EQ(run.exit_code, 1) << test.streams;
    EXPECT_EQ(run.err, expected::error_report(test.message)) << test.streams;
    EXPECT_TRUE(run.out.empty()) << test.streams;
    EXPECT_FALSE(read) << test.streams;
  }
}

TEST(RunFilter, HandsOverTheNotesOfEachCreatureInFileOrder) {
  const Bytes file = pray_file({
      creature_block("dead"),
      plain_block("GLST", "history", bytes_of("kept")),
      creature_block("alive", {.state = 1, .locus_bits = 0}),
      creature_block("quiet", {.state = 5, .locus_bits = 0}),
      creature_block("both", {.state = 7, .locus_bits = float_bits(2.0F)}),
      creature_block("large", {.state = 3, .locus_bits = 0, .bytes_before = 300000}),
  });
  const struct Told {
    bool not_dead;
    std::uint16_t state;
    bool locus_cleared;
    bool operator==(const Told&) const = default;
  } want[] = {{false, 5, true}, {true, 1, false}, {true, 7, true}, {true, 3, false}};
  // The quiet creature has no notes to hand over.
  const std::string err = expected::LOCUS_NOTE + expected::not_dead_note(1) +
                          expected::not_dead_note(7) + expected::LOCUS_NOTE +
                          expected::not_dead_note(3);
  for (const std::size_t threads : {std::size_t{1}, SEVERAL_THREADS}) {
    std::vector<Told> told;
    const RunOptions options{.threads = threads, .on_notes = [&](const CreatureNotes& notes) {
                               told.push_back({notes.not_dead, notes.state, notes.locus_cleared});
                             }};
    const MemoryRun run = run_filter_in_memory(file, options);
    EXPECT_EQ(run.exit_code, 0) << threads;
    EXPECT_EQ(run.err, err) << threads;
    EXPECT_EQ(told, std::vector<Told>(std::begin(want), std::end(want))) << threads;
  }
}

}  // namespace
