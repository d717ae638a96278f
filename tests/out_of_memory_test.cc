// Running out of memory at every allocation of whole runs, in-process: each
// one ends in the out-of-memory report or in the run's own success, never
// in a crash or a leak (the sanitizer build finds those).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "expected_reports.h"
#include "failing_allocations.h"
#include "fixtures.h"
#include "main/filter_driver.h"
#include "main/run_outcome.h"
#include "main/stream_io.h"

namespace {

struct Outcome {
  int exit_code = -1;
  Bytes out;
  std::string err;
  /// How many allocations the run asked for.
  std::uint64_t allocations = 0;
};

/// Runs the filter over `input`, allocations failing from the `failing`th
/// on (0 for none); what the run writes is gathered outside the count.
Outcome run_failing_from(const Bytes& input, std::size_t threads, std::uint64_t failing) {
  Outcome outcome;
  outcome.out.reserve(input.size() * 2);
  ProcessStreams streams = memory_streams(
      input.size(), [&](std::uint8_t* into) { std::copy(input.begin(), input.end(), into); },
      [&](ByteView bytes) {
        const AllocationsAllowed gathering;
        outcome.out.insert(outcome.out.end(), bytes.begin(), bytes.end());
        return 0;
      },
      [&](ByteView bytes) {
        const AllocationsAllowed gathering;
        outcome.err.append(bytes.begin(), bytes.end());
        return 0;
      });
  const RunOptions options{.threads = threads, .memory_budget = UINT64_MAX, .on_notes = {}};
  fail_allocations_from(failing);
  outcome.exit_code = finish_run(streams, run_filter(streams, options));
  outcome.allocations = allocations_counted();
  fail_allocations_from(0);
  return outcome;
}

TEST(RunningOutOfMemory, AtEveryAllocationEndsInTheReportOrInSuccess) {
  const struct {
    const char* file;
    Bytes input;
    std::size_t threads;
  } cases[] = {
      {"a dead creature and its other blocks",
       pray_file({creature_block("dead"), plain_block("GLST", "history", bytes_of("kept")),
                  compressed_block("PHOT", "photo", random_bytes(5000))}),
       1},
      {"two creatures on several threads",
       pray_file({creature_block("first"), creature_block("second", {.state = 1}),
                  compressed_block("GENE", "genome", random_bytes(300000))}),
       4},
      {"not a PRAY file", bytes_of("not a creature"), 1},
  };
  const std::string out_of_memory = expected::error_report(expected::OUT_OF_MEMORY);
  for (const auto& test : cases) {
    const Outcome whole = run_failing_from(test.input, test.threads, 0);
    const std::uint64_t allocations = whole.allocations;
    ASSERT_GT(allocations, 0U) << test.file;
    for (std::uint64_t failing = 1; failing <= allocations; ++failing) {
      const Outcome cut = run_failing_from(test.input, test.threads, failing);
      const std::string label = std::string(test.file) + ", from allocation " +
                                std::to_string(failing) + " of " + std::to_string(allocations);
      if (cut.exit_code == whole.exit_code && cut.err == whole.err) {
        EXPECT_EQ(cut.out, whole.out) << label;
        continue;
      }
      // The notes of the creatures written before stand in front of it.
      ASSERT_EQ(cut.exit_code, ERROR_EXIT_CODE) << label << ": " << cut.err;
      ASSERT_TRUE(cut.err.ends_with(out_of_memory)) << label << ": " << cut.err;
      EXPECT_TRUE(whole.err.starts_with(cut.err.substr(0, cut.err.size() - out_of_memory.size())))
          << label;
      EXPECT_TRUE(std::equal(cut.out.begin(), cut.out.end(), whole.out.begin())) << label;
    }
  }
}

}  // namespace
