// Runs the built pray-revive over a folder, against what the built filter
// writes for the same files; on Linux, also stopped by a signal as it
// writes: a seccomp filter of the test's own holds its first fsync (and can
// refuse unnamed files), so that the signal always comes with the file
// written and not placed.
#include <gtest/gtest.h>
#ifdef __linux__
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <vector>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures.h"
#include "page/catalog.h"
#include "texts/texts.h"
#include "main/run_outcome.h"
#include "process_runner.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(PrayReviveExecutable, RevivesAFolderAsTheFilterWouldAndSaysSoLineByLine) {
  const fs::path folder = fs::temp_directory_path() / "pray-revive end-to-end (a & b) 100%";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const Bytes dead = pray_file({creature_block("norn")});
  const Bytes example = read_file(PRAY_RESURRECT_EXAMPLE);
  write_file(folder / "Tom&Jerry's (1)!^.creature", dead);
  write_file(folder / "example.pray", example);
  write_file(folder / "alive.creature",
             pray_file({creature_block("alive", {.state = 1, .locus_bits = 0})}));
  write_file(folder / "photo.png", random_bytes(std::size_t{100} * 1000));

  const Outcome revived = run_process(PRAY_REVIVE_EXECUTABLE, {.in = Stream::Closed,
                                                                .arguments = {folder.string()},
#ifndef _WIN32
                                                                .lang = "C.UTF-8",
#endif
                                                              });
  EXPECT_EQ(revived.exit_code, ERROR_EXIT_CODE);
  // One line a file, and the summary.
  const std::string shown(revived.out.begin(), revived.out.end());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 5) << shown;
  EXPECT_NE(shown.find("2 revived, 1 with nothing to revive, 1 not revived\n"),
            std::string::npos)
      << shown;

  for (const auto& [input, output] : {std::pair{"Tom&Jerry's (1)!^.creature",
                                                "Tom&Jerry's (1)!^-alive.creature"},
                                      std::pair{"example.pray", "example-alive.pray"}}) {
    const Outcome filtered = run_process(
        PRAY_RESURRECT_EXECUTABLE, {.input = read_file(folder / input), .err = Stream::Closed});
    EXPECT_EQ(filtered.exit_code, SUCCESS_EXIT_CODE);
    EXPECT_EQ(read_file(folder / output), filtered.out) << output;
  }
  EXPECT_FALSE(fs::exists(folder / "alive-alive.creature"));
  EXPECT_FALSE(fs::exists(folder / "photo-alive.png"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6);
  fs::remove_all(folder);
}

