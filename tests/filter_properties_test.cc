// The filter's promises, checked over many generated files and over every
// input that ever made a check fail.
#include "filter_properties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fixtures.h"

namespace {

/// How many generated files each run checks.
constexpr int GENERATED_FILES = 1000;

TEST(FilterProperties, HoldForGeneratedFilesWholeAndDamaged) {
  std::mt19937 random(2026);
  std::map<int, int> statuses;
  for (int i = 0; i < GENERATED_FILES; ++i) {
    Bytes file = generated_pray_file(random);
    if (i % 2 == 1) file = damaged(std::move(file), random);
    ASSERT_EQ(check_filter_run(file), "") << "generated file " << i;
    // The same file to a reader that goes away part of the way through.
    const std::size_t budget = random() % (file.size() + 1);
    ASSERT_EQ(check_filter_run(file, budget), "") << "generated file " << i
                                                  << " with output budget " << budget;
    ++statuses[run_filter_in_memory(file).status];
  }
  // Every way a run can end must be among the files, or the checks prove little.
  for (const int status : {0, 1, 101}) {
    EXPECT_GE(statuses[status], GENERATED_FILES / 20) << "exit status " << status;
  }
}

TEST(FilterProperties, HoldForTheReaderAndTheRevivalOfGeneratedFiles) {
  std::mt19937 random(1999);
  for (int i = 0; i < GENERATED_FILES; ++i) {
    const Bytes file = damaged(generated_pray_file(random), random);
    ASSERT_EQ(check_pray_file_parse(file), "") << "generated file " << i;
    // Every stored block's bytes, read as the data of a creature.
    if (file.size() > 4 + 144) {
      ASSERT_EQ(check_creature_revival(ByteView(file).subspan(4 + 144)), "")
          << "generated file " << i;
    }
  }
}

/// The regression inputs for one check: every file under its directory.
std::vector<std::filesystem::path> regressions(const char* check) {
  const std::filesystem::path directory =
      std::filesystem::path(PRAY_RESURRECT_REGRESSIONS) / check;
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(directory)) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      files.push_back(entry.path());
    }
  }
  return files;
}

/// The bytes of a file.
Bytes contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(FilterProperties, HoldForEveryInputThatEverFailed) {
  const struct {
    const char* check;
    std::string (*run)(ByteView);
  } checks[] = {
      {"filter", [](ByteView input) { return check_filter_run(input); }},
      {"pray_file", check_pray_file_parse},
      {"creature_archive", check_creature_revival},
  };
  for (const auto& check : checks) {
    for (const std::filesystem::path& file : regressions(check.check)) {
      EXPECT_EQ(check.run(contents(file)), "") << file;
    }
  }
}

}  // namespace
