// Runs the built executable over real pipes, files and closed descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>

#include "fixtures.h"
#include "main/resurrection.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define PRAY_RESURRECT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRAY_RESURRECT_ADDRESS_SANITIZER 1
#endif
#endif

/// AddressSanitizer's shadow memory does not fit under an address-space limit.
#ifdef PRAY_RESURRECT_ADDRESS_SANITIZER
constexpr bool ADDRESS_SPACE_CAN_BE_LIMITED = false;
#else
constexpr bool ADDRESS_SPACE_CAN_BE_LIMITED = true;
#endif

/// What the child gets as one of its standard streams.
enum class Stream {
  Pipe,        // a pipe to or from the test
  Closed,      // no descriptor at all
  DevFull,     // /dev/full: every write fails with ENOSPC
  ReaderGone,  // stdout: a pipe whose reading end is already closed
  Directory,   // stdin: a directory, which cannot be read
  WrongWay,    // open, but only for the other direction
};

/// How to start the executable.
struct Launch {
  Bytes input = {};
  Stream in = Stream::Pipe;
  Stream out = Stream::Pipe;
  Stream err = Stream::Pipe;
  std::vector<std::string> arguments = {};
  rlim_t address_space_limit = RLIM_INFINITY;
};

/// How a run ended and what it wrote.
struct Outcome {
  int status = -1;
  Bytes out;
  std::string err;
};

/// In the child: makes descriptor `target` what `stream` says.
void attach(Stream stream, int target, int pipe_end) {
  switch (stream) {
    case Stream::Pipe:
    case Stream::ReaderGone:
      dup2(pipe_end, target);
      break;
    case Stream::Closed:
      close(target);
      break;
    case Stream::DevFull:
      dup2(open("/dev/full", O_RDWR), target);
      break;
    case Stream::Directory:
      dup2(open(".", O_RDONLY | O_DIRECTORY), target);
      break;
    case Stream::WrongWay:
      dup2(open("/dev/null", target == 0 ? O_WRONLY : O_RDONLY), target);
      break;
  }
}

/// Runs the executable to its end, feeding its input and collecting its output.
Outcome run(const Launch& launch) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  EXPECT_EQ(pipe(in_pipe), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);

  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{launch.address_space_limit, launch.address_space_limit};
    setrlimit(RLIMIT_AS, &limit);
    attach(launch.in, 0, in_pipe[0]);
    attach(launch.out, 1, out_pipe[1]);
    attach(launch.err, 2, err_pipe[1]);
    for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0],
                         err_pipe[1]}) {
      if (fd > 2) close(fd);
    }
    std::vector<char*> argv = {const_cast<char*>(PRAY_RESURRECT_EXECUTABLE)};
    for (const std::string& argument : launch.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (launch.out == Stream::ReaderGone) close(out_pipe[0]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  Outcome outcome;
  std::size_t written = 0;
  pollfd fds[3] = {{in_pipe[1], POLLOUT, 0},
                   {launch.out == Stream::ReaderGone ? -1 : out_pipe[0], POLLIN, 0},
                   {err_pipe[0], POLLIN, 0}};
  if (launch.input.empty()) {
    close(in_pipe[1]);
    fds[0].fd = -1;
  }
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, -1) < 0) continue;
    if (fds[0].revents != 0) {
      const ssize_t count =
          write(fds[0].fd, launch.input.data() + written, launch.input.size() - written);
      if (count > 0) written += static_cast<std::size_t>(count);
      if (count < 0 || written == launch.input.size()) {
        close(fds[0].fd);
        fds[0].fd = -1;
      }
    }
    char buffer[65536];
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
      } else if (i == 1) {
        outcome.out.insert(outcome.out.end(), buffer, buffer + count);
      } else {
        outcome.err.append(buffer, static_cast<std::size_t>(count));
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return outcome;
}

