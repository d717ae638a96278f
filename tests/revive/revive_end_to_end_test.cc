// Runs the built pray-revive over a folder, against what the built filter
// writes for the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures.h"
#include "revive/player_words.h"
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
  EXPECT_NE(shown.find(filled(CATALOGS[0][Text::Summary],
                              {{"revived", "2"}, {"unchanged", "1"}, {"failed", "1"}}) +
                       "\n"),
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

TEST(PrayReviveExecutable, StartedWithNothingSaysToDropFilesAndDoesNotWait) {
  // Standard input is a pipe, not a console of its own: no wait.
  const Outcome outcome = run_process(PRAY_REVIVE_EXECUTABLE, {
#ifndef _WIN32
                                                                   .lang = "C.UTF-8",
#endif
                                                               });
  EXPECT_EQ(outcome.exit_code, ERROR_EXIT_CODE);
  EXPECT_EQ(std::string(outcome.out.begin(), outcome.out.end()),
            std::string(CATALOGS[0][Text::Usage]) + "\n");
  EXPECT_EQ(outcome.err, "");
}

#ifndef _WIN32
TEST(PrayReviveExecutable, SpeaksTheLanguageTheEnvironmentNamesAndEnglishForAnyOther) {
  const struct {
    const char* variable;
    const char* setting;
    const char* code;
  } cases[] = {
      {"LANG", "de_DE.UTF-8", "de"},      {"LANG", "fr_FR.UTF-8", "fr"},
      {"LANG", "xx_XX.UTF-8", "en"},      {"LANG", "C", "en"},
      {"LANGUAGE", "fr:de", "fr"},        {"LC_ALL", "de_AT.UTF-8@euro", "de"},
      {"LC_MESSAGES", "fr_CA", "fr"},
  };
  for (const auto& test : cases) {
    const std::string variable = test.variable;
    // Set in the child alone, the others as LANG=C leaves them.
    const Outcome outcome = run_process(
        "/usr/bin/env", {.arguments = {variable + "=" + test.setting, PRAY_REVIVE_EXECUTABLE},
                         .lang = variable == "LANG" ? test.setting : "C"});
    const Catalog* expected = nullptr;
    for (const Catalog& catalog : CATALOGS) {
      if (catalog.code == test.code) expected = &catalog;
    }
    // A language without a catalog yet is English.
    if (expected == nullptr) expected = &CATALOGS[0];
    EXPECT_EQ(std::string(outcome.out.begin(), outcome.out.end()),
              std::string((*expected)[Text::Usage]) + "\n")
        << test.variable << "=" << test.setting;
  }
}
#endif

}  // namespace