TEST(PrayReviveExecutable, ALineThatCannotBeWrittenFailsTheRunAndTheFileStaysRevived) {
  const struct {
    const char* name;
    Stream out;
  } cases[] = {
      {"a reader gone", Stream::ReaderGone},
#ifndef _WIN32
      {"a full disk", Stream::DevFull},
#endif
  };
  const Bytes dead = pray_file({creature_block("norn")});
  const Outcome filtered = run_process(PRAY_RESURRECT_EXECUTABLE, {.input = dead, .err = Stream::Closed});
  for (const auto& test : cases) {
    const fs::path folder = fs::temp_directory_path() / (std::string("pray-revive lines to ") + test.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    write_file(folder / "Norn.creature", dead);
    const Outcome revived = run_process(
        PRAY_REVIVE_EXECUTABLE, {.in = Stream::Closed, .out = test.out, .arguments = {folder.string()}});
    EXPECT_EQ(revived.exit_code, 1) << test.name;
    EXPECT_EQ(read_file(folder / "Norn-alive.creature"), filtered.out) << test.name;
    fs::remove_all(folder);
  }
}

TEST(PrayReviveExecutable, StartedWithNothingSaysToDropFilesAndDoesNotWait) {
  // Standard input is a pipe, not a console of its own: no wait.
  const Outcome outcome = run_process(PRAY_REVIVE_EXECUTABLE, {
#ifndef _WIN32
                                                                   .lang = "C.UTF-8",
#endif
                                                               });
  EXPECT_EQ(outcome.exit_code, ERROR_EXIT_CODE);
  EXPECT_EQ(std::string(outcome.out.begin(), outcome.out.end()),
            "usage: pray-revive FILE-OR-FOLDER...\n");
  EXPECT_EQ(outcome.err, "");
}

#ifndef _WIN32
TEST(PrayReviveExecutable, SpeaksTheLanguageTheEnvironmentNamesAndEnglishForAnyOther) {
  constexpr const char* ENGLISH = "usage: pray-revive FILE-OR-FOLDER...\n";
  constexpr const char* GERMAN = "Aufruf: pray-revive DATEI-ODER-ORDNER...\n";
  constexpr const char* FRENCH = "Utilisation\u00A0: pray-revive FICHIER-OU-DOSSIER...\n";
  constexpr const char* DUTCH = "gebruik: pray-revive BESTAND-OF-MAP...\n";
  constexpr const char* SPANISH = "uso: pray-revive ARCHIVO-O-CARPETA...\n";
  constexpr const char* ITALIAN = "uso: pray-revive FILE-O-CARTELLA...\n";
  const struct {
    const char* variable;
    const char* setting;
    const char* usage;
  } cases[] = {
      {"LANG", "de_DE.UTF-8", GERMAN},      {"LANG", "fr_FR.UTF-8", FRENCH},
      {"LANG", "xx_XX.UTF-8", ENGLISH},     {"LANG", "C", ENGLISH},
      {"LANGUAGE", "fr:de", FRENCH},        {"LC_ALL", "de_AT.UTF-8@euro", GERMAN},
      {"LC_MESSAGES", "fr_CA", FRENCH},     {"LANG", "nl_NL.UTF-8", DUTCH},
      {"LANG", "es_ES.UTF-8", SPANISH},
      {"LANG", "it_IT.UTF-8", ITALIAN},
  };
  for (const auto& test : cases) {
    const std::string variable = test.variable;
    // Set in the child alone, the others as LANG=C leaves them.
    const Outcome outcome = run_process(
        "/usr/bin/env", {.arguments = {variable + "=" + test.setting, PRAY_REVIVE_EXECUTABLE},
                         .lang = variable == "LANG" ? test.setting : "C"});
    EXPECT_EQ(std::string(outcome.out.begin(), outcome.out.end()), test.usage)
        << test.variable << "=" << test.setting;
  }
}
#endif

#ifdef __linux__
#if defined(__x86_64__)
constexpr std::uint32_t THIS_ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t THIS_ARCHITECTURE = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t THIS_ARCHITECTURE = 0;
#endif

/// How a child's system calls are changed, by a seccomp filter.
struct Interference {
  /// Every unnamed file (O_TMPFILE) refused, as a file system without them
  /// does: pray-revive then writes under a temporary name.
  bool refuse_unnamed = false;
  /// The first fsync, which flushes the new file when it is written whole,
  /// held until the test lets it go (it never does: it sends a signal).
  bool hold_first_flush = false;
};

/// The exit code of a child that could not set its filter up.
constexpr int CANNOT_INTERFERE = 125;

/// The filter of `how`: system calls of another architecture, and those
/// not named, are let through.
std::vector<sock_filter> filter_of(const Interference& how) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, THIS_ARCHITECTURE, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  if (how.hold_first_flush) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  }
  if (how.refuse_unnamed) {
    // The flags' low half, on a little-endian machine.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return program;
}

/// A child pray-revive under a filter, and where it is held.
struct Interfered {
  pid_t child = -1;
  /// The filter's listener, readable once the child is held; -1 where
  /// nothing is held.
  int listener = -1;
};

/// A message of one byte with room for one descriptor, as the child hands
/// its filter's listener to the test: the storage and the header that
/// points into it, which therefore stays where it is made.
struct DescriptorMessage {
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
  char byte = 0;
  iovec data{&byte, 1};
  msghdr message{};

  DescriptorMessage() {
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
  }
  DescriptorMessage(const DescriptorMessage&) = delete;
  DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

/// Starts pray-revive over `folder` under the filter of `how`, with its
/// output thrown away and SIGINT, SIGTERM and SIGHUP at their defaults,
/// whatever the test was started with.
Interfered start_interfered(const fs::path& folder, const Interference& how) {
  const std::vector<sock_filter> program = filter_of(how);
  const sock_fprog filter{static_cast<unsigned short>(program.size()),
                          const_cast<sock_filter*>(program.data())};
  std::string executable = PRAY_REVIVE_EXECUTABLE;
  std::string argument = folder.string();
  std::array<char*, 3> arguments = {executable.data(), argument.data(), nullptr};
  std::array<int, 2> sockets{};
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets.data()), 0);
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  Interfered started;
  started.child = fork();
  if (started.child == 0) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) (void)std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    const unsigned flags = how.hold_first_flush ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(CANNOT_INTERFERE);
    const long listener = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter);
    if (listener < 0) _exit(CANNOT_INTERFERE);
    if (how.hold_first_flush) {
      // The listener goes to the test, which alone can let the call go.
      const int sent = static_cast<int>(listener);
      DescriptorMessage sending;
      cmsghdr* const header = CMSG_FIRSTHDR(&sending.message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(header), &sent, sizeof(int));
      if (sendmsg(sockets[1], &sending.message, 0) != 1) _exit(CANNOT_INTERFERE);
      close(sent);
    }
    execv(arguments[0], arguments.data());
    _exit(CANNOT_INTERFERE);
  }
  close(nothing);
  close(sockets[1]);
  if (how.hold_first_flush && started.child > 0) {
    DescriptorMessage received;
    if (recvmsg(sockets[0], &received.message, MSG_CMSG_CLOEXEC) == 1) {
      const cmsghdr* const header = CMSG_FIRSTHDR(&received.message);
      if (header != nullptr && header->cmsg_type == SCM_RIGHTS) {
        std::memcpy(&started.listener, CMSG_DATA(header), sizeof(int));
      }
    }
  }
  close(sockets[0]);
  return started;
}