/// The contents of a file.
Bytes read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The blocks of a PRAY file, which must hold complete blocks only.
PrayFile blocks_of(const Bytes& file) {
  Expected<PrayParse, ParseFailure> parsed = parse_pray_file(file);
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

const char* const FATAL_DECOMPRESS =
    "pray-resurrect: fatal: Unable to decompress data!: corrupt deflate stream\n";
const char* const LOCUS_NOTE = "Clearing death trigger locus!\n";

TEST(EndToEnd, RevivesTheShippedExampleAndChangesNothingElse) {
  const Bytes input = read_file(PRAY_RESURRECT_EXAMPLE);
  ASSERT_FALSE(input.empty());
  const Outcome outcome = run({.input = input});
  EXPECT_EQ(outcome.status, 0);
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
  const std::string alive_note = "This creature is not dead! State: 1\n";

  const struct {
    const char* run;
    Bytes input;
    int status;
    std::optional<Bytes> out;  // none where another test checks it block by block
    std::string err;
  } cases[] = {
      {"empty input", {}, 1, {}, "Error: error Tag at: []\n"},
      {"two bytes", bytes_of("AB"), 1, {}, "Error: error Tag at: [\n    65,\n    66,\n]\n"},
      {"prefix of the magic", bytes_of("PR"), 1, {},
       "Error: error Tag at: [\n    80,\n    82,\n]\n"},
      {"lower-case magic", bytes_of("pray"), 1, {},
       "Error: error Tag at: [\n    112,\n    114,\n    97,\n    121,\n]\n"},
      {"magic alone", bytes_of("PRAY"), 0, bytes_of("PRAY"), ""},
      {"incomplete header", concat({bytes_of("PRAY"), Bytes(143, 1)}), 0, bytes_of("PRAY"), ""},
      {"no creature blocks", pray_file({glst, glst}), 0,
       concat({bytes_of("PRAY"), written_form(glst), written_form(glst)}), ""},
      {"lower-case crea is not a creature",
       pray_file({plain_block("crea", "x", bytes_of("not an archive"))}), 0,
       concat({bytes_of("PRAY"), written_form(plain_block("crea", "x", bytes_of("not an archive")))}),
       ""},
      {"trailing bytes after the last block", concat({pray_file({glst}), bytes_of("tail")}), 0,
       concat({bytes_of("PRAY"), written_form(glst)}), ""},
      {"missing record after revived blocks", pray_file({glst, alive, no_record, glst}), 1,
       std::nullopt, alive_note + "Error: Unable to locate LifeFaculty\n"},
      {"creature data without the archive header", pray_file({bad_archive}), 1,
       bytes_of("PRAY"),
       "Error: error Tag at: [\n    67,\n    114,\n    101,\n    97,\n    116,\n    117,\n"
       "    114,\n    101,\n    115,\n    32,\n    69,\n    118,\n    111,\n    108,\n"
       "    117,\n    116,\n    105,\n    111,\n    110,\n]\n"},
      {"undecodable block anywhere stops before any output", pray_file({glst, dead, broken_block}),
       101, {}, FATAL_DECOMPRESS},
      {"undecodable creature payload keeps earlier blocks",
       pray_file({glst, alive, compressed_block("CREA", "cut", undecodable_payload)}), 101,
       std::nullopt, alive_note + FATAL_DECOMPRESS},
      {"two creatures, notes in file order", pray_file({alive, dead}), 0, std::nullopt,
       alive_note + LOCUS_NOTE},
  };
  for (const auto& test : cases) {
    const Outcome outcome = run({.input = test.input});
    EXPECT_EQ(outcome.status, test.status) << test.run;
    EXPECT_EQ(outcome.err, test.err) << test.run;
    if (test.out) {
      EXPECT_EQ(outcome.out, *test.out) << test.run;
    }
  }
}

TEST(EndToEnd, FailureKeepsEveryEarlierBlockComplete) {
  const Bytes glst = plain_block("GLST", "history", bytes_of("kept"));
  const Bytes alive = creature_block("alive", {.state = 1, .locus_bits = 0});
  const Bytes no_record = compressed_block("CREA", "empty", creature_archive(Bytes(500, 7)));
  Bytes cut_payload = creature_archive(creature_payload());
  cut_payload.resize(100);

  for (const Bytes& failing : {no_record, compressed_block("CREA", "cut", cut_payload)}) {
    const Outcome outcome = run({.input = pray_file({glst, alive, failing, glst})});
    EXPECT_NE(outcome.status, 0);
    const PrayFile written = blocks_of(outcome.out);
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[0].data, bytes_of("kept"));
    EXPECT_EQ(payload_of(written[1].data), creature_payload({.state = 1, .locus_bits = 0}));
  }
}

TEST(EndToEnd, CommandLineArgumentsChangeNothing) {
  const Bytes input = read_file(PRAY_RESURRECT_EXAMPLE);
  const Outcome plain = run({.input = input});
  const Outcome with_arguments =
      run({.input = input, .arguments = {"--help", "-o", "out.pray", ""}});
  EXPECT_EQ(with_arguments.status, plain.status);
  EXPECT_EQ(with_arguments.out, plain.out);
  EXPECT_EQ(with_arguments.err, plain.err);
}

TEST(EndToEnd, KeepsEveryByteOfLargeBinaryBlocks) {
  // Bytes that text-mode streams would change: CR, LF and 0x1A everywhere.
  Bytes binary;
  for (std::size_t i = 0; i < 300000; ++i) {
    const std::uint8_t pick[] = {'\r', '\n', 0x1A, 0x00, 0xFF, static_cast<std::uint8_t>(i)};
    binary.push_back(pick[i % 6]);
  }
  const std::string name = "\r\n\x1a name\r\n";
  const Bytes input = pray_file({plain_block("PHOT", name, binary),
                                 compressed_block("GENE", name, binary),
                                 creature_block(name)});
  const Outcome outcome = run({.input = input});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, LOCUS_NOTE);
  const PrayFile written = blocks_of(outcome.out);
  ASSERT_EQ(written.size(), 3U);
  for (const PrayBlock& block : written) {
    EXPECT_EQ(std::string(block.name.begin(), block.name.end()), block_name(name));
  }
  EXPECT_EQ(written[0].data, binary);
  EXPECT_EQ(written[1].data, binary);
}

