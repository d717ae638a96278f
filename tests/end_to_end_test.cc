// Runs the built executable over real pipes, files and closed streams.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"
#include "main/resurrection.h"
#include "main/stream_io.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"
#include "process_runner.h"

namespace {

#ifndef _WIN32
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PRAY_RESURRECT_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PRAY_RESURRECT_SHADOW_MEMORY 1
#endif
#endif

/// The shadow memory of AddressSanitizer and ThreadSanitizer fits neither
/// under an address-space limit nor in a small control group.
#ifdef PRAY_RESURRECT_SHADOW_MEMORY
constexpr bool MEMORY_CAN_BE_LIMITED = false;
#else
constexpr bool MEMORY_CAN_BE_LIMITED = true;
#endif
/// Why a test under a memory limit does not run in such a build.
constexpr const char* NO_LIMIT_UNDER_SANITIZERS =
    "the sanitizers' shadow memory fits under no address-space limit or small control group; "
    "the release build runs it";
#endif

/// Runs the executable under test.
Outcome run(const Launch& launch) { return run_process(PRAY_RESURRECT_EXECUTABLE, launch); }

/// The contents of a file.
Bytes read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The blocks of a PRAY file, which must hold complete blocks only.
PrayFile blocks_of(const Bytes& file) {
  Expected<PrayParse, FormatError> parsed = parse_pray_file(file);
  EXPECT_TRUE(parsed.has_value());
  if (!parsed.has_value()) return {};
  EXPECT_EQ(parsed.value().rest_start, file.size()) << "output holds complete blocks only";
  return std::move(parsed.value().file);
}

/// Payload index of the LifeFaculty window.
std::size_t record_window(const Bytes& payload) {
  const auto found = std::search(payload.begin(), payload.end(),
                                        LIFE_FACULTY_SIGNATURE.begin(),
                                        LIFE_FACULTY_SIGNATURE.end());
  return static_cast<std::size_t>(found - payload.begin()) + LIFE_FACULTY_SIGNATURE.size();
}

/// The writer's form of a block, as the filter should put it out.
Bytes written_form(const Bytes& block) {
  const PrayFile parsed = blocks_of(concat({bytes_of("PRAY"), block}));
  return parsed.size() == 1 ? write_pray_block(parsed[0]).value() : Bytes{};
}

using expected::error_report;
using expected::LOCUS_NOTE;
using expected::UNDECODABLE_REPORT;

#ifdef _WIN32
/// Win32's ERROR_NO_DATA: a write to a pipe whose reader has gone.
constexpr int PIPE_BEING_CLOSED = 232;
/// Win32's ERROR_ACCESS_DENIED: a handle used in the direction it was not
/// opened for.
constexpr int ACCESS_DENIED = 5;
/// The report when the reader of standard output has gone.
const std::string READER_GONE_REPORT = error_report(describe_os_error(PIPE_BEING_CLOSED));
/// The report when a standard stream is open only for the other direction.
const std::string WRONG_WAY_REPORT = error_report(describe_os_error(ACCESS_DENIED));
#else
/// The report when the reader of standard output has gone.
const std::string READER_GONE_REPORT = error_report("Broken pipe (os error 32)");
/// The report when a standard stream is open only for the other direction.
const std::string WRONG_WAY_REPORT = error_report("Bad file descriptor (os error 9)");
#endif

/// One run of the executable and how it must end.
struct RunCase {
  const char* name;
  Launch launch;
  int exit_code;
  std::string err;
  /// What standard output must hold; none where the test checks it otherwise.
  std::optional<Bytes> out = std::nullopt;
};

/// Runs every case, with `threads` threads where it is not 0, and expects
/// its exit code, standard error and output; returns the outcomes, in
/// order, for further checks.
std::vector<Outcome> expect_outcomes(std::span<const RunCase> cases, std::size_t threads = 0) {
  std::vector<Outcome> outcomes;
  for (const RunCase& test : cases) {
    Launch launch = test.launch;
    if (threads != 0) launch.threads = threads;
    Outcome outcome = run(launch);
    EXPECT_EQ(outcome.exit_code, test.exit_code) << test.name;
    EXPECT_EQ(outcome.err, test.err) << test.name;
    if (test.out) {
      EXPECT_EQ(outcome.out, *test.out) << test.name;
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

TEST(EndToEnd, RevivesTheShippedExampleAndChangesNothingElse) {
  const Bytes input = read_file(PRAY_RESURRECT_EXAMPLE);
  ASSERT_FALSE(input.empty());
  const Outcome outcome = run({.input = input});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, LOCUS_NOTE);

  const PrayFile before = blocks_of(input);
  const PrayFile after = blocks_of(outcome.out);
  ASSERT_EQ(after.size(), before.size());
  int creatures = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].block_type, before[i].block_type);
    EXPECT_EQ(after[i].name, before[i].name);
    if (before[i].block_type != CREATURE_BLOCK_TYPE) {
      EXPECT_EQ(after[i].data, before[i].data);
      continue;
    }
    ++creatures;
    const Bytes dead = payload_of(before[i].data);
    const std::size_t window = record_window(dead);
    EXPECT_EQ(read_u16_le(dead, window + STATE_OFFSET), DEAD_STATE);
    EXPECT_EQ(payload_of(after[i].data), with_record_fields(dead, window, REVIVED_STATE, 0));
  }
  EXPECT_EQ(creatures, 1);

