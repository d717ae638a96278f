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
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export_fixtures.h"
#include "fixtures.h"
#include "main/failures.h"
#include "main/filter_driver.h"
#include "main/process_setup.h"
#include "page/catalog.h"
#include "page/file_names.h"
#include "page/file_sizes.h"
#include "revive/player_words.h"
#include "texts/texts.h"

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
                        CATALOGS[0], [this](std::string_view line) { shown_.append(line); });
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

/// The lines are checked in English, the fallback of every text.
const Catalog& EN = CATALOGS[0];

std::string line(const fs::path& path, std::string_view text, const Catalog& texts = EN) {
  return filled(texts[Text::NameLine], {{"name", visible(shown_name(path))}, {"text", text}}) + "\n";
}

/// The line of a file that was not revived, for `reason`.
std::string failed_line(const fs::path& path, std::string_view reason, const Catalog& texts = EN) {
  return line(path, filled(texts[Text::NotRevived], {{"reason", reason}}), texts);
}

/// The line under a file's, for a helper.
std::string details_line(std::string_view details, const Catalog& texts = EN) {
  return "  " + filled(texts[Text::DetailsLine], {{"details", details}}) + "\n";
}

std::string note_line(Text note, const Catalog& texts = EN) {
  return "  " + std::string(texts[note]) + "\n";
}

std::string revived_into(std::string_view file) {
  return filled(EN[Text::RevivedInto], {{"file", file}});
}

std::string summary(int revived, int unchanged, int failed) {
  return filled(EN[Text::Summary], {{"revived", std::to_string(revived)},
                                    {"unchanged", std::to_string(unchanged)},
                                    {"failed", std::to_string(failed)}}) +
         "\n";
}

TEST(SplitCommandLine, AQuoteOnlyOpensOrClosesAndABackslashIsItself) {
  const struct {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"pray-revive.exe", {}},
      {L"pray-revive.exe a.creature  b.creature\t", {L"a.creature", L"b.creature"}},
      // A drive's top folder, quoted, stays apart from the path after it.
      {LR"(pray-revive.exe "M:\" "M:\Norn.creature")", {LR"(M:\)", LR"(M:\Norn.creature)"}},
      {LR"(pray-revive.exe "C:\My Creatures\" x)", {LR"(C:\My Creatures\)", L"x"}},
      {LR"("C:\Program Files\pray-revive.exe" "Norn (1).creature")", {L"Norn (1).creature"}},
      // Backslashes before a quote are not halved, nor is the quote kept.
      {LR"(p.exe C:\a\\"b c"\ "")", {LR"(C:\a\\b c\)", L""}},
      {LR"(p.exe "unclosed name)", {L"unclosed name"}},
      {LR"(p.exe \\server\share\Norn.creature)", {LR"(\\server\share\Norn.creature)"}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(split_command_line(test.line), test.arguments) << shown_name(test.line);
  }
}

TEST_F(ReviveFolder, EachFileInNameOrderComesToItsVerdictInALine) {
  const Bytes dead = dead_file();
  write_file(folder_ / "a-dead.creature", dead);
  write_file(folder_ / "b-alive.creature",
             pray_file({creature_block("alive", {.state = 3, .locus_bits = 0})}));
  // A megabyte that is not PRAY: one line, never its bytes.
  write_file(folder_ / "c-photo.png", random_bytes(std::size_t{1024} * 1024));
  write_file(folder_ / "d-old.creature",
             pray_file({creature_block("old", {.life_stage = OLD_AGE_LIFE_STAGE})}));
  fs::create_directory(folder_ / "e-inner");

  EXPECT_EQ(revive({folder_}), 1);

  EXPECT_EQ(shown_, line(folder_ / "a-dead.creature", revived_into("a-dead-alive.creature")) +
                        line(folder_ / "b-alive.creature", EN[Text::AliveOne]) +
                        failed_line(folder_ / "c-photo.png", player_reason(Failure::NotPrayFile, EN)) +
                        line(folder_ / "d-old.creature", revived_into("d-old-alive.creature")) +
                        note_line(Text::RevivedOldAge) + line(folder_ / "e-inner", EN[Text::SkippedFolder]) +
                        summary(2, 1, 1));
  EXPECT_EQ(read_file(folder_ / "a-dead-alive.creature"), filter_output(dead));
  // Only the two revived files were added: nothing for the others, and no
  // temporary file left.
  EXPECT_EQ(names_in(folder_),
            (std::vector<fs::path>{"a-dead-alive.creature", "a-dead.creature", "b-alive.creature",
                                   "c-photo.png", "d-old-alive.creature", "d-old.creature",
                                   "e-inner"}));
  EXPECT_TRUE(names_in(folder_ / "e-inner").empty());
}

