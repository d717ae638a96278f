// The parallel loop: the order it takes blocks in, and the work it lets in
// flight at once.
#include "main/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MIB = std::size_t{1} << 20;

/// A plan of `threads` taking the blocks in `order`, in batches of at least
/// `least_batch_work`, within `work_budget`; the rest is the driver's.
RunPlan loop_plan(std::size_t threads, std::vector<std::size_t> order, std::size_t work_budget,
                  std::size_t least_batch_work) {
  return {.threads = threads,
          .work_budget = work_budget,
          .share = {},
          .alone = {},
          .order = std::move(order),
          .least_batch_work = least_batch_work,
          .slab_capacity = 0,
          .largest_kept = 0};
}

TEST(RunInParallel, OneThreadTakesTheBlocksInTheOrderGiven) {
  const std::vector<std::size_t> order = {2, 0, 3, 1};
  std::vector<std::size_t> taken;
  const std::size_t ran = run_in_parallel(
      loop_plan(1, order, 4 * MIB, MIB), std::vector<std::size_t>(order.size(), MIB),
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
      loop_plan(THREADS, order, BUDGET, MIB), work,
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

TEST(RunInParallel, BlocksOfOneBatchRunInTurnOnOneThread) {
  // 16 blocks of one byte's work in batches of four: four batches of blocks
  // next to each other in the order, which is not the blocks' own.
  constexpr std::size_t BLOCKS = 16;
  constexpr std::size_t BATCH = 4;
  std::vector<std::size_t> order(BLOCKS);
  for (std::size_t i = 0; i < BLOCKS; ++i) order[i] = (i * 5) % BLOCKS;
  std::vector<std::size_t> worker_of(BLOCKS);
  std::vector<std::size_t> step_of(BLOCKS);
  std::atomic<std::size_t> steps{0};
  (void)run_in_parallel(
      loop_plan(4, order, BLOCKS, BATCH), std::vector<std::size_t>(BLOCKS, 1),
      [&](std::size_t worker, std::size_t block) {
        worker_of[block] = worker;
        step_of[block] = steps.fetch_add(1);
        for (int i = 0; i < 200; ++i) std::this_thread::yield();
      },
      [] {});
  for (std::size_t taken = 1; taken < BLOCKS; ++taken) {
    if (taken % BATCH == 0) continue;
    const std::size_t before = order[taken - 1];
    const std::size_t block = order[taken];
    EXPECT_EQ(worker_of[block], worker_of[before]) << "block " << block;
    EXPECT_GT(step_of[block], step_of[before]) << "block " << block;
  }
}

}  // namespace
