// The filter's promises, checked over many generated files and over every
// input that ever made a check fail.
#include "filter_properties.h"

#include <gtest/gtest.h>

#include <map>

#include "fixtures.h"

namespace {

/// How many generated files each run checks.
constexpr int GENERATED_FILES = 1000;

TEST(FilterProperties, HoldForGeneratedFilesWholeAndDamaged) {
  std::mt19937 random(2026);
  std::map<int, int> exit_codes;
  for (int i = 0; i < GENERATED_FILES; ++i) {
    Bytes file = generated_pray_file(random);
    if (i % 2 == 1) file = damaged(std::move(file), random);
    ASSERT_EQ(check_filter_run(file), "") << "generated file " << i;
    // The same file to a reader that goes away part of the way through.
    const std::size_t budget = random() % (file.size() + 1);
    ASSERT_EQ(check_filter_run(file, budget), "") << "generated file " << i
                                                  << " with output budget " << budget;
    // And within a memory budget of up to 64 KiB beside the input and its
    // output, on up to 8 threads.
    const std::uint64_t memory = std::uint64_t{file.size()} * 2 + random() % (std::uint64_t{64} * 1024);
    const std::size_t threads = 2 + random() % 7;
    ASSERT_EQ(check_filter_run(file, UNLIMITED_OUTPUT, memory, threads), "")
        << "generated file " << i << " with memory budget " << memory << " on " << threads
        << " threads";
    ++exit_codes[run_filter_in_memory(file).exit_code];
  }
  // Every way a run can end must be among the files, or the checks prove little.
  for (const int exit_code : {0, 1, 101}) {
    EXPECT_GE(exit_codes[exit_code], GENERATED_FILES / 20) << "exit code " << exit_code;
  }
}

TEST(FilterProperties, HoldForTheReaderAndTheRevivalOfGeneratedFiles) {
  std::mt19937 random(1999);
  for (int i = 0; i < GENERATED_FILES; ++i) {
    const Bytes file = damaged(generated_pray_file(random), random);
    ASSERT_EQ(check_pray_file_parse(file), "") << "generated file " << i;
    ASSERT_EQ(check_creature_revival(generated_creature_data(random)), "")
        << "generated creature " << i;
  }
}

TEST(FilterProperties, HoldForEveryInputThatEverFailed) {
  ASSERT_TRUE(std::filesystem::is_directory(regressions_directory()));
  const struct {
    const char* target;
    std::string (*check)(ByteView);
  } checks[] = {
      {"filter", check_filter_fuzz_input},
      {"pray_file", check_pray_file_parse},
      {"creature_archive", check_creature_revival},
  };
  for (const auto& check : checks) {
    for (const auto& [name, input] : regression_inputs(check.target)) {
      EXPECT_EQ(check.check(input), "") << check.target << "/" << name;
    }
  }
}

}  // namespace
