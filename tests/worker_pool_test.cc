// The parallel loop's order and the number of threads a run starts.
#include "main/worker_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t MIB = std::size_t{1} << 20;
// Two of them add up past the largest size_t.
constexpr std::size_t HUGE_WORK = std::numeric_limits<std::size_t>::max() / 2 + 1;

TEST(ThreadCountFor, NoMoreThreadsThanTheLargestBlocksThatFitTheBudgetAtOnce) {
  const struct {
    const char* file;
    std::vector<std::size_t> work;
    std::size_t budget;
    std::size_t requested;
    std::size_t threads;
  } cases[] = {
      {"four blocks, room for all", {MIB, MIB, MIB, MIB}, 4 * MIB, 8, 4},
      {"room for two of the largest beside each other", {3 * MIB, MIB, 3 * MIB, MIB}, 6 * MIB, 8,
       2},
      {"the largest alone is past the budget", {9 * MIB, MIB}, 4 * MIB, 8, 1},
      {"fewer requested than fit", {MIB, MIB, MIB}, 8 * MIB, 2, 2},
      {"one block", {MIB}, 8 * MIB, 8, 1},
      {"no blocks", {}, 8 * MIB, 8, 1},
      {"sizes whose sum would wrap around", {HUGE_WORK, HUGE_WORK, HUGE_WORK}, HUGE_WORK, 3, 1},
      {"too little input to share, threads left to the machine", {1024, 1024}, MIB, 0, 1},
  };
  for (const auto& test : cases) {
    std::size_t input = 0;
    for (const std::size_t work : test.work) input += work / 4;
    EXPECT_EQ(thread_count_for(test.work, test.budget, input, test.requested), test.threads)
        << test.file;
  }
}

TEST(RunInParallel, OneThreadTakesTheBlocksInTheOrderGiven) {
  const std::vector<std::size_t> order = {2, 0, 3, 1};
  std::vector<std::size_t> taken;
  const std::size_t ran = run_in_parallel(
      1, order, std::vector<std::size_t>(order.size(), MIB), 4 * MIB,
      [&](std::size_t worker, std::size_t block) {
        EXPECT_EQ(worker, 0U);
        taken.push_back(block);
      },
      [] {});
  EXPECT_EQ(ran, 1U);
  EXPECT_EQ(taken, order);
}

}  // namespace
