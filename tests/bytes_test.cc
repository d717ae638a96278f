// The byte buffer: growth that refuses what cannot be had, and the calls of
// a vector that the program and its tests use.
#include "parsers/bytes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "fixtures.h"

namespace {

/// More than any machine has.
constexpr std::size_t TOO_MUCH = std::size_t{1} << 60;

// Fills a buffer through its spare capacity, then asks for more than can be had: a refused call
// must return false and change neither the contents nor the capacity.
TEST(Bytes, GrowthKeepsTheDataAndRefusesWhatCannotBeHadLeavingTheBufferAsItWas) {
  Bytes buffer = bytes_of("PRAY");
  ASSERT_TRUE(buffer.try_reserve(std::size_t{1} << 20));
  EXPECT_EQ(buffer.capacity(), std::size_t{1} << 20);
  const Bytes more = random_bytes(1000);
  // Bytes written to the spare capacity join the buffer only at commit. The 4 held and the 1000
  // added fit in the reserved 1 MiB, so the copy stays in bounds.
  std::copy(more.begin(), more.end(), buffer.spare_capacity());
  buffer.commit(more.size());
  const Bytes held = concat({bytes_of("PRAY"), more});
  ASSERT_EQ(buffer, held);

  const struct {
    const char* call;
    // A lambda without captures converts to this plain function pointer, so both calls share one
    // table.
    bool (*grow)(Bytes&);
  } refusals[] = {
      {"try_reserve", [](Bytes& bytes) { return bytes.try_reserve(TOO_MUCH); }},
      {"try_resize", [](Bytes& bytes) { return bytes.try_resize(TOO_MUCH); }},
  };
  for (const auto& refusal : refusals) {
    EXPECT_FALSE(refusal.grow(buffer)) << refusal.call;
    EXPECT_EQ(buffer.capacity(), std::size_t{1} << 20) << refusal.call;
    EXPECT_EQ(buffer, held) << refusal.call;
  }

  // Shrinks from 1004 bytes to 10: "PRAY" and the first six random bytes remain. The capacity
  // falls only at shrink_to_fit.
  ASSERT_TRUE(buffer.try_resize(10));
  EXPECT_EQ(buffer, Bytes(held.begin(), held.begin() + 10));
  EXPECT_EQ(buffer.capacity(), std::size_t{1} << 20) << "shrinking keeps the capacity";
  buffer.shrink_to_fit();
  EXPECT_EQ(buffer, Bytes(held.begin(), held.begin() + 10));
  EXPECT_EQ(buffer.capacity(), 10U);
}

TEST(Bytes, TryGrowAddsAStepOnlyWhenFull) {
  Bytes buffer;
  ASSERT_TRUE(buffer.try_grow());
  EXPECT_EQ(buffer.capacity(), Bytes::LEAST_STEP);
  // The buffer has room but still holds nothing, so a second call succeeds without adding a step.
  ASSERT_TRUE(buffer.try_grow());
  EXPECT_EQ(buffer.capacity(), Bytes::LEAST_STEP) << "not full: nothing to grow";

  const std::size_t large = std::size_t{1} << 20;
  const Bytes data = random_bytes(large);
  // Assigning leaves the capacity equal to the size, which the next assertion checks: only a full
  // buffer grows. From 1048576 bytes, the step of a quarter gives 1310720.
  buffer = data;
  ASSERT_EQ(buffer.capacity(), large);
  ASSERT_TRUE(buffer.try_grow());
  EXPECT_EQ(buffer.capacity(), large + large / 4) << "a quarter of what it holds";
  EXPECT_EQ(buffer, data);
}

TEST(Bytes, BehavesAsAVectorOfBytes) {
  Bytes bytes = bytes_of("ace");
  // The inserts build "abce", then "abcde", then "abcdeff", and push_back adds the "g".
  bytes.insert(bytes.begin() + 1, 'b');
  const Bytes d = bytes_of("d");
  bytes.insert(bytes.begin() + 3, d.begin(), d.end());
  bytes.insert(bytes.end(), 2, 'f');
  bytes.push_back('g');
  EXPECT_EQ(bytes, bytes_of("abcdeffg"));
  // The end of the range is exclusive: indexes 1 and 2 go, "b" and "c", and "d" stays.
  bytes.erase(bytes.begin() + 1, bytes.begin() + 3);
  EXPECT_EQ(bytes, bytes_of("adeffg"));
  bytes.erase(bytes.begin() + 4, bytes.end());
  bytes.append(ByteView(bytes_of("xy")));
  EXPECT_EQ(bytes, bytes_of("adefxy"));
  bytes.resize(8, 0);
  EXPECT_EQ(bytes, concat({bytes_of("adefxy"), Bytes{0, 0}}));
  EXPECT_EQ(bytes.back(), 0);
  EXPECT_NE(bytes, bytes_of("adefxy"));

  const Bytes copy = bytes;
  Bytes moved = std::move(bytes);
  EXPECT_EQ(moved, copy);
  EXPECT_TRUE(bytes.empty());  // NOLINT(bugprone-use-after-move): moved from is empty
  bytes = copy;
  EXPECT_EQ(bytes, copy);
  // Parentheses take a count and a value, braces list the bytes themselves.
  EXPECT_EQ(Bytes(3, 7), (Bytes{7, 7, 7}));
  EXPECT_EQ(Bytes(), Bytes(0, 1));
}

TEST(Bytes, TakesEveryByteOfASinglePassIterator) {
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  const std::string text = std::string("stream\0bytes\r\n\x1a", 15);
  std::istringstream stream(text);
  // Such an iterator can be read only once, so the range cannot be measured first and copied
  // afterwards. The braces on the second argument keep this line from being parsed as a function
  // declaration.
  const Bytes read(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>{});
  EXPECT_EQ(read, bytes_of(text));
}

}  // namespace