  // Every block comes out in the writer's form: compressed, sizes recomputed.
  std::size_t position = PRAY_MAGIC.size();
  for (const PrayBlock& block : after) {
    const ByteView header = ByteView(outcome.out).subspan(position, BLOCK_HEADER_SIZE);
    EXPECT_EQ(read_u32_le(header, DATA_SIZE_OFFSET), block.data.size());
    EXPECT_EQ(read_u32_le(header, FLAGS_OFFSET), FLAG_COMPRESSED);
    position += BLOCK_HEADER_SIZE + read_u32_le(header, STORED_SIZE_OFFSET);
  }
}

TEST(EndToEnd, EndsEveryRunWithTheRightReport) {
  const Bytes glst = plain_block("GLST", "history", bytes_of("kept"));
  const Bytes alive = creature_block("alive", {.state = 1, .locus_bits = 0});
  const Bytes dead = creature_block("dead");
  const Bytes no_record = compressed_block("CREA", "empty", creature_archive(Bytes(500, 7)));
  const Bytes bad_archive = compressed_block("CREA", "bad", bytes_of("Creatures Evolution"));
  Bytes undecodable_payload = creature_archive(creature_payload());
  undecodable_payload.resize(100);
  const Bytes broken_block = raw_block("GENE", "broken", bytes_of("not zlib"), 8, 1);
  const std::string alive_note = expected::not_dead_note(1);
  const std::string tag = expected::ERROR_PREFIX + expected::TAG_FAILURE;

  const RunCase cases[] = {
      {"empty input", {}, 1, tag + "[]\n", Bytes{}},
      {"two bytes", {.input = bytes_of("AB")}, 1, tag + "[\n    65,\n    66,\n]\n", Bytes{}},
      {"prefix of the magic", {.input = bytes_of("PR")}, 1, tag + "[\n    80,\n    82,\n]\n",
       Bytes{}},
      {"lower-case magic", {.input = bytes_of("pray")}, 1,
       tag + "[\n    112,\n    114,\n    97,\n    121,\n]\n", Bytes{}},
      {"magic alone", {.input = bytes_of("PRAY")}, 0, "", bytes_of("PRAY")},
      {"incomplete header", {.input = concat({bytes_of("PRAY"), Bytes(143, 'x')})}, 1,
       error_report(expected::cut_short("1st", "xxxx", std::string(128, 'x'), 2021161081)),
       Bytes{}},
      {"no creature blocks", {.input = pray_file({glst, glst})}, 0, "",
       concat({bytes_of("PRAY"), written_form(glst), written_form(glst)})},
      {"lower-case crea is not a creature",
       {.input = pray_file({plain_block("crea", "x", bytes_of("not an archive"))})}, 0, "",
       concat({bytes_of("PRAY"),
               written_form(plain_block("crea", "x", bytes_of("not an archive")))})},
      {"trailing bytes after the last block",
       {.input = concat({pray_file({glst}), bytes_of("tail")})}, 1,
       error_report(expected::cut_short("2nd", "tail", "", 140)), Bytes{}},
      // Where no output is given, FailureKeepsEveryEarlierBlockComplete and
      // the property checks look at it block by block.
      {"missing record after revived blocks", {.input = pray_file({glst, alive, no_record, glst})},
       1, alive_note + error_report(expected::MISSING_RECORD)},
      {"creature data without the archive header", {.input = pray_file({bad_archive})}, 1,
       tag + "[\n    67,\n    114,\n    101,\n    97,\n    116,\n    117,\n"
             "    114,\n    101,\n    115,\n    32,\n    69,\n    118,\n    111,\n    108,\n"
             "    117,\n    116,\n    105,\n    111,\n    110,\n]\n",
       bytes_of("PRAY")},
      {"undecodable block anywhere stops before any output",
       {.input = pray_file({glst, dead, broken_block})}, 101, UNDECODABLE_REPORT, Bytes{}},
      {"undecodable creature payload keeps earlier blocks",
       {.input = pray_file({glst, alive, compressed_block("CREA", "cut", undecodable_payload)})},
       101, alive_note + UNDECODABLE_REPORT},
      {"two creatures, notes in file order", {.input = pray_file({alive, dead})}, 0,
       alive_note + LOCUS_NOTE},
  };
  expect_outcomes(cases);
}