/// How the child ended: its exit code, or 1000 plus the signal that ended
/// it.
int wait_for(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
}

/// Whether `folder` takes unnamed files (O_TMPFILE).
bool takes_unnamed_files(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::vector<fs::path> names_in(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/// A fresh folder holding one dead creature readable by its owner alone.
fs::path folder_with_a_creature(const std::string& name) {
  fs::path folder = fs::temp_directory_path() / ("pray-revive " + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  write_file(folder / "Norn.creature", pray_file({creature_block("norn")}));
  fs::permissions(folder / "Norn.creature", fs::perms::owner_read | fs::perms::owner_write);
  return folder;
}

/// The two ways of writing the new file: unnamed where the file system
/// has such files, or named where they are refused.
constexpr struct {
  const char* name;
  bool refuse_unnamed;
} WAYS_OF_WRITING[] = {{"unnamed", false}, {"named", true}};

TEST(PrayReviveExecutable, EachWayOfWritingPlacesTheFileWholeWithTheOriginalsPermissions) {
  if (THIS_ARCHITECTURE == 0) GTEST_SKIP() << "no seccomp filter is written for this architecture";
  for (const auto& way : WAYS_OF_WRITING) {
    const fs::path folder = folder_with_a_creature(std::string("placed ") + way.name);
    const Interfered run = start_interfered(folder, {.refuse_unnamed = way.refuse_unnamed});
    const int ended = wait_for(run.child);
    if (ended == CANNOT_INTERFERE) GTEST_SKIP() << "seccomp filters cannot be set here";
    EXPECT_EQ(ended, SUCCESS_EXIT_CODE) << way.name;
    const Outcome filtered = run_process(
        PRAY_RESURRECT_EXECUTABLE, {.input = read_file(folder / "Norn.creature"), .err = Stream::Closed});
    EXPECT_EQ(read_file(folder / "Norn-alive.creature"), filtered.out) << way.name;
    EXPECT_EQ(fs::status(folder / "Norn-alive.creature").permissions(),
              fs::perms::owner_read | fs::perms::owner_write)
        << way.name;
    EXPECT_EQ(names_in(folder), (std::vector<fs::path>{"Norn-alive.creature", "Norn.creature"})) << way.name;
    fs::remove_all(folder);
  }
}

TEST(PrayReviveExecutable, StoppedBySignalAsItWritesItLeavesNothing) {
  if (THIS_ARCHITECTURE == 0) GTEST_SKIP() << "no seccomp filter is written for this architecture";
  for (const auto& way : WAYS_OF_WRITING) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string name = std::string(way.name) + " " + strsignal(signal);
      const fs::path folder = folder_with_a_creature("stopped " + name);
      const bool named = way.refuse_unnamed || !takes_unnamed_files(folder);
      const Interfered run =
          start_interfered(folder, {.refuse_unnamed = way.refuse_unnamed, .hold_first_flush = true});
      if (run.listener < 0) {
        (void)wait_for(run.child);
        GTEST_SKIP() << "seccomp's notifications cannot be had here";
      }
      // Until the child is held with its new file written, or has ended.
      pollfd held{run.listener, POLLIN, 0};
      ASSERT_EQ(poll(&held, 1, -1), 1);
      ASSERT_TRUE((held.revents & POLLIN) != 0) << name << ": the child ended before it flushed";
      // Written whole, not yet placed: seen only where it has a name.
      const std::vector<fs::path> written =
          named ? std::vector<fs::path>{".pray-revive-1.tmp", "Norn.creature"}
                : std::vector<fs::path>{"Norn.creature"};
      EXPECT_EQ(names_in(folder), written) << name;

      ASSERT_EQ(kill(run.child, signal), 0);
      EXPECT_EQ(wait_for(run.child), 1000 + signal) << name;
      close(run.listener);
      EXPECT_EQ(names_in(folder), (std::vector<fs::path>{"Norn.creature"})) << name;
      fs::remove_all(folder);
    }
  }
}
#endif

}  // namespace