/// The failure the filter ends in on `input`.
RunError filter_error(const Bytes& input) {
  ProcessStreams streams = memory_streams(
      input.size(), [&](std::uint8_t* into) { std::copy(input.begin(), input.end(), into); },
      [](ByteView) { return 0; }, [](ByteView) { return 0; });
  Status result = run_filter(streams, RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}});
  EXPECT_FALSE(result.has_value());
  return std::move(result).error();
}

/// The message of the filter's report on `input`.
std::string filter_message(const Bytes& input) {
  std::string message;
  BufferedOutput collected([&](ByteView bytes) {
    message.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 0;
  });
  write_message(collected, filter_error(input));
  (void)collected.flush();
  return message;
}

TEST_F(ReviveFolder, EachKindOfFileGetsItsOwnWordsInEachLanguageAndNoCodeOrByte) {
  const Bytes dead = dead_file();
  const Bytes half(dead.begin(), dead.begin() + static_cast<std::ptrdiff_t>(dead.size() / 2));
  // Random bytes after the magic read as a block header that claims any
  // size: damaged, never a file short by a gigabyte.
  const Bytes nonsense = concat({bytes_of("PRAY"), bytes_of("gg\x87" "9?)\x8FR\xAC")});
  const std::uint64_t missing = filter_error(half).cut_short().missing;
  for (const Catalog& texts : CATALOGS) {
    const auto reason = [&](Failure failure) { return player_reason(failure, texts); };
    const struct {
      const char* file;
      Bytes bytes;
      std::string shown;
    } cases[] = {
        {"empty.creature", {}, failed_line(folder_ / "empty.creature", reason(Failure::EmptyFile), texts)},
        {"cut.creature", half,
         failed_line(folder_ / "cut.creature",
                     filled(reason(Failure::CutShortFile), {{"missing", size_in_words(missing, texts)}}),
                     texts) +
             details_line(filter_message(half), texts)},
        {"nonsense.creature", nonsense,
         failed_line(folder_ / "nonsense.creature", texts[Text::DamagedOrNotCreature], texts) +
             details_line(visible(filter_message(nonsense)), texts)},
        {"stream.creature", pray_file({raw_block("CREA", "norn", bytes_of("not zlib"), 100, 1)}),
         failed_line(folder_ / "stream.creature", reason(Failure::DamagedStream), texts)},
        {"no-record.creature",
         pray_file({compressed_block("CREA", "norn", creature_archive(bytes_of("no record")))}),
         failed_line(folder_ / "no-record.creature", texts[Text::LifeDamaged], texts)},
        {"not-archive.creature", pray_file({compressed_block("CREA", "norn", bytes_of("no archive"))}),
         failed_line(folder_ / "not-archive.creature", reason(Failure::NotCreatureArchive), texts)},
        {"photo.png", random_bytes(1000),
         failed_line(folder_ / "photo.png", reason(Failure::NotPrayFile), texts)},
        {"empty.pray", pray_file({}), line(folder_ / "empty.pray", texts[Text::NoCreature], texts)},
        {"two-alive.creature",
         pray_file({creature_block("a", {.state = 1, .locus_bits = 0}),
                    creature_block("b", {.state = 3, .locus_bits = 0})}),
         line(folder_ / "two-alive.creature", texts[Text::AliveAll], texts)},
        {"old-alive.creature",
         pray_file({creature_block("old", {.state = 1, .locus_bits = 0, .life_stage = OLD_AGE_LIFE_STAGE})}),
         line(folder_ / "old-alive.creature", texts[Text::AliveOne], texts) +
             note_line(Text::AliveOldAge, texts)},
    };
    for (const auto& test : cases) {
      write_file(folder_ / test.file, test.bytes);
      shown_.clear();
      revive_paths(std::vector<fs::path>{folder_ / test.file},
                   RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}, texts,
                   [this](std::string_view text) { shown_.append(text); });
      EXPECT_EQ(shown_, test.shown) << texts.code << ": " << test.file;
      // The player's line holds no escaped byte, code or state number.
      const std::string first = shown_.substr(0, shown_.find('\n'));
      for (const char* internal : {"\\x", "error", "state", "block", "LifeFaculty"}) {
        EXPECT_EQ(first.find(internal), std::string::npos) << first;
      }
    }
  }
}

#ifndef _WIN32
TEST_F(ReviveFolder, ANameWithAControlCharacterStaysOnItsLine) {
  const fs::path creature = folder_ / "two\nlines.creature";
  write_file(creature, dead_file());
  EXPECT_EQ(revive({creature}), 0);
  EXPECT_EQ(shown_, filled(EN[Text::NameLine], {{"name", visible(shown_name(creature))},
                                                {"text", revived_into("two\u240Alines-alive.creature")}}) +
                        "\n");
}
#endif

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
    EXPECT_NE(shown_.find(line(path, revived_into(visible(shown_name(revived_name(path, 1).filename()))))),
              std::string::npos)
        << shown_;
  }
}

