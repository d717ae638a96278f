// The buffer standard input is read into.
#include "main/input_buffer.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

TEST(InputBuffer, GrowsKeepingItsBytesAndRefusesWhatCannotBeHad) {
  InputBuffer buffer;
  ASSERT_TRUE(buffer.assign(bytes_of("PRAY")));
  ASSERT_TRUE(buffer.reserve(std::size_t{1} << 20));
  const Bytes more = random_bytes(1000);
  std::copy(more.begin(), more.end(), buffer.free_room());
  buffer.commit(more.size());
  const Bytes held = concat({bytes_of("PRAY"), more});
  EXPECT_EQ(Bytes(buffer.bytes().begin(), buffer.bytes().end()), held);

#ifdef __linux__
  // More than any machine has: refused, and nothing changes.
  EXPECT_FALSE(buffer.reserve(std::size_t{1} << 60));
  EXPECT_EQ(buffer.capacity(), std::size_t{1} << 20);
  EXPECT_EQ(Bytes(buffer.bytes().begin(), buffer.bytes().end()), held);
#endif
  ASSERT_TRUE(buffer.assign({}));
  EXPECT_EQ(buffer.size(), 0U);
}

}  // namespace
