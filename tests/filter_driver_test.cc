// The run over streams in memory: what it checks before it reads, and the
// notes it hands to its caller.
#include "main/filter_driver.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "parsers/pray_file.h"

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"
#include "main/run_outcome.h"

namespace {

// Each case sets all three stream checks, so the table also fixes their precedence: a terminal at
// either end is reported even when input and output are the same file as well. The same-file cases
// are read first, because the input's being empty or not decides between the two messages.
TEST(RunFilter, RefusesTerminalsBeforeReadingAndTheSameFileBeforeWriting) {
  const Bytes example = pray_file({creature_block("dead")});
  const struct {
    const char* streams;
    bool input_is_terminal;
    bool output_is_terminal;
    bool input_is_output;
    // Whether the run must have called read_input by the time it is refused.
    bool reads;
    /// What the input holds: the shell has emptied it for ">".
    Bytes input;
    std::string message;
  } cases[] = {
      {"one file, appended to", false, false, true, true, example, expected::SAME_FILE},
      {"one file, emptied", false, false, true, true, {}, expected::SAME_FILE_EMPTIED},
      {"input a terminal as well", true, false, true, false, example, expected::INPUT_IS_TERMINAL},
      {"output a terminal as well", false, true, true, false, example, expected::OUTPUT_IS_TERMINAL},
  };
  for (const auto& test : cases) {
    bool read = false;
    const MemoryRun run = run_in_memory(test.input, [&](ProcessStreams& streams) {
      streams.input_is_terminal = [&] { return test.input_is_terminal; };
      streams.output_is_terminal = [&] { return test.output_is_terminal; };
      streams.input_is_output = [&] { return test.input_is_output; };
      // The memory reader is copied out before it is replaced: a wrapper that called
      // streams.read_input would call itself without end.
      const auto read_input = streams.read_input;
      streams.read_input = [&read, read_input](Bytes& input, std::uint64_t limit) {
        read = true;
        return read_input(input, limit);
      };
      return finish_run(streams, run_filter(streams, {}));
    });
    EXPECT_EQ(run.exit_code, 1) << test.streams;
    // The whole of standard error is compared, so a second report or a stray note would fail the
    // case too.
    EXPECT_EQ(run.err, expected::error_report(test.message)) << test.streams;
    EXPECT_TRUE(run.out.empty()) << test.streams;
    EXPECT_EQ(read, test.reads) << test.streams;
  }
}

// The refusal has to win over everything else: no output appears even when whole blocks stand
// before the short one, and a damaged block ahead of it does not turn the run into a decoding
// failure.
TEST(RunFilter, RefusesAFileThatEndsInsideABlockBeforeDecodingAny) {
  const Bytes glst = plain_block("GLST", "history", bytes_of("kept"));
  // The quotes in the name show the report's escaping: each comes out as \x22, so that the name
  // cannot seem to end early inside its own quotes.
  Bytes data_short = plain_block("PHOT", "photo \"1\"", bytes_of("0123456789"));
  // Of the 10 data bytes 4 are left, hence the 6 that the report must count as missing.
  data_short.resize(data_short.size() - 6);
  // A header takes 144 bytes, so cutting it at 100 leaves 44 missing. The type and name lie within
  // what is left, and the report can still quote them.
  const Bytes header_short(glst.begin(), glst.begin() + 100);
  Bytes damaged = compressed_block("GENE", "genome", bytes_of("genes"));
  damaged.back() ^= 0x55;
  // Eleven whole blocks put the short one twelfth, where the ordinal must be "12th" although 12
  // ends in 2.
  std::vector<Bytes> eleven(11, glst);
  eleven.push_back(header_short);
  Bytes size_past_any_file = raw_block("GENE", "g", {}, 0, 1);
  // The block holds no data, so the full 4294967295 bytes are missing. Adding the 144 bytes of
  // header in 32 bits would wrap round to 143 and make the block seem to fit.
  write_u32_le(size_past_any_file, STORED_SIZE_OFFSET, 0xFFFFFFFF);
  const struct {
    const char* file;
    Bytes input;
    /// The message, or "" where the run succeeds.
    std::string message;
  } cases[] = {
      {"a header cut short", pray_file({header_short}),
       expected::cut_short("1st", "GLST", "history", 44)},
      {"data past the end", pray_file({data_short}),
       expected::cut_short("1st", "PHOT", "photo \\x221\\x22", 6)},
      {"a later block cut short", pray_file({glst, creature_block("dead"), data_short}),
       expected::cut_short("3rd", "PHOT", "photo \\x221\\x22", 6)},
      {"the twelfth block cut short", pray_file(eleven),
       expected::cut_short("12th", "GLST", "history", 44)},
      {"a cut-short block after a damaged one", pray_file({damaged, data_short}),
       expected::cut_short("2nd", "PHOT", "photo \\x221\\x22", 6)},
      {"a stored size past any file", pray_file({size_past_any_file}),
       expected::cut_short("1st", "GENE", "g", 4294967295)},
      {"PRAY alone", bytes_of("PRAY"), ""},
      {"a block that ends at the end of the file", pray_file({glst}), ""},
  };
  for (const auto& test : cases) {
    const MemoryRun run = run_filter_in_memory(test.input);
    if (test.message.empty()) {
      EXPECT_EQ(run.exit_code, 0) << test.file;
      EXPECT_EQ(run.err, "") << test.file;
      continue;
    }
    EXPECT_EQ(run.exit_code, 1) << test.file;
    EXPECT_EQ(run.err, expected::error_report(test.message)) << test.file;
    EXPECT_TRUE(run.out.empty()) << test.file;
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
  // The notes as the callback gets them. The state is the one found in the file, so a revived
  // creature still shows 5. The history block has no entry, as only creatures are handed over.
  const struct Told {
    bool not_dead;
    std::uint16_t state;
    bool locus_cleared;
    bool operator==(const Told&) const = default;
  } want[] = {{false, 5, true}, {true, 1, false}, {false, 5, false}, {true, 7, true},
              {true, 3, false}};
  // The quiet creature has no notes to write, yet is handed over: it was
  // revived.
  const std::string err = expected::LOCUS_NOTE + expected::not_dead_note(1) +
                          expected::not_dead_note(7) + expected::LOCUS_NOTE +
                          expected::not_dead_note(3);
  // With several threads a later creature may be finished first; the order of the notes must be
  // the same as with one.
  for (const std::size_t threads : {std::size_t{1}, SEVERAL_THREADS}) {
    std::vector<Told> told;
    // The callback appends to told without a lock, so this test relies on run_filter not calling
    // it from two threads at once.
    const RunOptions options{.threads = threads, .on_notes = [&](const CreatureNotes& notes) {
                               told.push_back({notes.not_dead, notes.state, notes.locus_cleared});
                             }};
    const MemoryRun run = run_filter_in_memory(file, options);
    EXPECT_EQ(run.exit_code, 0) << threads;
    EXPECT_EQ(run.err, err) << threads;
    EXPECT_EQ(told, std::vector<Told>(std::begin(want), std::end(want))) << threads;
  }
}

TEST(RunFilter, WarnsOfOldAgeAfterTheOtherNotesWhetherDeadOrNot) {
  // The stage is a signed number: read as unsigned, -1 would become 4294967295 and bring the
  // old-age note on.
  constexpr std::int32_t STAGES[] = {6, 7, 8, -1, std::numeric_limits<std::int32_t>::max()};
  for (const std::int32_t stage : STAGES) {
    for (const std::uint16_t state : {DEAD_STATE, REVIVED_STATE}) {
      const std::string label = std::to_string(stage) + ", state " + std::to_string(state);
      // The first creature adds just its own not-dead note, which shows that the notes are grouped
      // by creature and that the warning belongs to the second.
      const Bytes file = pray_file({creature_block("first", {.state = 1, .locus_bits = 0}),
                                    creature_block("second", {.state = state, .life_stage = stage})});
      const MemoryRun run = run_filter_in_memory(file);
      std::string err = expected::not_dead_note(1);
      if (state != DEAD_STATE) err += expected::not_dead_note(state);
      // The second creature keeps the fixture's default locus, which is set, so this note is due
      // in every case and the old-age note must follow it.
      err += expected::LOCUS_NOTE;
      if (stage >= OLD_AGE_LIFE_STAGE) err += expected::OLD_AGE_NOTE;
      EXPECT_EQ(run.exit_code, 0) << label;
      EXPECT_EQ(run.err, err) << label;
    }
  }
}

TEST(RunFilter, ABlockPastItsThreadsShareIsDoneAgainAloneWithinTheWholeRoom) {
  // Each block decodes to 60 KiB but its size field claims 1 byte, so that
  // all four fit the work budget side by side and four threads run, each
  // with a quarter of the room: every block runs out of its share, and only
  // done again alone, within the whole room, does it fit.
  constexpr std::size_t DECODED = std::size_t{60} * 1024;
  // A quarter of the room is 25 KiB, too little for a block of 60 KiB. Two blocks at once would
  // need 120 KiB, so only one at a time fits in the 100.
  constexpr std::uint64_t ROOM = std::uint64_t{100} * 1024;
  const Bytes stream = zlib_stream(Bytes(DECODED, 0));
  const Bytes input = pray_file(std::vector<Bytes>(4, raw_block("PHOT", "p", stream, 1, 1)));
  // Twice the input's size is counted as held apart from decoding; what the budget has beyond that
  // is the room.
  const std::uint64_t budget = std::uint64_t{input.size()} * 2 + ROOM;
  const MemoryRun unlimited = run_filter_in_memory(input, {.threads = 1, .on_notes = {}});
  // The output of this run is the yardstick for the shared one, so the test stops here if it
  // failed.
  ASSERT_EQ(unlimited.exit_code, 0);
  const MemoryRun shared = run_filter_in_memory(
      input, {.threads = 4, .memory_budget = budget, .on_notes = {}});
  EXPECT_EQ(shared.exit_code, 0) << shared.err;
  EXPECT_EQ(shared.out, unlimited.out);
  // Past the whole room it is out of memory, however it is done.
  const MemoryRun past = run_filter_in_memory(
      input, {.threads = 4, .memory_budget = budget - ROOM + DECODED - 1, .on_notes = {}});
  EXPECT_EQ(past.err, expected::error_report(expected::OUT_OF_MEMORY));
}

}  // namespace
