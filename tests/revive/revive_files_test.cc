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
#include <functional>
#include <iterator>
#include <string>
#include <utility>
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
  // The prefix also turns off the resolving of relative paths, so the path is made absolute before
  // it is put in front. A listing through such a path gives paths with the prefix too, which is
  // why names_in() keeps the last part alone.
  return fs::path(L"\\\\?\\" + fs::absolute(path).native());
#else
  return path;
#endif
}

// Creates the file or replaces what it held. ASSERT_TRUE leaves this function and not the test
// that called it, so after a failed write the test runs on, already marked as failed.
void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(reachable(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

// A file that cannot be opened reads as no bytes. A comparison with a revived file's expected
// bytes therefore fails when the file was never written, without a separate check that it exists.
Bytes read_file(const fs::path& path) {
  std::ifstream file(reachable(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Removes `path` and all it holds, listed as pray-revive lists a folder:
/// std::filesystem of mingw does not list paths past MAX_PATH.
void remove_tree(const fs::path& path) {
  // The whole listing is taken before anything is removed, so the folder does not change while it
  // is being listed.
  std::vector<SystemPath> entries;
  if (look_at(path).kind == EntryKind::Folder && list_folder(path, entries) == 0) {
    for (const SystemPath& entry : entries) remove_tree(entry);
  }
  std::error_code ignored;
  // fs::remove takes a folder only once it is empty, so this comes after the calls for its
  // entries. The error is dropped because the path may well not exist: SetUp() calls this before
  // the folder is made.
  fs::remove(reachable(path), ignored);
}

/// The names in `folder`, sorted.
std::vector<fs::path> names_in(const fs::path& folder) {
  // A directory iterator promises no order, so the names are sorted to be compared with a fixed
  // list. Those lists must follow the order of the characters: '-' comes before '.', so
  // "a-dead-alive.creature" stands before "a-dead.creature", and capitals come before small
  // letters. Folders are listed by name, without what is in them.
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
    // The process's own, so that two runs of the suite at once keep apart.
#ifdef _WIN32
    const auto process = GetCurrentProcessId();
#else
    const auto process = getpid();
#endif
    // The test's name keeps the tests of one process apart. It also becomes part of each path that
    // pray-revive shows, and so of the text that the tests compare or search.
    folder_ = fs::temp_directory_path() /
              (std::string("pray-revive-") + test->name() + "-" + std::to_string(process));
    // A process that ended before TearDown() may have left a folder under the same number.
    // create_directories() would accept it as it is, and its old files would upset the names and
    // the listings that a test expects.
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
    // Cleared for each run, so that a test may call revive() several times and compare the lines
    // of the last run alone. Tests that call revive_paths() themselves have to clear it first.
    shown_.clear();
    // The result is 0 when no file failed, which includes files with nothing to revive and those
    // skipped, and 1 when at least one was not revived or no path was given. No width is passed,
    // so each message stays on one line however long it is.
    return revive_paths(paths, RunOptions{.threads = 2, .memory_budget = memory_budget(), .on_notes = {}},
                        CATALOGS[0], [this](std::string_view line) { shown_.append(line); });
  }

  fs::path folder_;
  // Grows by whatever a run hands to its callback, in that order, so comparing it whole also
  // checks the order of the lines.
  std::string shown_;
};

/// What the filter writes for `input`.
Bytes filter_output(const Bytes& input) {
  // Serves as the reference for revived files: the tests expect pray-revive to write, byte for
  // byte, what the filter gives for the same input. The filter runs here on one thread and
  // revive() on two, so equal bytes also show that the number of threads does not alter the
  // result.
  Bytes output;
  ProcessStreams streams = memory_streams(
      input.size(), [&](std::uint8_t* into) { std::copy(input.begin(), input.end(), into); },
      [&](ByteView bytes) {
        output.insert(output.end(), bytes.begin(), bytes.end());
        return 0;
      },
      [](ByteView) { return 0; });
  // EXPECT and not ASSERT, since the ASSERT macros return without a value and do not compile in a
  // function that returns one. After a failed run the caller gets whatever bytes had been written.
  EXPECT_TRUE(run_filter(streams, RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}).has_value());
  return output;
}

// A single creature block with the fixture's default values, which the tests expect to be revived.
// Several tests call this once for the file and again for the expected bytes, so it has to give
// the same bytes each time.
Bytes dead_file() { return pray_file({creature_block("norn")}); }

/// A file's line as a player reads it in English: its name, then what
/// became of it.
std::string line(const fs::path& path, std::string_view text) {
  // The path goes through the same shown_name() and visible() that a player's line needs, so a
  // name with a control character is expected as its visible symbol and not as the raw character.
  return visible(shown_name(path)) + ": " + std::string(text) + "\n";
}

/// The line of a file that was not revived, for `reason`.
std::string failed_line(const fs::path& path, std::string_view reason) {
  // Both halves are fixed English text. The words "not revived" in it also tell the table test
  // below that exit code 1 is due.
  return line(path, "not revived, no file written: " + std::string(reason));
}

/// The line under a file's, for a helper.
std::string details_line(std::string_view details) { return "  details: " + std::string(details) + "\n"; }

std::string revived_into(std::string_view file) { return "revived into " + std::string(file); }

// The wording is spelled out here and not fetched from the catalog, so a change to the catalog's
// English text makes these tests fail until both agree.
constexpr std::string_view NOT_A_CREATURE_FILE =
    "it is not a creature file; check that you dropped the exported creature file itself";
constexpr std::string_view ALIVE_ONE = "nothing to revive: the creature in it is alive; no file written";

// The program's own name is left out of the expected arguments, so a line with nothing else gives
// an empty list. By the usual Windows rules \" is a literal quote, which would join "M:\" and the
// path after it into one argument. Here the backslash stays and the quote closes. An empty pair of
// quotes still counts as an argument, and an unclosed quote runs to the end of the line.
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
  // State 3 without locus bits is read as alive, and so is state 1 in the table of the next test.
  // Such a file gets a line but no copy.
  write_file(folder_ / "b-alive.creature",
             pray_file({creature_block("alive", {.state = 3, .locus_bits = 0})}));
  // A megabyte that is not PRAY: one line, never its bytes.
  write_file(folder_ / "c-photo.png", random_bytes(std::size_t{1024} * 1024));
  write_file(folder_ / "d-old.creature",
             pray_file({creature_block("old", {.life_stage = OLD_AGE_LIFE_STAGE})}));
  fs::create_directory(folder_ / "e-inner");

  // The photo alone makes this 1: a creature that is alive and a folder that is skipped are no
  // failures.
  EXPECT_EQ(revive({folder_}), 1);

  // The folder's five entries come in name order, whatever order they were written in. The closing
  // tally adds up to four, 2 + 1 + 1, because the skipped inner folder is not counted. The remark
  // on old age stands under its file's line, indented, and does not keep the creature from being
  // revived.
  EXPECT_EQ(shown_, line(folder_ / "a-dead.creature", revived_into("a-dead-alive.creature")) +
                        line(folder_ / "b-alive.creature", ALIVE_ONE) +
                        failed_line(folder_ / "c-photo.png", NOT_A_CREATURE_FILE) +
                        line(folder_ / "d-old.creature", revived_into("d-old-alive.creature")) +
                        "  This creature died of old age: it will die again once it is back in the game.\n" +
                        line(folder_ / "e-inner",
                             "skipped: it is a folder inside the folder; drop it on its own to revive the "
                             "files in it") +
                        "2 revived, 1 with nothing to revive, 1 not revived\n");
  EXPECT_EQ(read_file(folder_ / "a-dead-alive.creature"), filter_output(dead));
  // Only the two revived files were added: nothing for the others, and no
  // temporary file left.
  EXPECT_EQ(names_in(folder_),
            (std::vector<fs::path>{"a-dead-alive.creature", "a-dead.creature", "b-alive.creature",
                                   "c-photo.png", "d-old-alive.creature", "d-old.creature",
                                   "e-inner"}));
  EXPECT_TRUE(names_in(folder_ / "e-inner").empty());
}

TEST_F(ReviveFolder, EachKindOfFileGetsItsOwnWordsAndNoCodeOrByte) {
  const Bytes dead = dead_file();
  // Half of a file with one block ends inside that block. The 225 bytes named as missing below are
  // the half cut off, so that number has to follow when the size of dead_file() changes.
  const Bytes half(dead.begin(), dead.begin() + static_cast<std::ptrdiff_t>(dead.size() / 2));
  // Random bytes after the magic read as a block header that claims any
  // size: damaged, never a file short by a gigabyte.
  const Bytes nonsense = concat({bytes_of("PRAY"), bytes_of("gg\x87" "9?)\x8FR\xAC")});
  // Each case gives the whole text expected for one file dropped alone. For the nonsense file,
  // four of the nine bytes after the magic are read as the type and the other five as the name. A
  // block header takes 144 bytes, so 144 - 9 = 135 are missing. That count appears in the details,
  // while the player is told that the file is damaged.
  const struct {
    const char* file;
    Bytes bytes;
    std::string shown;
  } cases[] = {
      {"empty.creature", {}, failed_line(folder_ / "empty.creature", "the file is empty; a complete copy of it is needed")},
      {"cut.creature", half,
       failed_line(folder_ / "cut.creature",
                   "it is incomplete, at least 225 bytes short, as happens when a download or copy is "
                   "interrupted; a complete copy of it is needed") +
           details_line("the file is cut short (incomplete): it ends inside its 1st block, type \"CREA\", "
                        "name \"norn\", with at least 225 bytes missing; a complete copy of the file is needed")},
      {"nonsense.creature", nonsense,
       failed_line(folder_ / "nonsense.creature",
                   "it is damaged, or it is not a creature file; another copy of it may be intact") +
           details_line("the file is cut short (incomplete): it ends inside its 1st block, type \"gg\\x879\", "
                        "name \"?)\\x8FR\\xAC\", with at least 135 bytes missing; a complete copy of the file is "
                        "needed")},
      {"stream.creature", pray_file({raw_block("CREA", "norn", bytes_of("not zlib"), 100, 1)}),
       failed_line(folder_ / "stream.creature",
                   "it is damaged (part of it cannot be unpacked); another copy of it may be intact")},
      {"no-record.creature",
       pray_file({compressed_block("CREA", "norn", creature_archive(bytes_of("no record")))}),
       failed_line(folder_ / "no-record.creature",
                   "the creature in it is damaged in the part that records whether it is alive; another "
                   "copy of it may be intact")},
      {"not-archive.creature", pray_file({compressed_block("CREA", "norn", bytes_of("no archive"))}),
       failed_line(folder_ / "not-archive.creature", "a creature in it is damaged; another copy of it may be intact")},
      {"photo.png", random_bytes(1000), failed_line(folder_ / "photo.png", NOT_A_CREATURE_FILE)},
      {"Norn.zip", concat({bytes_of("PK\x03\x04"), random_bytes(100)}),
       failed_line(folder_ / "Norn.zip",
                   "it is a .zip file; unpack it first, then drop the creature's file from inside it")},
      {"Norn.exp",
       concat({Bytes{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, bytes_of("Creature"), random_bytes(100)}),
       failed_line(folder_ / "Norn.exp",
                   "it is a creature of Creatures 1 or 2; pray-revive revives creatures of Creatures 3 and "
                   "Docking Station only")},
      {"Norn.gen", concat({bytes_of("dna3"), random_bytes(100)}),
       failed_line(folder_ / "Norn.gen",
                   "it is a genome, a creature's genes, not an exported creature; drop the exported creature "
                   "file itself")},
      {"toy.agents", pray_file({compressed_block("DSAG", "toy", bytes_of("an agent"))}),
       line(folder_ / "toy.agents", "nothing to revive: it is an agent, not a creature; no file written")},
      {"empty.pray", pray_file({}),
       line(folder_ / "empty.pray", "nothing to revive: it holds no creature; no file written")},
      {"two-alive.creature",
       pray_file({creature_block("a", {.state = 1, .locus_bits = 0}),
                  creature_block("b", {.state = 3, .locus_bits = 0})}),
       line(folder_ / "two-alive.creature", "nothing to revive: every creature in it is alive; no file written")},
      {"old-alive.creature",
       pray_file({creature_block("old", {.state = 1, .locus_bits = 0, .life_stage = OLD_AGE_LIFE_STAGE})}),
       line(folder_ / "old-alive.creature", ALIVE_ONE) +
           "  This creature is at the end of its life: it will die once it is in the game.\n"},
  };
  for (const auto& test : cases) {
    write_file(folder_ / test.file, test.bytes);
    // The exit code is worked out from the expected text: "not revived" asks for 1, and a text
    // without it for 0. "nothing to revive" does not contain those words, so such files count as
    // success. Files of earlier cases stay in the folder but are not passed again.
    EXPECT_EQ(revive({folder_ / test.file}), test.shown.find("not revived") == std::string::npos ? 0 : 1);
    EXPECT_EQ(shown_, test.shown) << test.file;
  }
}

TEST_F(ReviveFolder, EachLanguageSaysWhatBecameOfAFileWithNoCodeOrByte) {
  const Bytes dead = dead_file();
  const Bytes half(dead.begin(), dead.begin() + static_cast<std::ptrdiff_t>(dead.size() / 2));
  write_file(folder_ / "cut.creature", half);
  write_file(folder_ / "photo.png", random_bytes(1000));
  write_file(folder_ / "Norn.creature", dead);
  // The catalogs are taken from the table itself, so a language added to it is checked here
  // without a change to the test. The exact wording is left to other tests.
  for (const Catalog& texts : CATALOGS) {
    shown_.clear();
    revive_paths(std::vector<fs::path>{folder_ / "cut.creature", folder_ / "photo.png"},
                 RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}, texts,
                 [this](std::string_view text) { shown_.append(text); });
    // The player's lines hold no escaped byte, code or state number.
    std::string players = shown_;
    // The cut file comes first because it has a details line, which may name blocks and bytes. The
    // first line break followed by two spaces is where that line begins.
    const std::size_t details = players.find("\n  ");
    // Takes out the details line with the line break before it and keeps the one after it. For
    // "A\n  details: x\nB\n" the positions are 1 and 14, so 13 characters go and "A\nB\n" is left.
    // If no line were indented, erase() would throw and the test would fail.
    players.erase(details, players.find('\n', details + 1) - details);
    // The search covers the paths in the lines too, so a test name or a temporary folder that
    // contains one of these words would also fail.
    for (const char* internal : {"\\x", "error", "state", "block", "LifeFaculty", "{", "}"}) {
      EXPECT_EQ(players.find(internal), std::string::npos) << texts.code << ": " << players;
    }
  }
}

/// The line of a file that is no creature file, in German or French.
std::string failed_line_in(std::string_view code, const fs::path& path) {
  if (code == "de") {
    return line(path, "nicht wiederbelebt, keine neue Datei erstellt: Das ist keine Kreaturdatei; prüfen Sie, ob "
                      "Sie wirklich die Datei der exportierten Kreatur auf pray-revive gezogen haben");
  }
  return visible(shown_name(path)) +
         "\u00A0: non ranimé, aucun fichier écrit\u00A0: ce n’est pas un fichier de créature\u00A0; vérifiez "
         "que vous avez bien déposé le fichier de la créature exportée\n";
}

TEST_F(ReviveFolder, GermanAndFrenchLinesAreTheirOwn) {
  write_file(folder_ / "photo.png", random_bytes(1000));
  write_file(folder_ / "Norn.creature", dead_file());
  const struct {
    const char* code;
    std::string shown;
  } cases[] = {
      {"de", line(folder_ / "Norn.creature", "wiederbelebt, gespeichert als Norn-alive.creature") +
                 failed_line_in("de", folder_ / "photo.png") + "1 wiederbelebt, 0 ohne tote Kreatur, "
                 "1 nicht wiederbelebt\n"},
      {"fr", visible(shown_name(folder_ / "Norn.creature")) + "\u00A0: créature ranimée dans Norn-alive.creature\n" +
                 failed_line_in("fr", folder_ / "photo.png") + "1 ranimé, 0 sans rien à ranimer, 1 non ranimé\n"},
  };
  // Each language has the same two files revived in the order given. Two files with a verdict
  // bring a tally at the end, so its wording is compared as well.
  for (const auto& test : cases) {
    const auto* texts = std::find_if(std::begin(CATALOGS), std::end(CATALOGS),
                                     [&](const Catalog& catalog) { return catalog.code == test.code; });
    // Stops the test when the language is not in the table, before the end pointer would be
    // dereferenced in the call below.
    ASSERT_NE(texts, std::end(CATALOGS));
    // The first language's run leaves its revived file behind. Without this the second run would
    // find the name taken, write Norn-alive-2.creature and show a different line.
    remove_tree(folder_ / "Norn-alive.creature");
    shown_.clear();
    revive_paths(std::vector<fs::path>{folder_ / "Norn.creature", folder_ / "photo.png"},
                 RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}, *texts,
                 [this](std::string_view text) { shown_.append(text); });
    EXPECT_EQ(shown_, test.shown) << test.code;
  }
}

#ifndef _WIN32
TEST_F(ReviveFolder, ANameWithAControlCharacterStaysOnItsLine) {
  // POSIX allows a line break in a name and Windows does not, so this is not built there. The
  // break has to appear as the symbol U+240A both in the file's own name and in that of the
  // revived file, or the message would fall into two lines.
  const fs::path creature = folder_ / "two\nlines.creature";
  write_file(creature, dead_file());
  EXPECT_EQ(revive({creature}), 0);
  EXPECT_EQ(shown_, visible(shown_name(creature)) + ": revived into two\u240Alines-alive.creature\n");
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
  // Six folders of 50 letters, from "kkk..." to "ppp...", add 6 * 51 = 306 characters with their
  // separators. The path is thus past 260 wherever the temporary folder lies, while each single
  // name stays well under 255.
  for (int level = 0; level < 6; ++level) deep /= std::string(50, static_cast<char>('k' + level));
  fs::create_directories(reachable(deep));
  // Kept relative to folder_ like the other names, so the loop below can treat it in the same way.
  names.push_back(fs::relative(deep, folder_) / "deep.creature");
  ASSERT_GT((folder_ / names.back()).native().size(), 260U);
#ifndef _WIN32
  // On POSIX a name is bytes, UTF-8 or not.
  names.emplace_back("latin1 \xD1\xF6rn.creature");
#endif
  // All names get the same content, so one set of expected bytes serves for all of them and a
  // difference can only come from the name.
  const Bytes dead = dead_file();
  const Bytes revived = filter_output(dead);
  std::vector<fs::path> paths;
  for (const fs::path& name : names) {
    write_file(folder_ / name, dead);
    paths.push_back(folder_ / name);
  }

  EXPECT_EQ(revive(paths), 0) << shown_;
  for (const fs::path& path : paths) {
    // "-alive" before the extension, where the name has one.
    fs::path alive = path.parent_path() / path.stem();
    alive += "-alive";
    alive += path.extension();
    EXPECT_EQ(read_file(alive), revived) << shown_name(path);
    // Searches for the line instead of comparing the whole text, so the order of the files and the
    // tally are not checked here.
    EXPECT_NE(shown_.find(line(path, revived_into(visible(shown_name(alive.filename()))))), std::string::npos)
        << shown_;
  }
}

TEST_F(ReviveFolder, TheRevivedLineNamesTheCreatureWhereTheFileDoes) {
  const fs::path lilo = folder_ / "lilo.creature";
  write_file(lilo, exported_creature(lilo_export()));
  EXPECT_EQ(revive({lilo}), 0);
  // "Lilo" in brackets comes from the content and not from the file's name, which has a small l.
  // The files made by dead_file() give no such name, so their lines end after the file.
  EXPECT_EQ(shown_, line(lilo, "revived into lilo-alive.creature (Lilo)"));
}

TEST_F(ReviveFolder, ATakenNameIsNeverWrittenOver) {
  const fs::path creature = folder_ / "Norn.creature";
  write_file(creature, dead_file());
  // The first choice is the plain "-alive" and numbering starts at 2, so with these two names
  // taken the next one free is "-alive-3". What the two files hold is compared afterwards, to show
  // that neither was touched.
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
  // The repeated file is shown in the spelling it was given, although it is known to be the same.
  // In the folder, Norn-alive.creature comes before Norn.creature because '-' sorts before '.'. No
  // tally is expected, since one file came to a verdict and the rest were skipped, and skipping
  // leaves the exit code at 0.
  EXPECT_EQ(shown_, line(creature, revived_into("Norn-alive.creature")) +
                        line(folder_ / "." / "Norn.creature", "skipped: this is the same file as one above") +
                        line(folder_ / "Norn-alive.creature",
                             "skipped: this is a revived file that this run has just written") +
                        line(folder_ / "Norn.creature", "skipped: this is the same file as one above"));
  EXPECT_EQ(names_in(folder_), (std::vector<fs::path>{"Norn-alive.creature", "Norn.creature"}));
}

TEST_F(ReviveFolder, AFileThatCannotBeReadOrWrittenBesideFailsAloneAndLeavesNothing) {
  const fs::path missing = folder_ / "gone.creature";
  // A name that fits, whose revived name is past the longest a folder
  // entry may have (255).
  const fs::path long_name = folder_ / (std::string(245, 'n') + ".creature");
  const fs::path creature = folder_ / "Norn.creature";
  // The name has 245 + 9 = 254 characters, one under the limit. With the six of "-alive" it would
  // have 260, so the file can be read but its revived copy cannot be created.
  write_file(long_name, dead_file());
  write_file(creature, dead_file());

  EXPECT_EQ(revive({missing, long_name, creature}), 1);
  // Stops after "  details: ", so what the details say about the missing file is left open.
  EXPECT_NE(shown_.find(failed_line(missing, "it is not there any more; it may have been moved or deleted") +
                        "  details: "),
            std::string::npos)
      << shown_;
  EXPECT_NE(shown_.find(failed_line(long_name, "the revived file's name is too long for its folder; give the file "
                                               "a shorter name, then drop it again")),
            std::string::npos)
      << shown_;
  EXPECT_NE(shown_.find(line(creature, revived_into("Norn-alive.creature"))),
            std::string::npos)
      << shown_;
  // The two failures leave no temporary file, and the good file, given last, is still revived.
  EXPECT_EQ(names_in(folder_), (std::vector<fs::path>{"Norn-alive.creature", "Norn.creature",
                                                      long_name.filename()}));
}

/// A reviver over `shown`, that calls `after_read` once each file is read.
Reviver reviver_calling(std::string& shown, std::function<void(const SystemPath&)> after_read) {
  // The callback holds a reference to `shown`, and the hook passed in may hold references to its
  // caller's variables. Both have to outlive the reviver that is returned.
  Reviver reviver(RunOptions{.threads = 2, .memory_budget = memory_budget(), .on_notes = {}}, CATALOGS[0],
                  [&shown](std::string_view text) { shown.append(text); });
  reviver.call_after_read(std::move(after_read));
  return reviver;
}

#ifdef _WIN32
TEST_F(ReviveFolder, NoWriterMayShareAFileWhileItIsReadSoItIsRevivedWhole) {
  const fs::path creature = folder_ / "Norn.creature";
  write_file(creature, dead_file());
  // Stays false if the hook is never called, so the test cannot pass without the attempt to write.
  bool refused = false;
  Reviver reviver = reviver_calling(shown_, [&](const SystemPath& path) {
    // As a program saving over it would, sharing it with everyone.
    const HANDLE writer = CreateFileW(reachable(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // GetLastError() is read directly after the attempt, before another call can change it. The
    // writer shares with everyone, so the refusal comes from how the reader holds the file, which
    // must still be open at this point.
    refused = writer == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  });
  reviver.revive_path(creature);
  EXPECT_TRUE(refused);
  EXPECT_EQ(shown_, shown_name(creature) + ": revived into Norn-alive.creature\n");
  EXPECT_EQ(read_file(folder_ / "Norn-alive.creature"), filter_output(dead_file()));
}
#else
// An open file does not keep other programs from writing to it on POSIX, so the change has to be
// noticed after the reading and the file given up. The three cases differ in what gives it away:
// the first keeps the size, the other two change it.
TEST_F(ReviveFolder, AFileWrittenWhileItIsReadIsNeverRevivedFromAMix) {
  const Bytes before = dead_file();
  const Bytes after = pray_file({creature_block("nora")});
  // The first case needs both contents to be of one size, or the size alone would betray the
  // change. The names "norn" and "nora" are equally long for that reason.
  ASSERT_EQ(after.size(), before.size());
  const struct {
    const char* name;
    std::function<void(const fs::path&)> write;
  } cases[] = {
      {"rewritten in place at the same size",
       [&](const fs::path& path) {
         // Opening for both reading and writing keeps the old content and length. An output stream
         // alone would empty the file first.
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.write(reinterpret_cast<const char*>(after.data()), static_cast<std::streamsize>(after.size()));
         ASSERT_TRUE(file.good());
       }},
      {"grown",
       [](const fs::path& path) {
         std::ofstream file(path, std::ios::app | std::ios::binary);
         file.write("more", 4);
         ASSERT_TRUE(file.good());
       }},
      {"cut", [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
  };
  for (const auto& test : cases) {
    const fs::path creature = folder_ / (std::string(test.name) + ".creature");
    write_file(creature, before);
    // Written long before it is dropped, as a game's export is: the
    // rewrite's time is another, however coarse the file system's clock.
    fs::last_write_time(creature, fs::file_time_type::clock::now() - std::chrono::hours(1));
    shown_.clear();
    // Made anew for each case, so that the count of failed files checked below is 1 and not a
    // running total.
    Reviver reviver = reviver_calling(shown_, [&](const SystemPath& path) { test.write(path); });
    reviver.revive_path(creature);
    EXPECT_EQ(shown_, shown_name(creature) +
                          ": not revived, no file written: it changed while it was being read; wait until "
                          "nothing is writing to it, then drop it again\n")
        << test.name;
    EXPECT_EQ(reviver.counts().failed, 1U) << test.name;
    EXPECT_EQ(names_in(folder_), std::vector<fs::path>{creature.filename()}) << test.name;
    // Clears the folder for the next case, whose list of names expects its own file and nothing
    // else.
    fs::remove(creature);
  }
}
#endif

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
  // EXPECT and not ASSERT, so that the handle is closed even when this fails. While it is open,
  // TearDown() could not remove the file.
  EXPECT_EQ(revive({locked, creature}), 1);
  CloseHandle(holder);
  EXPECT_NE(shown_.find(failed_line(locked, "it is in use by another program; close the game or the editor, then "
                                            "drop it again")),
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
  // Without the right to write, the folder still lets its files be listed and read. The creature
  // is therefore read, and the failure comes when the revived file is to be written.
  ASSERT_EQ(chmod(shut.c_str(), 0555), 0);
  // Opened to all users because the run may be made as nobody, who has to be able to write
  // Ettin-alive.creature here.
  ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
  // Gives back a plain truth value instead of using EXPECT, since a failure noted in the child
  // process would not reach the parent's report. The child can pass on its exit status alone.
  const auto revive_and_say = [&] {
    const int exit_code = revive({shut / "Norn.creature", folder_ / "Ettin.creature"});
    return exit_code == 1 &&
           shown_.find(failed_line(shut / "Norn.creature",
                                   "pray-revive is not allowed to write the revived file into its folder; "
                                   "copy it to the desktop and drop the copy")) !=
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
      // The group is changed first: once the user is no longer root, the process may not change
      // its group any more.
      if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(2);
      // _exit() ends the child at once. Returning or calling exit() would run the rest of the test
      // program a second time or its closing steps, in a copy of the parent.
      _exit(revive_and_say() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by a signal has no exit status to look at, so this is checked before the
    // status is read.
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
  // One minute over the age limit for one file and one minute under it for the other. The margin
  // keeps the time that the test itself takes from moving the fresh file past the limit.
  fs::last_write_time(reachable(stale), fs::file_time_type::clock::now() - STALE_TEMPORARY_AGE -
                                            std::chrono::minutes(1));
  fs::last_write_time(reachable(fresh), fs::file_time_type::clock::now() - STALE_TEMPORARY_AGE +
                                            std::chrono::minutes(1));
  // Names that are not its own are files like any other (in name order).
  const fs::path others[] = {folder_ / ".pray-revive-.tmp", folder_ / ".pray-revive-1",
                             folder_ / ".pray-revive-1.tmp.bak", folder_ / ".pray-revive-1x.tmp"};
  // A name counts as its own when digits alone stand between ".pray-revive-" and a final ".tmp".
  // These four each miss that by one thing: no digits, no ending, something after the ending, a
  // letter after the digit.
  for (const fs::path& other : others) write_file(other, bytes_of("not a creature"));

  EXPECT_EQ(revive({folder_}), 1);
  std::string expected;
  // All four begin with '.', which sorts before 'N', so their lines come ahead of the creature's.
  // The two temporary files get no line and are not in the tally.
  for (const fs::path& other : others) {
    expected += failed_line(other, NOT_A_CREATURE_FILE);
  }
  expected += line(creature, revived_into("Norn-alive.creature"));
  EXPECT_EQ(shown_, expected + "1 revived, 0 with nothing to revive, 4 not revived\n");
  // The stale file is gone and the fresh one is still there, since another run may be writing it.
  // The list is put together out of order and sorted below to match names_in().
  std::vector<fs::path> kept = {fresh.filename(), "Norn-alive.creature", "Norn.creature"};
  for (const fs::path& other : others) kept.push_back(other.filename());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(folder_), kept);
}

#ifndef _WIN32
TEST_F(ReviveFolder, TheRevivedFileKeepsTheOriginalsPermissions) {
  // Under the usual umask, which would narrow a new file's group bits.
  const mode_t umask_before = umask(022);
  // 0664 is the mode that the mask would turn into 0644, so it passes only if the mode is set
  // apart from creating the file. 0444 checks that a file nobody may write to still gets a
  // complete revived copy with the same mode.
  for (const mode_t mode : {0600U, 0644U, 0640U, 0444U, 0664U, 0755U}) {
    // The number in the name is decimal: mode 0600 gives Norn-384.creature. The lookup of the
    // revived file below builds its name in the same way.
    const fs::path creature = folder_ / ("Norn-" + std::to_string(mode) + ".creature");
    write_file(creature, dead_file());
    ASSERT_EQ(chmod(creature.c_str(), mode), 0);
    EXPECT_EQ(revive({creature}), 0) << shown_;
    struct stat status {};
    ASSERT_EQ(stat((folder_ / ("Norn-" + std::to_string(mode) + "-alive.creature")).c_str(), &status), 0);
    // st_mode also holds the type of the file, which the mask 0777 takes off before the
    // comparison.
    EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << mode;
  }
  // The mask belongs to the whole process, so it is put back for the tests that run after this
  // one.
  umask(umask_before);
}
#endif

TEST_F(ReviveFolder, InAConsoleTheFolderStandsOnceAndLinesBreakAtWords) {
  const fs::path other = folder_ / "other";
  fs::create_directory(other);
  write_file(folder_ / "Norn.creature", dead_file());
  write_file(folder_ / "photo.png", random_bytes(1000));
  write_file(other / "Ettin.creature", dead_file());
  shown_.clear();
  // The last argument is the width of the console. With a width, the output is grouped under a
  // line for each folder, and files are named without their path.
  revive_paths(std::vector<fs::path>{folder_ / "Norn.creature", folder_ / "photo.png", other / "Ettin.creature"},
               RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}, CATALOGS[0],
               [this](std::string_view text) { shown_.append(text); }, 40);
  // Lines stay under 40 characters: "photo.png: not revived, no file" has 31, and " written:"
  // would make it exactly 40, so it moves to the next line. Continued lines are indented by two.
  // The folder's line is expected whole, however long the path, and joining an empty name gives it
  // its final separator. A blank line parts the groups and the tally.
  EXPECT_EQ(shown_, visible(shown_name(folder_ / "")) + "\n" +
                        "Norn.creature: revived into\n"
                        "  Norn-alive.creature\n"
                        "photo.png: not revived, no file\n"
                        "  written: it is not a creature file;\n"
                        "  check that you dropped the exported\n"
                        "  creature file itself\n"
                        "\n" +
                        visible(shown_name(other / "")) + "\n" +
                        "Ettin.creature: revived into\n"
                        "  Ettin-alive.creature\n"
                        "\n"
                        "2 revived, 0 with nothing to revive, 1\n"
                        "  not revived\n");
}

TEST_F(ReviveFolder, InAConsoleTheNameThatBeginsALineIsNeverBroken) {
  write_file(folder_ / "Norn and Ettin.creature", dead_file());
  shown_.clear();
  revive_paths(std::vector<fs::path>{folder_ / "Norn and Ettin.creature"},
               RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}}, CATALOGS[0],
               [this](std::string_view text) { shown_.append(text); }, 20);
  // The folder's line is cut off, since its length depends on the machine. The name at the start
  // has 24 characters and spaces but stays whole at width 20. The revived name later in the line
  // breaks at its spaces like other words, and "Ettin-alive.creature", 22 wide with its indent, is
  // left too long because a word is not split.
  EXPECT_EQ(shown_.substr(shown_.find('\n') + 1), "Norn and Ettin.creature:\n"
                                                   "  revived into Norn\n"
                                                   "  and\n"
                                                   "  Ettin-alive.creature\n");
}

TEST_F(ReviveFolder, NothingGivenInATerminalShowsTheUsage) {
  // Giving nothing counts as a failure, so a script that passes an empty list does not get 0.
  EXPECT_EQ(revive({}), 1);
  EXPECT_EQ(shown_, "usage: pray-revive FILE-OR-FOLDER...\n");
  // In a console, broken at words as every other line.
  shown_.clear();
  EXPECT_EQ(revive_paths({}, RunOptions{.threads = 1, .memory_budget = memory_budget(), .on_notes = {}},
                         CATALOGS[0], [this](std::string_view text) { shown_.append(text); }, 20),
            1);
  // "usage: pray-revive" takes 18 of the 20 columns, so the rest moves down with the indent. The
  // hyphens in FILE-OR-FOLDER are no places to break.
  EXPECT_EQ(shown_, "usage: pray-revive\n  FILE-OR-FOLDER...\n");
}

}  // namespace
