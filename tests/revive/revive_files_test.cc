// pray-revive's work on real folders: what it writes, what it says, and
// that nothing is written over or left behind.
#include "revive/revive_files.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export_fixtures.h"
#include "fixtures.h"
#include "main/filter_driver.h"
#include "main/failures.h"
#include "main/messages.h"
#include "revive/revive_messages.h"
#include "main/process_setup.h"

namespace {

namespace fs = std::filesystem;

/// `path` as the test's own file functions take it: on Windows with the
/// prefix that lifts MAX_PATH, which std::filesystem does not add.
fs::path reachable(const fs::path& path) {
#ifdef _WIN32
  return fs::path(L"\\\\?\\" + fs::absolute(path).native());
#else
  return path;
#endif
}

void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(reachable(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

Bytes read_file(const fs::path& path) {
  std::ifstream file(reachable(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Removes `path` and all it holds, listed as pray-revive lists a folder:
/// std::filesystem of mingw does not list paths past MAX_PATH.
void remove_tree(const fs::path& path) {
  std::vector<SystemPath> entries;
  if (look_at(path).kind == EntryKind::Folder && list_folder(path, entries) == 0) {
    for (const SystemPath& entry : entries) remove_tree(entry);
  }
  std::error_code ignored;
  fs::remove(reachable(path), ignored);
}

/// The names in `folder`, sorted.
std::vector<fs::path> names_in(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(reachable(folder))) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// A fresh folder of the test's own, removed with all it holds.
class ReviveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prepare_process());
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("pray-revive-") + test->name());
    remove_tree(folder_);
    fs::create_directories(reachable(folder_));
  }
  void TearDown() override {
    std::error_code ignored;
#ifndef _WIN32
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
#endif
    remove_tree(folder_);
  }

  /// pray-revive over `paths`: its exit code, and its lines in `shown_`.
  int revive(const std::vector<fs::path>& paths) {
    shown_.clear();
    return revive_paths(paths, RunOptions{.threads = 2, .memory_budget = memory_budget(), .on_notes = {}},
                        [this](std::string_view line) { shown_.append(line); });
  }

  fs::path folder_;
  std::string shown_;
};

/// What the filter writes for `input`.
Bytes filter_output(const Bytes& input) {
  Bytes output;
  ProcessStreams streams = memory_streams(
      input.size(), [&](std::uint8_t* into) { std::copy(input.begin(), input.end(), into); },
      [&](ByteView bytes) {
        output.insert(output.end(), bytes.begin(), bytes.end());
        return 0;
      },
      [](ByteView) { return 0; });
  EXPECT_TRUE(run_filter(streams, RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}).has_value());
  return output;
}

Bytes dead_file() { return pray_file({creature_block("norn")}); }

std::string line(const fs::path& path, std::string_view text) {
  return shown_name(path) + std::string(REVIVE_NAME_END) + std::string(text) + "\n";
}

TEST(RevivedName, ThePlainNameThenNumbersFromTwo) {
  const struct {
    const char* input;
    std::size_t number;
    const char* name;
  } cases[] = {
      {"Norn.creature", 1, "Norn-alive.creature"},
      {"Norn.creature", 2, "Norn-alive-2.creature"},
      {"Norn.creature", 10, "Norn-alive-10.creature"},
      {"Norn", 1, "Norn-alive"},
      {"a.b.pray", 1, "a.b-alive.pray"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(revived_name(fs::path("folder") / test.input, test.number),
              fs::path("folder") / test.name)
        << test.input;
  }
}

TEST_F(ReviveFolder, EachFileInNameOrderComesToItsVerdictInALine) {
  const Bytes dead = dead_file();
  write_file(folder_ / "a-dead.creature", dead);
  write_file(folder_ / "b-alive.creature",
             pray_file({creature_block("alive", {.state = 3, .locus_bits = 0})}));
  // A megabyte that is not PRAY: one line, never its bytes.
  write_file(folder_ / "c-photo.png", random_bytes(std::size_t{1024} * 1024));
  write_file(folder_ / "d-cut.creature", Bytes(dead.begin(), dead.begin() + static_cast<std::ptrdiff_t>(dead.size() / 2)));
  write_file(folder_ / "e-old.creature",
             pray_file({creature_block("old", {.life_stage = OLD_AGE_LIFE_STAGE})}));
  fs::create_directory(folder_ / "f-inner");

  EXPECT_EQ(revive({folder_}), 1);

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < shown_.size();) {
    const std::size_t end = shown_.find('\n', start);
    lines.push_back(shown_.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 8U) << shown_;
  EXPECT_EQ(lines[0] + "\n",
            line(folder_ / "a-dead.creature", std::string(REVIVED_INTO) + "a-dead-alive.creature"));
  EXPECT_EQ(lines[1] + "\n",
            line(folder_ / "b-alive.creature",
                 std::string(NOTHING_TO_REVIVE) + "3" + std::string(NOTHING_TO_REVIVE_END)));
  EXPECT_EQ(lines[2] + "\n",
            line(folder_ / "c-photo.png", std::string(NOT_REVIVED) + std::string(failure_row(Failure::NotPrayFile).player)));
  EXPECT_TRUE(lines[3].starts_with(shown_name(folder_ / "d-cut.creature") + ": " +
                                   std::string(NOT_REVIVED) +
                                   std::string(failure_row(Failure::CutShortFile).player)))
      << lines[3];
  EXPECT_TRUE(lines[3].ends_with(CUT_SHORT_END_TEXT)) << lines[3];
  EXPECT_EQ(lines[4] + "\n",
            line(folder_ / "e-old.creature", std::string(REVIVED_INTO) + "e-old-alive.creature"));
  EXPECT_EQ(lines[5], std::string(REVIVE_INDENT) + std::string(OLD_AGE_NOTE));
  EXPECT_EQ(lines[6] + "\n", line(folder_ / "f-inner", SKIPPED_FOLDER));
  EXPECT_EQ(lines[7], std::string("2").append(SUMMARY_REVIVED).append("1").append(SUMMARY_NOTHING) +
                          "2" + std::string(SUMMARY_NOT_REVIVED));

  EXPECT_EQ(read_file(folder_ / "a-dead-alive.creature"), filter_output(dead));
  // Only the two revived files were added: nothing for the others, and no
  // temporary file left.
  EXPECT_EQ(names_in(folder_),
            (std::vector<fs::path>{"a-dead-alive.creature", "a-dead.creature", "b-alive.creature",
                                   "c-photo.png", "d-cut.creature", "e-old-alive.creature",
                                   "e-old.creature", "f-inner"}));
  EXPECT_TRUE(names_in(folder_ / "f-inner").empty());
}

TEST_F(ReviveFolder, EveryNameADropCanPassIsRevivedBesideItself) {
  // Characters that cmd reads as its own, letters of other scripts, and a
  // path past MAX_PATH (260 characters).
  std::vector<fs::path> names = {
      u8"a 100% b.creature",         u8"%PATH%.creature", u8"Tom&Jerry.creature",
      u8"wow!.creature",             u8"caret^up.creature", u8"Norn (1) [2].creature",
      u8"Ñörn's Ettin.creature",     u8"Норн 诺恩 ノルン.creature", u8"no extension",
  };
  fs::path deep = folder_;
  for (int level = 0; level < 6; ++level) deep /= std::string(50, static_cast<char>('k' + level));
  fs::create_directories(reachable(deep));
  names.push_back(fs::relative(deep, folder_) / "deep.creature");
  ASSERT_GT((folder_ / names.back()).native().size(), 260U);
#ifndef _WIN32
  // On POSIX a name is bytes, UTF-8 or not.
  names.emplace_back("latin1 \xD1\xF6rn.creature");
#endif
  const Bytes dead = dead_file();
  const Bytes revived = filter_output(dead);
  std::vector<fs::path> paths;
  for (const fs::path& name : names) {
    write_file(folder_ / name, dead);
    paths.push_back(folder_ / name);
  }

  EXPECT_EQ(revive(paths), 0) << shown_;
  for (const fs::path& path : paths) {
    EXPECT_EQ(read_file(revived_name(path, 1)), revived) << shown_name(path);
    EXPECT_NE(shown_.find(line(path, std::string(REVIVED_INTO) +
                                         shown_name(revived_name(path, 1).filename()))),
              std::string::npos)
        << shown_;
  }
}

TEST_F(ReviveFolder, TheRevivedLineNamesTheCreatureWhereTheFileDoes) {
  const fs::path lilo = folder_ / "lilo.creature";
  write_file(lilo, exported_creature(lilo_export()));
  EXPECT_EQ(revive({lilo}), 0);
  EXPECT_EQ(shown_, line(lilo, std::string(REVIVED_INTO) + "lilo-alive.creature" +
                                   std::string(CREATURE_NAME_START) + "Lilo" +
                                   std::string(CREATURE_NAME_END)));
}

TEST_F(ReviveFolder, ATakenNameIsNeverWrittenOver) {
  const fs::path creature = folder_ / "Norn.creature";
  write_file(creature, dead_file());
  write_file(folder_ / "Norn-alive.creature", bytes_of("taken"));
  write_file(folder_ / "Norn-alive-2.creature", bytes_of("taken too"));

  EXPECT_EQ(revive({creature}), 0);
  EXPECT_EQ(shown_, line(creature, std::string(REVIVED_INTO) + "Norn-alive-3.creature"));
  EXPECT_EQ(read_file(folder_ / "Norn-alive.creature"), bytes_of("taken"));
  EXPECT_EQ(read_file(folder_ / "Norn-alive-2.creature"), bytes_of("taken too"));
  EXPECT_EQ(read_file(folder_ / "Norn-alive-3.creature"), filter_output(dead_file()));
}

TEST_F(ReviveFolder, TheSameFileTwiceIsRevivedOnce) {
  const fs::path creature = folder_ / "Norn.creature";
  write_file(creature, dead_file());
  // Named again otherwise, then within its folder, where the file this run
  // wrote is skipped too.
  EXPECT_EQ(revive({creature, folder_ / "." / "Norn.creature", folder_}), 0);
  EXPECT_EQ(shown_, line(creature, std::string(REVIVED_INTO) + "Norn-alive.creature") +
                        line(folder_ / "." / "Norn.creature", SKIPPED_SAME_FILE) +
                        line(folder_ / "Norn-alive.creature", SKIPPED_OUTPUT) +
                        line(folder_ / "Norn.creature", SKIPPED_SAME_FILE));
  EXPECT_EQ(names_in(folder_), (std::vector<fs::path>{"Norn-alive.creature", "Norn.creature"}));
}

TEST_F(ReviveFolder, AFileThatCannotBeReadOrWrittenBesideFailsAloneAndLeavesNothing) {
  const fs::path missing = folder_ / "gone.creature";
  // A name that fits, whose revived name is past the longest a folder
  // entry may have (255).
  const fs::path long_name = folder_ / (std::string(245, 'n') + ".creature");
  const fs::path creature = folder_ / "Norn.creature";
  write_file(long_name, dead_file());
  write_file(creature, dead_file());

  EXPECT_EQ(revive({missing, long_name, creature}), 1);
  EXPECT_NE(shown_.find(shown_name(missing) + ": " + std::string(NOT_REVIVED) +
                        std::string(CANNOT_READ)),
            std::string::npos)
      << shown_;
  EXPECT_NE(shown_.find(shown_name(long_name) + ": " + std::string(NOT_REVIVED) +
                        std::string(CANNOT_WRITE)),
            std::string::npos)
      << shown_;
  EXPECT_NE(shown_.find(line(creature, std::string(REVIVED_INTO) + "Norn-alive.creature")),
            std::string::npos)
      << shown_;
  EXPECT_EQ(names_in(folder_), (std::vector<fs::path>{"Norn-alive.creature", "Norn.creature",
                                                      long_name.filename()}));
}

#ifdef _WIN32
TEST_F(ReviveFolder, ALockedFileFailsAlone) {
  const fs::path locked = folder_ / "locked.creature";
  const fs::path creature = folder_ / "Norn.creature";
  write_file(locked, dead_file());
  write_file(creature, dead_file());
  // Held open for writing, shared with no one, as a program saving it does.
  const HANDLE holder = CreateFileW(reachable(locked).c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(revive({locked, creature}), 1);
  CloseHandle(holder);
  EXPECT_NE(shown_.find(shown_name(locked) + ": " + std::string(NOT_REVIVED) +
                        std::string(CANNOT_READ)),
            std::string::npos)
      << shown_;
  EXPECT_EQ(names_in(folder_), (std::vector<fs::path>{"Norn-alive.creature", "Norn.creature",
                                                      "locked.creature"}));
}
#else
TEST_F(ReviveFolder, AReadOnlyFolderGetsNothingAndTheOthersAreRevived) {
  const fs::path shut = folder_ / "shut";
  fs::create_directory(shut);
  write_file(shut / "Norn.creature", dead_file());
  write_file(folder_ / "Ettin.creature", dead_file());
  ASSERT_EQ(chmod(shut.c_str(), 0555), 0);
  ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
  const auto revive_and_say = [&] {
    const int exit_code = revive({shut / "Norn.creature", folder_ / "Ettin.creature"});
    return exit_code == 1 && shown_.find(shown_name(shut / "Norn.creature") + ": " +
                                         std::string(NOT_REVIVED) + std::string(CANNOT_WRITE)) !=
                                 std::string::npos;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(revive_and_say()) << shown_;
  } else {
    // Root may write into any folder: the run is made as nobody, in a child.
    constexpr uid_t NOBODY = 65534;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(2);
      _exit(revive_and_say() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run as nobody: 1 for the wrong line or exit code, 2 "
                                         "where it could not become nobody";
  }
  EXPECT_EQ(names_in(shut), (std::vector<fs::path>{"Norn.creature"}));
  EXPECT_EQ(read_file(folder_ / "Ettin-alive.creature"), filter_output(dead_file()));
}
#endif

TEST_F(ReviveFolder, NothingGivenSaysToDropFiles) {
  EXPECT_EQ(revive({}), 1);
  EXPECT_EQ(shown_, std::string(REVIVE_USAGE) + "\n");
}

}  // namespace