TEST(EndToEnd, StreamFailuresAreReported) {
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  // A block larger than the output buffer, written straight through, with a
  // creature after it that must never be reached.
  const Bytes large_first = pray_file({plain_block("PHOT", "large", Bytes(200000, 0x1A)),
                                       creature_block("never reached")});
  const struct {
    const char* streams;
    Launch launch;
    int status;
    std::string err;
  } cases[] = {
      {"reader of stdout gone", {.input = example, .out = Stream::ReaderGone}, 1,
       "Error: Broken pipe (os error 32)\n"},
      {"reader gone at a large block", {.input = large_first, .out = Stream::ReaderGone}, 1,
       "Error: Broken pipe (os error 32)\n"},
      {"stdout on a full disk", {.input = example, .out = Stream::DevFull}, 1,
       "Error: No space left on device (os error 28)\n"},
      {"full disk at a large block", {.input = large_first, .out = Stream::DevFull}, 1,
       "Error: No space left on device (os error 28)\n"},
      {"stdout open for reading only", {.input = example, .out = Stream::WrongWay}, 1,
       "Error: Bad file descriptor (os error 9)\n"},
      {"stdin a directory", {.in = Stream::Directory}, 1, "Error: Is a directory (os error 21)\n"},
      {"stdin open for writing only", {.in = Stream::WrongWay}, 1,
       "Error: Bad file descriptor (os error 9)\n"},
      {"stdin closed", {.in = Stream::Closed}, 1, "Error: error Tag at: []\n"},
      {"stdout closed", {.input = example, .out = Stream::Closed}, 0, LOCUS_NOTE},
      {"stderr closed on failure", {.input = bytes_of("AB"), .err = Stream::Closed}, 1, ""},
      {"stderr full when a note is due", {.input = example, .err = Stream::DevFull}, 101, ""},
      {"stderr full when the report is due", {.input = bytes_of("AB"), .err = Stream::DevFull},
       101, ""},
      {"stderr open for reading only when a note is due",
       {.input = example, .err = Stream::WrongWay}, 101, ""},
  };
  for (const auto& test : cases) {
    const Outcome outcome = run(test.launch);
    EXPECT_EQ(outcome.status, test.status) << test.streams;
    EXPECT_EQ(outcome.err, test.err) << test.streams;
  }
}

TEST(EndToEnd, SizeFieldsDoNotDecideMemory) {
  if (!ADDRESS_SPACE_CAN_BE_LIMITED) GTEST_SKIP() << "needs an address-space limit";
  // Each file needs little memory, unless buffers are sized by what the size
  // fields claim, or keep the spare room that growing them left.
  const Bytes tiny = zlib_stream(bytes_of("tiny"));
  const Bytes small_random = zlib_stream(random_bytes(std::size_t{16} * 1024));
  const Bytes large_random = zlib_stream(random_bytes(std::size_t{1} << 20));
  const struct {
    const char* file;
    std::vector<Bytes> blocks;
  } cases[] = {
      {"many tiny blocks without a size", std::vector<Bytes>(20000, raw_block("GLST", "t", tiny, 0, 1))},
      {"many blocks claiming 4 GiB",
       std::vector<Bytes>(200, raw_block("PHOT", "s", small_random, 0xFFFFFFFF, 1))},
      {"a large block claiming 4 GiB",
       std::vector<Bytes>(3, raw_block("PHOT", "l", large_random, 0xFFFFFFFF, 1))},
  };
  for (const auto& test : cases) {
    const Outcome outcome =
        run({.input = pray_file(test.blocks), .address_space_limit = rlim_t{256} << 20});
    EXPECT_EQ(outcome.status, 0) << test.file;
    EXPECT_EQ(outcome.err, "") << test.file;
    EXPECT_EQ(blocks_of(outcome.out).size(), test.blocks.size()) << test.file;
  }
}

TEST(EndToEnd, RunningOutOfMemoryIsAReportNotACrash) {
  if (!ADDRESS_SPACE_CAN_BE_LIMITED) GTEST_SKIP() << "needs an address-space limit";
  const std::size_t decoded_size = std::size_t{256} << 20;
  const Bytes bomb = zlib_stream(Bytes(decoded_size, 0), 1);
  // Reserved up front from an honest size field, or grown from no hint.
  for (const std::uint32_t size_field : {static_cast<std::uint32_t>(decoded_size), 0U}) {
    const Outcome outcome =
        run({.input = pray_file({raw_block("GENE", "bomb", bomb, size_field, 1)}),
             .address_space_limit = rlim_t{128} << 20});
    EXPECT_EQ(outcome.status, 1) << size_field;
    EXPECT_EQ(outcome.err, "Error: out of memory\n") << size_field;
    EXPECT_TRUE(outcome.out.empty()) << size_field;
  }
}

}  // namespace