TEST(EndToEnd, FailureKeepsEveryEarlierBlockComplete) {
  const Bytes glst = plain_block("GLST", "history", bytes_of("kept"));
  const Bytes alive = creature_block("alive", {.state = 1, .locus_bits = 0});
  const Bytes no_record = compressed_block("CREA", "empty", creature_archive(Bytes(500, 7)));
  Bytes cut_payload = creature_archive(creature_payload());
  cut_payload.resize(100);

  for (const Bytes& failing : {no_record, compressed_block("CREA", "cut", cut_payload)}) {
    const Outcome outcome = run({.input = pray_file({glst, alive, failing, glst})});
    EXPECT_NE(outcome.exit_code, 0);
    const PrayFile written = blocks_of(outcome.out);
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[0].data, bytes_of("kept"));
    EXPECT_EQ(payload_of(written[1].data), creature_payload({.state = 1, .locus_bits = 0}));
  }
}

TEST(EndToEnd, EveryThreadCountWritesTheSameAndReportsTheFirstFailingBlock) {
  const Bytes photo = compressed_block("PHOT", "photo", Bytes(std::size_t{1} << 20, 3));
  const Bytes history = plain_block("GLST", "history", random_bytes(70000));
  const Bytes dead = creature_block("dead");
  const Bytes alive = creature_block("alive", {.state = 2, .locus_bits = 0});
  const Bytes no_record = compressed_block("CREA", "empty", creature_archive(Bytes(5000, 7)));
  Bytes damaged_payload = creature_archive(creature_payload({.bytes_before = 90000}));
  damaged_payload[ARCHIVE_HEADER.size() + 40] ^= 0xFF;
  const Bytes damaged_creature = compressed_block("CREA", "damaged", damaged_payload);
  Bytes damaged_stream = zlib_stream(random_bytes(50000));
  damaged_stream.back() ^= 1;
  const Bytes damaged_block = raw_block("PHOT", "bad", damaged_stream, 50000, 1);
  const std::string alive_note = expected::not_dead_note(2);

  const RunCase cases[] = {
      {"many blocks, several creatures",
       {.input = pray_file({photo, dead, history, alive, photo, dead, photo})},
       0, LOCUS_NOTE + alive_note + LOCUS_NOTE},
      {"two failing creatures: the first is reported after the blocks before it",
       {.input = pray_file({photo, alive, history, no_record, photo, damaged_creature, dead})},
       1, alive_note + expected::error_report(expected::MISSING_RECORD)},
      {"a damaged payload stream stops the run at its turn",
       {.input = pray_file({photo, dead, damaged_creature, photo, no_record})},
       101, LOCUS_NOTE + UNDECODABLE_REPORT},
      {"a damaged block anywhere stops the run before any output",
       {.input = pray_file({photo, no_record, history, photo, damaged_block, photo})},
       101, UNDECODABLE_REPORT, Bytes{}},
  };
  const std::vector<Outcome> alone = expect_outcomes(cases, 1);
  EXPECT_EQ(blocks_of(alone[1].out).size(), 3U);
  EXPECT_EQ(blocks_of(alone[2].out).size(), 2U);
  for (const std::size_t threads : std::initializer_list<std::size_t>{2, 8}) {
    const std::vector<Outcome> outcomes = expect_outcomes(cases, threads);
    for (std::size_t i = 0; i < alone.size(); ++i) {
      EXPECT_EQ(outcomes[i].out, alone[i].out) << cases[i].name << ", " << threads << " threads";
    }
  }
}

