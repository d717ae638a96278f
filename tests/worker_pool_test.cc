// The parallel loop: the order it takes blocks in, and the work it lets in
// flight at once.
#include "main/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t MIB = std::size_t{1} << 20;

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

TEST(RunInParallel, SeveralThreadsNeverHoldMoreWorkThanTheBudget) {
  constexpr std::size_t BUDGET = 6 * MIB;
  constexpr std::size_t THREADS = 4;
  // Blocks of 1 to 5 MiB, each a batch of its own, and one past the budget,
  // which may only run alone.
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < 60; ++i) work.push_back((i * 7 % 5 + 1) * MIB);
  work[30] = 9 * MIB;
  std::vector<std::size_t> order(work.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;

  std::atomic<std::size_t> in_flight{0};
  std::atomic<std::size_t> past_budget{0};
  std::vector<std::atomic<int>> taken(work.size());
  const std::size_t ran = run_in_parallel(
      THREADS, order, work, BUDGET,
      [&](std::size_t /*worker*/, std::size_t block) {
        const std::size_t held = in_flight.fetch_add(work[block]) + work[block];
        if (held > BUDGET && held != work[block]) past_budget.fetch_add(1);
        taken[block].fetch_add(1);
        // Long enough for the other threads to start what they may.
        for (int i = 0; i < 200; ++i) std::this_thread::yield();
        in_flight.fetch_sub(work[block]);
      },
      [] {});
  EXPECT_EQ(ran, THREADS);
  EXPECT_EQ(past_budget.load(), 0U);
  EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](const std::atomic<int>& count) {
    return count.load() == 1;
  })) << "every block is worked on once";
}

}  // namespace
