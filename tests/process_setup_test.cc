// The memory budget decided before a run.
#include "main/process_setup.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryBudget, LeavesRoomForARunButNeverMoreThanTheSystemHas) {
  EXPECT_GT(memory_budget(), std::uint64_t{64} << 20);
#ifdef __linux__
  EXPECT_LT(memory_budget(), std::uint64_t{1} << 60);
#endif
}

}  // namespace