TEST(EndToEnd, CommandLineArgumentsChangeNothing) {
  const Bytes input = read_file(PRAY_RESURRECT_EXAMPLE);
  const Outcome plain = run({.input = input});
  const Outcome with_arguments =
      run({.input = input, .arguments = {"--help", "-o", "out.pray", ""}});
  EXPECT_EQ(with_arguments.exit_code, plain.exit_code);
  EXPECT_EQ(with_arguments.out, plain.out);
  EXPECT_EQ(with_arguments.err, plain.err);
}

/// `size` bytes of what text-mode streams change: CR, LF, CR LF, LF CR and
/// 0x1A, at which Windows' text-mode reading stops, among other bytes.
Bytes text_mode_bait(std::size_t size) {
  constexpr std::uint8_t CR = '\r';
  constexpr std::uint8_t LF = '\n';
  constexpr std::uint8_t END_OF_FILE_MARK = 0x1A;
  const std::uint8_t pattern[] = {CR, LF, END_OF_FILE_MARK, LF, CR, CR, CR, LF, 0x00, 0xFF};
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = i % 11 == 10 ? static_cast<std::uint8_t>(i) : pattern[i % 11];
  }
  return out;
}

TEST(EndToEnd, KeepsEveryByteThatTextModeWouldChange) {
  const std::string name = "\r\n\x1a name\r\n\x1a\n\r";
  const Bytes bait = text_mode_bait(300000);
  // A creature made of the same bytes: around the record, inside it, and in
  // both fields (state 0x0A0D, locus bits 0x1A0D0A1A).
  Bytes alive_payload = concat({text_mode_bait(1000),
                                Bytes(LIFE_FACULTY_SIGNATURE.begin(), LIFE_FACULTY_SIGNATURE.end()),
                                text_mode_bait(LIFE_FACULTY_WINDOW_SIZE + 500)});
  const std::size_t window = 1000 + LIFE_FACULTY_SIGNATURE.size();
  alive_payload = with_record_fields(alive_payload, window, 0x0A0D, 0x1A0D0A1A);
  const Bytes dead_payload = with_record_fields(alive_payload, window, DEAD_STATE, 0x0A1A0D0A);
  const Bytes alive = compressed_block("CREA", name, creature_archive(alive_payload));
  const Bytes dead = compressed_block("CREA", name, creature_archive(dead_payload));
  // The block the filter should write for a creature with `payload`.
  const auto revived = [&](const Bytes& payload, std::uint16_t state) {
    return written_form(compressed_block(
        "CREA", name, encode_archive(with_record_fields(payload, window, state, 0)).value()));
  };
  const Bytes plain = plain_block("PHOT", name, bait);
  const Bytes compressed = compressed_block("GENE", name, bait);
  const Bytes end_mark_first = plain_block("\x1a\r\n\r", "\x1a", bytes_of("\x1a\r\n"));

  const RunCase cases[] = {
      {"plain and compressed blocks, then creatures",
       {.input = pray_file({plain, compressed, alive, dead})}, 0,
       expected::not_dead_note(0x0A0D) + LOCUS_NOTE + expected::OLD_AGE_NOTE + LOCUS_NOTE +
           expected::OLD_AGE_NOTE,
       concat({bytes_of("PRAY"), written_form(plain), written_form(compressed),
               revived(alive_payload, 0x0A0D), revived(dead_payload, REVIVED_STATE)})},
      {"0x1A right after the magic", {.input = pray_file({end_mark_first})}, 0, "",
       concat({bytes_of("PRAY"), written_form(end_mark_first)})},
      {"report on bytes past CR LF and 0x1A", {.input = bytes_of("PR\r\n\x1a\x1a""AY")}, 1,
       expected::ERROR_PREFIX + expected::TAG_FAILURE +
           "[\n    80,\n    82,\n    13,\n    10,\n    26,\n    26,\n    65,\n    89,\n]\n",
       Bytes{}},
  };
  expect_outcomes(cases);
}

