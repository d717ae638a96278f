// Reading the tag block of an information block, whole and damaged.
#include "page/tag_block.h"

#include <gtest/gtest.h>

#include "export_fixtures.h"
#include "fixtures.h"

namespace {

// The counts expected further down, 3 integers and 2 strings, are the sizes of these two lists,
// and some offsets there rest on their order.
const IntegerTags INTEGERS = {{"Genus", 1}, {"Gender", 2}, {"Exported At Real Time", 1709474700}};
const StringTags STRINGS = {{"Creature Name", "Lilo"}, {"Exported From World Name", "Zo\xEB\x92s"}};

/// `bytes` with the u32 at `offset` set to `value`.
Bytes with_u32(Bytes bytes, std::size_t offset, std::uint32_t value) {
  // `bytes` is taken by value, so the block a test starts from stays as it was for the next case.
  write_u32_le(bytes, offset, value);
  return bytes;
}

// Bytes after the block do not make it less whole, and a tag with an empty name and an empty value
// is a tag like the others.
TEST(ReadTagBlock, ReadsEveryTagInOrderAndFindsTheFirstOfAName) {
  IntegerTags integers = INTEGERS;
  // A second "Genus": the list keeps both, and the lookup below gives the first one's 1, not 3.
  integers.emplace_back("Genus", 3);
  StringTags strings = STRINGS;
  strings.emplace_back("", "");
  const Bytes data = concat({tag_block(integers, strings), bytes_of("bytes after the block")});
  const TagBlock block = read_tag_block(data);
  EXPECT_TRUE(block.whole);
  EXPECT_EQ(block.integers, integers);
  EXPECT_EQ(block.strings, strings);
  EXPECT_EQ(block.integer("Genus"), 1U);
  EXPECT_EQ(block.string("Exported From World Name"), "Zo\xEB\x92s");
  // Each lookup searches its own list: a string tag's name finds no integer, and the other way
  // round.
  EXPECT_EQ(block.integer("Creature Name"), std::nullopt);
  EXPECT_EQ(block.string("Genus"), std::nullopt);
}

// Tries each length from 0 to one byte short of the whole. What was read must be a prefix of the
// real tags, so a tag that is cut is dropped and not handed on with part of its value.
TEST(ReadTagBlock, ABlockCutAnywhereKeepsOnlyTheWholeTagsBeforeTheCut) {
  const Bytes data = tag_block(INTEGERS, STRINGS);
  for (std::size_t size = 0; size < data.size(); ++size) {
    // A copy of exactly `size` bytes, so that a read past the cut is a read
    // out of bounds that the sanitizers catch.
    const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
    const TagBlock block = read_tag_block(cut);
    EXPECT_FALSE(block.whole) << size;
    ASSERT_LE(block.integers.size(), INTEGERS.size()) << size;
    EXPECT_TRUE(std::equal(block.integers.begin(), block.integers.end(), INTEGERS.begin())) << size;
    ASSERT_LE(block.strings.size(), STRINGS.size()) << size;
    EXPECT_TRUE(std::equal(block.strings.begin(), block.strings.end(), STRINGS.begin())) << size;
    // The strings are stored after the integers, so a string can have been read only once all the
    // integers were.
    if (!block.strings.empty()) {
      EXPECT_EQ(block.integers.size(), INTEGERS.size()) << size;
    }
  }
}

// Tags read before the bad field are kept, and those after it are not looked for. With an integer
// count of 4, the fourth tag takes the string count of 0 as the length of its name, finds no value
// behind it and is dropped, which leaves 3.
TEST(ReadTagBlock, CountsAndLengthsPastTheEndStopTheReadingThere) {
  const Bytes data = tag_block(INTEGERS, STRINGS);
  // Where the fields sit: the integer count, the first integer tag's name
  // length, the string count and the first string tag's lengths.
  const std::size_t first_name = 4;
  // A block without strings ends with its string count of 0, so its size less those 4 bytes is
  // where the count sits in `data` too.
  const std::size_t string_count = tag_block(INTEGERS, {}).size() - 4;
  const std::size_t string_name = string_count + 4;
  // Past the 4 bytes of the name's length and the 13 of "Creature Name".
  const std::size_t string_value = string_name + 4 + STRINGS[0].first.size();
  // In the case one past the end, the name starts at byte 8, so a length of size - 7 ends it at
  // size + 1.
  const struct {
    const char* what;
    Bytes data;
    std::size_t integers;
    std::size_t strings;
  } cases[] = {
      {"an integer count past the end", with_u32(tag_block(INTEGERS, {}), 0, 0xFFFFFFFF), 3, 0},
      {"an integer count one too many", with_u32(tag_block(INTEGERS, {}), 0, 4), 3, 0},
      {"a name length past the end", with_u32(data, first_name, 0xFFFFFFFF), 0, 0},
      {"a name length one past the end", with_u32(data, first_name, static_cast<std::uint32_t>(data.size() - 7)), 0, 0},
      {"a string count past the end", with_u32(data, string_count, 0x7FFFFFFF), 3, 2},
      {"a string name length past the end", with_u32(data, string_name, 0x80000000), 3, 0},
      {"a string value length past the end", with_u32(data, string_value, 0xFFFFFFF0), 3, 0},
  };
  for (const auto& [what, bytes, integers, strings] : cases) {
    const TagBlock block = read_tag_block(bytes);
    EXPECT_FALSE(block.whole) << what;
    EXPECT_EQ(block.integers.size(), integers) << what;
    EXPECT_EQ(block.strings.size(), strings) << what;
  }
}

// The first name's true length is 5. Any other length makes the reader take the wrong bytes for
// values, lengths and counts, so what it finds is left open and just the sizes of the strings are
// bounded.
TEST(ReadTagBlock, AnOddLengthShiftsTheRestButNeverReadsPastTheEnd) {
  const Bytes data = tag_block(INTEGERS, STRINGS);
  for (std::uint32_t length = 0; length < 64; ++length) {
    const TagBlock block = read_tag_block(with_u32(data, 4, length));
    for (const auto& [name, value] : block.strings) {
      EXPECT_LE(name.size() + value.size(), data.size()) << length;
    }
  }
}

}  // namespace
