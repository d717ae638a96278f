// The question asked before a large buffer is filled.
#include "parsers/memory_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryCouldHold, SmallBuffersAlwaysAndMoreThanTheSystemHasNever) {
  EXPECT_TRUE(memory_could_hold(std::uint64_t{1} << 20));
#ifdef __linux__
  EXPECT_FALSE(memory_could_hold(std::uint64_t{1} << 60));
#endif
}

}  // namespace