/// A block larger than the output buffer, written straight through, with a
/// creature after it that must never be reached.
Bytes large_block_first() {
  return pray_file(
      {plain_block("PHOT", "large", Bytes(200000, 0x1A)), creature_block("never reached")});
}

TEST(EndToEnd, StreamFailuresAreReported) {
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  const Bytes large_first = large_block_first();
  const RunCase cases[] = {
      {"reader of stdout gone", {.input = example, .out = Stream::ReaderGone}, 1,
       READER_GONE_REPORT},
      {"reader gone at a large block", {.input = large_first, .out = Stream::ReaderGone}, 1,
       READER_GONE_REPORT},
      {"stdout open for reading only", {.input = example, .out = Stream::WrongWay}, 1,
       WRONG_WAY_REPORT},
      {"stdin open for writing only", {.in = Stream::WrongWay}, 1, WRONG_WAY_REPORT},
      {"stdin closed", {.in = Stream::Closed}, 1,
       expected::ERROR_PREFIX + expected::TAG_FAILURE + "[]\n"},
      {"stdout closed", {.input = example, .out = Stream::Closed}, 0, LOCUS_NOTE},
      {"stderr closed on failure", {.input = bytes_of("AB"), .err = Stream::Closed}, 1, ""},
      {"stderr open for reading only when a note is due",
       {.input = example, .err = Stream::WrongWay}, 101, ""},
  };
  expect_outcomes(cases);
}

#ifndef _WIN32
TEST(EndToEnd, FullDisksLimitsAndDirectoriesAreReported) {
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  const Bytes large_first = large_block_first();
  // Its compressed form is larger than the file-size limit.
  const Bytes noise = pray_file({plain_block("PHOT", "noise", random_bytes(300000))});
  const RunCase cases[] = {
      {"stdout past the file-size limit",
       {.input = noise, .out = Stream::File, .file_size_limit = 100000}, 1,
       error_report("File too large (os error 27)")},
      {"stdout on a full disk", {.input = example, .out = Stream::DevFull}, 1,
       error_report("No space left on device (os error 28)")},
      {"full disk at a large block", {.input = large_first, .out = Stream::DevFull}, 1,
       error_report("No space left on device (os error 28)")},
      {"stdin a directory", {.in = Stream::Directory}, 1,
       error_report("Is a directory (os error 21)")},
      {"stderr full when a note is due", {.input = example, .err = Stream::DevFull}, 101, ""},
      {"stderr full when the report is due", {.input = bytes_of("AB"), .err = Stream::DevFull},
       101, ""},
  };
  expect_outcomes(cases);
}

