// The run plan: every limit a run works within, for budgets, inputs and
// blocks of every shape.
#include "main/run_plan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "parsers/zlib_codec.h"

namespace {

constexpr std::size_t KIB = std::size_t{1} << 10;
constexpr std::size_t MIB = std::size_t{1} << 20;
constexpr std::uint64_t UNLIMITED = std::numeric_limits<std::uint64_t>::max();
// Two of them add up past the largest size_t.
constexpr std::size_t HUGE_WORK = std::numeric_limits<std::size_t>::max() / 2 + 1;

TEST(PlanRun, EveryLimitFollowsFromTheBudgetTheInputAndTheBlocks) {
  const struct {
    const char* run;
    std::uint64_t budget;
    std::size_t input;
    std::vector<std::size_t> work;
    std::size_t requested;
    std::size_t machine;
    RunPlan plan;
  } cases[] = {
      {"a file of the size players have is left to one thread", UNLIMITED, 100 * KIB,
       {200 * KIB, 50 * KIB}, 0, 8,
       {UNLIMITED / 2, 300 * KIB, 1, MAX_DECODED_SIZE, false, 0}},
      {"past the least shared work, the machine's threads, as many as fit", UNLIMITED, 2 * MIB,
       {MIB, MIB, MIB, MIB}, 0, 8,
       {UNLIMITED / 2, 3 * MIB, 3, MAX_DECODED_SIZE, true, MAX_DECODED_SIZE}},
      {"a machine that says it runs no thread at once", UNLIMITED, MIB, {MIB, MIB}, 0, 0,
       {UNLIMITED / 2, 2 * MIB, 1, MAX_DECODED_SIZE, false, 0}},
      {"fewer asked for than fit", UNLIMITED, 3 * MIB, {MIB, MIB, MIB}, 2, 8,
       {UNLIMITED / 2, 4 * MIB, 2, MAX_DECODED_SIZE, true, MAX_DECODED_SIZE}},
      {"room for two of the largest side by side", UNLIMITED, 3 * MIB,
       {3 * MIB, MIB, 3 * MIB, MIB}, 8, 1,
       {UNLIMITED / 2, 6 * MIB, 2, MAX_DECODED_SIZE, true, MAX_DECODED_SIZE}},
      {"the share is the room beside the input split between the threads", 24 * MIB, 8 * MIB,
       std::vector<std::size_t>(8, MIB), 4, 1, {12 * MIB, 8 * MIB, 4, 2 * MIB, true, 8 * MIB}},
      {"the largest block alone is past the room", 6 * MIB, MIB, {9 * MIB, MIB}, 8, 8,
       {3 * MIB, 4 * MIB, 1, 4 * MIB, false, 0}},
      {"too little memory: less than twice the input", 3 * MIB, 2 * MIB, {2 * MIB}, 4, 4,
       {3 * MIB / 2, 0, 1, 0, false, 0}},
      {"sizes whose sum would wrap around", UNLIMITED, 0, {HUGE_WORK, HUGE_WORK, HUGE_WORK}, 3,
       3, {UNLIMITED / 2, HUGE_WORK, 1, MAX_DECODED_SIZE, false, 0}},
      {"no blocks", UNLIMITED, 4, {}, 8, 8, {UNLIMITED / 2, 4, 1, MAX_DECODED_SIZE, false, 0}},
  };
  for (const auto& test : cases) {
    const RunOptions options{.threads = test.requested, .memory_budget = test.budget, .on_notes = {}};
    const RunPlan plan = plan_run(options, test.input, test.work, test.machine);
    EXPECT_EQ(plan.input_limit, test.plan.input_limit) << test.run;
    EXPECT_EQ(plan.input_limit, input_limit(test.budget)) << test.run;
    EXPECT_EQ(plan.work_budget, test.plan.work_budget) << test.run;
    EXPECT_EQ(plan.threads, test.plan.threads) << test.run;
    EXPECT_EQ(plan.share, test.plan.share) << test.run;
    EXPECT_EQ(plan.retry_alone, test.plan.retry_alone) << test.run;
    EXPECT_EQ(plan.alone, test.plan.alone) << test.run;
  }
}

}  // namespace