TEST_F(ReviveFolder, TheRevivedLineNamesTheCreatureWhereTheFileDoes) {
  const fs::path lilo = folder_ / "lilo.creature";
  write_file(lilo, exported_creature(lilo_export()));
  EXPECT_EQ(revive({lilo}), 0);
  EXPECT_EQ(shown_, line(lilo, filled(EN[Text::RevivedIntoNamed],
                                      {{"file", "lilo-alive.creature"}, {"creature", "Lilo"}})));
}

TEST_F(ReviveFolder, ATakenNameIsNeverWrittenOver) {
  const fs::path creature = folder_ / "Norn.creature";
  write_file(creature, dead_file());
  write_file(folder_ / "Norn-alive.creature", bytes_of("taken"));
  write_file(folder_ / "Norn-alive-2.creature", bytes_of("taken too"));

  EXPECT_EQ(revive({creature}), 0);
  EXPECT_EQ(shown_, line(creature, revived_into("Norn-alive-3.creature")));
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
  EXPECT_EQ(shown_, line(creature, revived_into("Norn-alive.creature")) +
                        line(folder_ / "." / "Norn.creature", EN[Text::SkippedSameFile]) +
                        line(folder_ / "Norn-alive.creature", EN[Text::SkippedOutput]) +
                        line(folder_ / "Norn.creature", EN[Text::SkippedSameFile]));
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
  EXPECT_NE(shown_.find(failed_line(missing, EN[Text::ReadMissing]) +
                        "  " + filled(EN[Text::DetailsLine], {{"details", ""}})),
            std::string::npos)
      << shown_;
  EXPECT_NE(shown_.find(failed_line(long_name, EN[Text::WriteNameTooLong])),
            std::string::npos)
      << shown_;
  EXPECT_NE(shown_.find(line(creature, revived_into("Norn-alive.creature"))),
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
  EXPECT_NE(shown_.find(failed_line(locked, EN[Text::ReadInUse])),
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
    return exit_code == 1 &&
           shown_.find(failed_line(shut / "Norn.creature",
                                   EN[Text::WriteNotAllowed])) !=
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

TEST_F(ReviveFolder, ItsOwnTemporaryFilesAreLeftOutAndRemovedOnceStale) {
  const fs::path creature = folder_ / "Norn.creature";
  write_file(creature, dead_file());
  // Left by a crash, or being written by another run: never revived.
  const fs::path stale = folder_ / ".pray-revive-1.tmp";
  const fs::path fresh = folder_ / ".pray-revive-12.tmp";
  write_file(stale, bytes_of("half a creature"));
  write_file(fresh, bytes_of("half a creature"));
  fs::last_write_time(reachable(stale), fs::file_time_type::clock::now() - STALE_TEMPORARY_AGE -
                                            std::chrono::minutes(1));
  fs::last_write_time(reachable(fresh), fs::file_time_type::clock::now() - STALE_TEMPORARY_AGE +
                                            std::chrono::minutes(1));
  // Names that are not its own are files like any other (in name order).
  const fs::path others[] = {folder_ / ".pray-revive-.tmp", folder_ / ".pray-revive-1",
                             folder_ / ".pray-revive-1.tmp.bak", folder_ / ".pray-revive-1x.tmp"};
  for (const fs::path& other : others) write_file(other, bytes_of("not a creature"));

  EXPECT_EQ(revive({folder_}), 1);
  std::string expected;
  for (const fs::path& other : others) {
    expected += failed_line(other, player_reason(Failure::NotPrayFile, EN));
  }
  expected += line(creature, revived_into("Norn-alive.creature"));
  EXPECT_EQ(shown_, expected + summary(1, 0, 4));
  std::vector<fs::path> kept = {fresh.filename(), "Norn-alive.creature", "Norn.creature"};
  for (const fs::path& other : others) kept.push_back(other.filename());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(folder_), kept);
}

#ifndef _WIN32
TEST_F(ReviveFolder, TheRevivedFileKeepsTheOriginalsPermissions) {
  // Under the usual umask, which would narrow a new file's group bits.
  const mode_t umask_before = umask(022);
  for (const mode_t mode : {0600U, 0644U, 0640U, 0444U, 0664U, 0755U}) {
    const fs::path creature = folder_ / ("Norn-" + std::to_string(mode) + ".creature");
    write_file(creature, dead_file());
    ASSERT_EQ(chmod(creature.c_str(), mode), 0);
    EXPECT_EQ(revive({creature}), 0) << shown_;
    struct stat status {};
    ASSERT_EQ(stat(revived_name(creature, 1).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << mode;
  }
  umask(umask_before);
}
#endif

TEST_F(ReviveFolder, NothingGivenInATerminalShowsTheUsage) {
  EXPECT_EQ(revive({}), 1);
  EXPECT_EQ(shown_, std::string(EN[Text::Usage]) + "\n");
}

}  // namespace