TEST(EndToEnd, TerminalsAreRefusedBeforeAnythingIsRead) {
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  const RunCase cases[] = {
      {"stdout a terminal", {.input = example, .out = Stream::Terminal}, 1,
       error_report(expected::OUTPUT_IS_TERMINAL)},
      {"stdin a terminal", {.in = Stream::Terminal}, 1, error_report(expected::INPUT_IS_TERMINAL)},
      {"both terminals: stdin first", {.in = Stream::Terminal, .out = Stream::Terminal}, 1,
       error_report(expected::INPUT_IS_TERMINAL)},
  };
  expect_outcomes(cases);
}

TEST(EndToEnd, TheSameFileOnBothSidesIsRefusedWithNothingWritten) {
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  const std::string path = testing::TempDir() + "pray-resurrect-same-file-" +
                           std::to_string(getpid());
  const struct {
    const char* shell;
    Stream out;
    /// What the file holds after the run: the shell has emptied it for ">".
    Bytes left;
    std::string message;
  } cases[] = {
      {"< file > file", Stream::SameFile, Bytes{}, expected::SAME_FILE_EMPTIED},
      {"< file >> file", Stream::SameFileAppend, example, expected::SAME_FILE},
  };
  for (const auto& test : cases) {
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(example.data()),
                 static_cast<std::streamsize>(example.size()));
    }
    const Outcome outcome = run({.in = Stream::SameFile, .out = test.out, .path = path});
    EXPECT_EQ(outcome.exit_code, 1) << test.shell;
    EXPECT_EQ(outcome.err, error_report(test.message)) << test.shell;
    EXPECT_EQ(read_file(path.c_str()), test.left) << test.shell;
  }
  (void)std::remove(path.c_str());
}

TEST(EndToEnd, SizeFieldsDoNotDecideMemory) {
  if (!MEMORY_CAN_BE_LIMITED) GTEST_SKIP() << NO_LIMIT_UNDER_SANITIZERS;
  // Each file needs little memory, unless buffers are sized by what the size
  // fields claim, or keep the spare capacity that growing them left.
  const Bytes tiny = zlib_stream(bytes_of("tiny"));
  const Bytes small_random = zlib_stream(random_bytes(std::size_t{16} * 1024));
  const Bytes large_random = zlib_stream(random_bytes(std::size_t{1} << 20));
  const std::size_t limit = std::size_t{256} << 20;
  const std::size_t counts[] = {20000, 200, 3};
  const RunCase cases[] = {
      {"many tiny blocks without a size",
       {.input = pray_file(std::vector<Bytes>(counts[0], raw_block("GLST", "t", tiny, 0, 1))),
        .address_space_limit = limit},
       0, ""},
      {"many blocks claiming 4 GiB",
       {.input = pray_file(
            std::vector<Bytes>(counts[1], raw_block("PHOT", "s", small_random, 0xFFFFFFFF, 1))),
        .address_space_limit = limit},
       0, ""},
      {"a large block claiming 4 GiB",
       {.input = pray_file(
            std::vector<Bytes>(counts[2], raw_block("PHOT", "l", large_random, 0xFFFFFFFF, 1))),
        .address_space_limit = limit},
       0, ""},
  };
  const std::vector<Outcome> outcomes = expect_outcomes(cases);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(blocks_of(outcomes[i].out).size(), counts[i]) << cases[i].name;
  }
}

