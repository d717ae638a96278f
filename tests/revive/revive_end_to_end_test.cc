// Runs the built pray-revive over a folder, against what the built filter
// writes for the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures.h"
#include "revive/revive_messages.h"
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

  const Outcome revived =
      run_process(PRAY_REVIVE_EXECUTABLE, {.in = Stream::Closed, .arguments = {folder.string()}});
  EXPECT_EQ(revived.exit_code, ERROR_EXIT_CODE);
  // One line a file, and the summary.
  const std::string shown(revived.out.begin(), revived.out.end());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 5) << shown;
  EXPECT_NE(shown.find(std::string("2").append(SUMMARY_REVIVED).append("1").append(SUMMARY_NOTHING) +
                       "1" + std::string(SUMMARY_NOT_REVIVED) + "\n"),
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
  const Outcome outcome = run_process(PRAY_REVIVE_EXECUTABLE, {});
  EXPECT_EQ(outcome.exit_code, ERROR_EXIT_CODE);
  EXPECT_EQ(std::string(outcome.out.begin(), outcome.out.end()),
            std::string(REVIVE_USAGE) + "\n");
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
