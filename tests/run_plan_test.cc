// The run plan: every limit a run works within, for budgets, inputs and
// blocks of every shape.
#include "main/run_plan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "parsers/zlib_codec.h"

namespace {

constexpr std::size_t KIB = std::size_t{1} << 10;
constexpr std::size_t MIB = std::size_t{1} << 20;
// Stands for a run without a budget. No special case is needed: the same arithmetic applies to it,
// as the halving below shows.
constexpr std::uint64_t UNLIMITED = std::numeric_limits<std::uint64_t>::max();
// Two of them add up past the largest size_t.
constexpr std::size_t HUGE_WORK = std::numeric_limits<std::size_t>::max() / 2 + 1;

// The bound when the size field and not the budget is what limits a block. The tests compare
// set_by as well as the byte count, so a right number with the wrong cause fails.
constexpr DecodeBound SIZE_FIELD{MAX_DECODED_SIZE, DecodeLimit::SizeField};
constexpr DecodeBound budget_bound(std::uint64_t bytes) { return {bytes, DecodeLimit::Budget}; }

// The half is rounded down: a budget of 5 gives 2, and a budget of 1 leaves nothing to read. Twice
// the input limit therefore never exceeds the budget.
TEST(PlanReading, ARunReadsHalfItsBudgetAtMost) {
  const struct {
    std::uint64_t budget;
    std::uint64_t input_limit;
  } cases[] = {
      {UNLIMITED, UNLIMITED / 2}, {3 * MIB, 3 * MIB / 2}, {5, 2}, {1, 0}, {0, 0},
  };
  for (const auto& test : cases) {
    const RunOptions options{.threads = 0, .memory_budget = test.budget, .on_notes = {}};
    EXPECT_EQ(plan_reading(options).input_limit, test.input_limit) << test.budget;
  }
}

TEST(PlanRun, EveryLimitFollowsFromTheBudgetTheInputAndTheBlocks) {
  const struct {
    const char* run;
    std::uint64_t budget;
    std::size_t input;
    std::vector<std::size_t> work;
    std::vector<bool> creatures;
    // Zero leaves the choice to the plan, which then keeps small work on one thread. A number
    // asked for skips that check: two blocks of 2 bytes still get the two threads requested.
    std::size_t requested;
    std::size_t machine;
    // In each row this is the smaller of two amounts: the room, which is the budget less twice the
    // input and never below zero, and the input plus the largest block's work. With 24 MiB and an
    // input of 8 MiB the room is 8 MiB, less than 8 + 1, so 8 MiB it is.
    std::size_t work_budget;
    // Never below one, and never more than the machine runs or than the work budget holds of the
    // largest block. 6 MiB of budget over blocks of 3 MiB gives two threads, though eight were
    // asked for.
    std::size_t threads;
    // The room split evenly between the threads, capped at MAX_DECODED_SIZE: 8 MiB over four
    // threads is 2 MiB each. When the split is exactly the cap, the size field counts as the one
    // that set it.
    DecodeBound share;
    // The bound for a block that has the whole room to itself. It is there only when there is more
    // than one thread, because with one thread the share already is the whole room.
    std::optional<DecodeBound> alone;
    // Block indices. In the row on creatures, blocks 2 and 4 are the creatures and lead, although
    // 4 is the smallest of all; then come 5 with 4 MiB, 1 and 3 tied at 2 MiB, and 0 with 1 MiB.
    std::vector<std::size_t> order;
  } cases[] = {
      {"a file of the size players have is left to one thread", UNLIMITED, 100 * KIB,
       {200 * KIB, 50 * KIB}, {false, false}, 0, 8, 300 * KIB, 1, SIZE_FIELD, std::nullopt,
       {0, 1}},
      {"past the least shared work, the machine's threads, as many as fit", UNLIMITED, 2 * MIB,
       {MIB, MIB, MIB, MIB}, std::vector<bool>(4), 0, 8, 3 * MIB, 3, SIZE_FIELD, SIZE_FIELD,
       {0, 1, 2, 3}},
      {"a machine that says it runs no thread at once", UNLIMITED, MIB, {MIB, MIB},
       {false, false}, 0, 0, 2 * MIB, 1, SIZE_FIELD, std::nullopt, {0, 1}},
      {"more asked for than the machine runs at once: the machine's, though more fit", UNLIMITED,
       4 * MIB, std::vector<std::size_t>(8, MIB), std::vector<bool>(8), 20000, 4, 5 * MIB, 4,
       SIZE_FIELD, SIZE_FIELD, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"threads asked for where the machine cannot say how many it runs: one", UNLIMITED, 4 * MIB,
       std::vector<std::size_t>(8, MIB), std::vector<bool>(8), 8, 0, 5 * MIB, 1, SIZE_FIELD,
       std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"fewer asked for than fit", UNLIMITED, 3 * MIB, {MIB, MIB, MIB}, std::vector<bool>(3), 2,
       8, 4 * MIB, 2, SIZE_FIELD, SIZE_FIELD, {0, 1, 2}},
      {"room for two of the largest side by side", UNLIMITED, 3 * MIB,
       {3 * MIB, MIB, 3 * MIB, MIB}, std::vector<bool>(4), 8, 8, 6 * MIB, 2, SIZE_FIELD,
       SIZE_FIELD, {0, 2, 1, 3}},
      {"creatures first, then the rest, each the most work first, ties in file order",
       UNLIMITED, 0, {MIB, 2 * MIB, 2 * MIB, 2 * MIB, KIB, 4 * MIB},
       {false, false, true, false, true, false}, 1, 8, 4 * MIB, 1, SIZE_FIELD, std::nullopt,
       {2, 4, 5, 1, 3, 0}},
      {"the share is the room beside the input split between the threads", 24 * MIB, 8 * MIB,
       std::vector<std::size_t>(8, MIB), std::vector<bool>(8), 4, 8, 8 * MIB, 4,
       budget_bound(2 * MIB), budget_bound(8 * MIB), {0, 1, 2, 3, 4, 5, 6, 7}},
      {"a room of twice what a size field describes, split between two threads",
       2 * MAX_DECODED_SIZE + 8, 4, {2, 2}, {false, false}, 2, 2, 6, 2, SIZE_FIELD, SIZE_FIELD,
       {0, 1}},
      {"a byte less: each share is the budget's, the whole room still the size field's",
       2 * MAX_DECODED_SIZE + 7, 4, {2, 2}, {false, false}, 2, 2, 6, 2,
       budget_bound(MAX_DECODED_SIZE - 1), SIZE_FIELD, {0, 1}},
      {"the largest block alone is past the room", 6 * MIB, MIB, {9 * MIB, MIB},
       {false, false}, 8, 8, 4 * MIB, 1, budget_bound(4 * MIB), std::nullopt, {0, 1}},
      {"too little memory: less than twice the input", 3 * MIB, 2 * MIB, {2 * MIB}, {true}, 4,
       4, 0, 1, budget_bound(0), std::nullopt, {0}},
      {"sizes whose sum would wrap around", UNLIMITED, 0, {HUGE_WORK, HUGE_WORK, HUGE_WORK},
       std::vector<bool>(3), 3, 3, HUGE_WORK, 1, SIZE_FIELD, std::nullopt, {0, 1, 2}},
      {"no blocks", UNLIMITED, 4, {}, {}, 8, 8, 4, 1, SIZE_FIELD, std::nullopt, {}},
  };
  for (const auto& test : cases) {
    const RunOptions options{.threads = test.requested, .memory_budget = test.budget, .on_notes = {}};
    const RunPlan plan = plan_run(options, test.input, test.work, test.creatures, test.machine);
    EXPECT_EQ(plan.work_budget, test.work_budget) << test.run;
    EXPECT_EQ(plan.threads, test.threads) << test.run;
    EXPECT_EQ(plan.share.bytes, test.share.bytes) << test.run;
    EXPECT_EQ(plan.share.set_by, test.share.set_by) << test.run;
    // Fatal on a mismatch, because the checks below read through plan.alone and it must hold a
    // value by then.
    ASSERT_EQ(plan.alone.has_value(), test.alone.has_value()) << test.run;
    if (test.alone) {
      EXPECT_EQ(plan.alone->bytes, test.alone->bytes) << test.run;
      EXPECT_EQ(plan.alone->set_by, test.alone->set_by) << test.run;
    }
    EXPECT_EQ(plan.order, test.order) << test.run;
    // A slab that could not hold the largest block kept would grow, and
    // move the blocks it kept before.
    EXPECT_LE(plan.largest_kept, plan.slab_capacity) << test.run;
  }
}

TEST(PlanPage, AWorkerPerCoreAndAnEighthOfTheDevicesMemory) {
  const struct {
    const char* device;
    std::size_t cores;
    // Zero and NaN both count as not said and are taken as 4 GiB. Values above 8 are taken as 8,
    // so 64 gives 8 GiB / 8 = 1024 MiB.
    double gib;
    std::size_t workers;
    std::uint64_t memory_budget;
  } cases[] = {
      {"a browser that says both", 8, 8, 8, 1024 * MIB},
      {"a small device's quarter of a gibibyte", 2, 0.25, 2, 32 * MIB},
      {"a browser that says neither: one worker and an eighth of 4 GiB", 0, 0, 1, 512 * MIB},
      {"memory that is not a number", 4, std::numeric_limits<double>::quiet_NaN(), 4, 512 * MIB},
      {"more memory than a browser says: as much as it says at most", 16, 64, 16, 1024 * MIB},
  };
  for (const auto& test : cases) {
    const PagePlan plan = plan_page(test.cores, test.gib);
    EXPECT_EQ(plan.workers, test.workers) << test.device;
    EXPECT_EQ(plan.memory_budget, test.memory_budget) << test.device;
  }
}

TEST(PlanPage, AFileStartsWhereItFitsBesideTheOthersOrAlone) {
  const struct {
    const char* start;
    std::uint64_t held;
    std::uint64_t file_size;
    // 64 MiB for the file's two instances plus 24 times its size: one mebibyte costs 64 + 24 = 88
    // MiB.
    std::uint64_t cost;
    bool fits;
  } cases[] = {
      {"an empty file: its two instances", 0, 0, 64 * MIB, true},
      {"a file of a mebibyte that fills the budget to its last byte", 424 * MIB, MIB, 88 * MIB, true},
      {"a byte more held: past it", 424 * MIB + 1, MIB, 88 * MIB, false},
      {"a file past the budget alone, past 32 bits", 0, std::uint64_t{1} << 32,
       64 * MIB + (std::uint64_t{24} << 32), true},
      {"a file past the budget beside another", 88 * MIB, std::uint64_t{1} << 32,
       64 * MIB + (std::uint64_t{24} << 32), false},
  };
  // An eighth of 4 GiB is 512 MiB, which 424 MiB held and a cost of 88 MiB fill exactly.
  const std::uint64_t budget = plan_page(4, 4).memory_budget;
  for (const auto& test : cases) {
    const std::uint64_t cost = page_file_cost(test.file_size);
    EXPECT_EQ(cost, test.cost) << test.start;
    // With nothing held a file fits whatever its cost, or one larger than the budget could never
    // start. The sums are made in 64 bits because 24 times 4 GiB does not fit in 32.
    EXPECT_EQ(fits_in_budget<std::uint64_t>(test.held, cost, budget), test.fits) << test.start;
  }
}

}  // namespace