TEST(EndToEnd, SizeFieldsDoNotDecideWhetherARunSucceeds) {
  if (!MEMORY_CAN_BE_LIMITED) GTEST_SKIP() << NO_LIMIT_UNDER_SANITIZERS;
  // Under this limit each file fits, but not the capacity its size fields
  // ask for: 4 GiB for a block that claims it, and 8 times the payload
  // stream for a creature, whose payload does not shrink.
  const std::size_t limit = std::size_t{160} << 20;
  Bytes noise(std::size_t{16} << 20);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    noise[i] = static_cast<std::uint8_t>((i * 2654435761U) >> 28);
  }
  const Bytes stored = zlib_stream(noise, 1);
  const Bytes payload =
      concat({random_bytes(std::size_t{16} << 20),
              creature_payload({.state = 5, .locus_bits = 0, .bytes_before = 0, .bytes_after = 0})});
  const RunCase cases[] = {
      {"an honest size field", {.input = pray_file({raw_block("PHOT", "p", stored,
                                                              static_cast<std::uint32_t>(noise.size()), 1)}),
                                .address_space_limit = limit},
       0, ""},
      {"a size field claiming 4 GiB",
       {.input = pray_file({raw_block("PHOT", "p", stored, 0xFFFFFFFF, 1)}),
        .address_space_limit = limit},
       0, ""},
      {"a creature whose payload hardly compresses",
       {.input = pray_file({compressed_block("CREA", "c", creature_archive(payload))}),
        .address_space_limit = limit},
       0, ""},
  };
  expect_outcomes(cases);
}

TEST(EndToEnd, EveryAddressSpaceLimitEndsInAReport) {
  if (!MEMORY_CAN_BE_LIMITED) GTEST_SKIP() << NO_LIMIT_UNDER_SANITIZERS;
  // From the smallest limit under which the process gets past the loader up
  // to the first under which the example revives for good: success, or the
  // out-of-memory report; never a signal or an abort from the out-of-memory
  // path itself, where so little is left that even an exception may find no
  // memory to be thrown with. Failing allocations past that point are
  // swept in-process (RunningOutOfMemory).
  constexpr int LOADER_FAILED = 127;
  constexpr int SUCCESSES_IN_A_ROW = 4;
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  // Fine steps: the window in which making standard output's buffer can
  // fail is narrower than 256 KiB.
  const std::size_t step = std::size_t{64} << 10;
  bool reached_main = false;
  int successes = 0;
  for (std::size_t limit = std::size_t{2} << 20;
       limit <= std::size_t{64} << 20 && successes < SUCCESSES_IN_A_ROW; limit += step) {
    const Outcome outcome = run({.input = example, .address_space_limit = limit});
    if (!reached_main && outcome.exit_code == LOADER_FAILED) continue;
    reached_main = true;
    if (outcome.exit_code == 0) {
      ++successes;
      EXPECT_EQ(outcome.err, LOCUS_NOTE) << limit;
    } else {
      successes = 0;
      EXPECT_EQ(outcome.exit_code, 1) << limit;
      EXPECT_TRUE(outcome.err == error_report(expected::OUT_OF_MEMORY) ||
                  outcome.err == LOCUS_NOTE + error_report(expected::OUT_OF_MEMORY))
          << limit << ": " << outcome.err;
    }
  }
  EXPECT_EQ(successes, SUCCESSES_IN_A_ROW) << "the example fits under 64 MiB";
}

TEST(EndToEnd, EndlessInputIsAReportNotAKill) {
  if (!MEMORY_CAN_BE_LIMITED) GTEST_SKIP() << NO_LIMIT_UNDER_SANITIZERS;
  const Outcome outcome = run({.in = Stream::DevZero, .address_space_limit = std::size_t{64} << 20});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, error_report(expected::OUT_OF_MEMORY));
  EXPECT_TRUE(outcome.out.empty());
}

/// A control group of its own with a memory limit, made for one test and
/// removed after it: a machine that looks small. Where the system lets no
/// group be made (not root, no memory controller), directory() is empty.
class SmallControlGroup {
 public:
  explicit SmallControlGroup(std::size_t limit) {
    const std::string name = "/pray-resurrect-test-" + std::to_string(getpid());
    // cgroup v2, where the memory controller is there to be used, then v1.
    const struct {
      std::string directory;
      const char* limit_file;
    } kinds[] = {
        {"/sys/fs/cgroup" + name, "memory.max"},
        {"/sys/fs/cgroup/memory" + name, "memory.limit_in_bytes"},
    };
    for (const auto& kind : kinds) {
      if (mkdir(kind.directory.c_str(), 0755) != 0) continue;
      // A real group comes with its control files; a directory that only
      // looks like one (a tmpfs where no hierarchy is mounted) has none.
      const std::string limit_path = kind.directory + "/" + kind.limit_file;
      if (access(limit_path.c_str(), W_OK) == 0) {
        std::ofstream file(limit_path);
        file << limit;
        file.close();
        if (file) {
          directory_ = kind.directory;
          return;
        }
      }
      rmdir(kind.directory.c_str());
    }
  }
  ~SmallControlGroup() {
    if (!directory_.empty()) rmdir(directory_.c_str());
  }
  SmallControlGroup(const SmallControlGroup&) = delete;
  SmallControlGroup& operator=(const SmallControlGroup&) = delete;

  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

TEST(EndToEnd, AMachineThatLooksSmallEndsRunsWithReportsNotKills) {
  if (!MEMORY_CAN_BE_LIMITED) GTEST_SKIP() << NO_LIMIT_UNDER_SANITIZERS;
  const SmallControlGroup group(std::size_t{128} << 20);
  if (group.directory().empty()) {
    GTEST_SKIP() << "no control group with a memory limit could be made here (needs root and "
                    "a memory controller)";
  }
  // Its report, nine times its size, does not fit in the group; the report
  // is written as it is rendered.
  const Bytes not_pray(std::size_t{24} << 20, 'x');
  const Outcome endless = run({.in = Stream::DevZero, .control_group = group.directory()});
  EXPECT_EQ(endless.exit_code, 1);
  EXPECT_EQ(endless.err, error_report(expected::OUT_OF_MEMORY));
  const Outcome large = run({.input = concat({not_pray, not_pray, not_pray, not_pray, not_pray,
                                               not_pray}),
                             .control_group = group.directory()});
  EXPECT_EQ(large.exit_code, 1);
  EXPECT_EQ(large.err, error_report(expected::OUT_OF_MEMORY));
  const Outcome reported = run({.input = not_pray, .control_group = group.directory()});
  EXPECT_EQ(reported.exit_code, 1);
  const std::string line = "    120,\n";
  EXPECT_EQ(reported.err.size(), expected::ERROR_PREFIX.size() + expected::TAG_FAILURE.size() +
                                     2 + not_pray.size() * line.size() + 2);
  EXPECT_TRUE(reported.err.starts_with(expected::ERROR_PREFIX + expected::TAG_FAILURE + "[\n" +
                                       line));
  EXPECT_TRUE(reported.err.ends_with(line + "]\n"));
}

TEST(EndToEnd, RunningOutOfMemoryIsAReportNotACrash) {
  if (!MEMORY_CAN_BE_LIMITED) GTEST_SKIP() << NO_LIMIT_UNDER_SANITIZERS;
  const std::size_t decoded_size = std::size_t{256} << 20;
  const Bytes bomb = zlib_stream(Bytes(decoded_size, 0), 1);
  // Reserved up front from an honest size field, or grown from no hint; on
  // the run's own thread, and on the pool's threads, from which running out
  // has to come back to the run.
  for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
    for (const std::uint32_t size_field : {static_cast<std::uint32_t>(decoded_size), 0U}) {
      const Bytes block = raw_block("GENE", "bomb", bomb, size_field, 1);
      const Outcome outcome = run({.input = pray_file({block, block, block}),
                                   .threads = threads,
                                   .address_space_limit = std::size_t{128} << 20});
      EXPECT_EQ(outcome.exit_code, 1) << size_field << ", " << threads << " threads";
      EXPECT_EQ(outcome.err, error_report(expected::OUT_OF_MEMORY))
          << size_field << ", " << threads << " threads";
      EXPECT_TRUE(outcome.out.empty()) << size_field << ", " << threads << " threads";
    }
  }
}
#endif

}  // namespace
