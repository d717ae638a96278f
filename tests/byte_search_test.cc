// Finding a byte string inside a buffer: the lowest index, whatever the
// bytes.
#include "parsers/byte_search.h"

#include <gtest/gtest.h>

#include <optional>

#include "fixtures.h"

namespace {

// Each row of the table goes through find_bytes and must give the lowest index where the needle
// begins, or nullopt where it is absent. An empty needle counts as found at 0, even in an empty
// haystack.
TEST(FindBytes, FindsTheLowestIndexWhateverTheBytes) {
  const Bytes high = {0xFF, 0xFE, 0xFF};
  const struct {
    const char* search;
    Bytes haystack;
    Bytes needle;
    // Absence is nullopt because 0 is a real answer, a match at the very start. In "aaaab" the
    // needle "aab" fails at 0 and 1 on its third byte and matches at 2, so a search that skips too
    // far after a near match misses it.
    std::optional<std::size_t> found;
  } cases[] = {
      {"at the start", bytes_of("LifeFaculty"), bytes_of("Life"), 0},
      {"the first of two", bytes_of("xxabcabc"), bytes_of("abc"), 2},
      {"overlapping candidates", bytes_of("aaaab"), bytes_of("aab"), 2},
      {"at the very end", bytes_of("0123456789"), bytes_of("789"), 7},
      {"the whole haystack", bytes_of("OBST"), bytes_of("OBST"), 0},
      {"not there", bytes_of("LifeFacultx"), bytes_of("Faculty"), std::nullopt},
      {"only a prefix at the end", bytes_of("xxab"), bytes_of("abc"), std::nullopt},
      {"needle longer than the haystack", bytes_of("ab"), bytes_of("abc"), std::nullopt},
      // A searcher whose skip table is indexed by a signed char reads
      // outside it on these.
      {"0xFF in the haystack", concat({Bytes(300, 0xFF), bytes_of("OBST")}), bytes_of("OBST"),
       300},
      {"0xFF in the needle", concat({Bytes(5, 0xFE), high, Bytes(5, 0xFF)}), high, 5},
      {"0xFF needle not there", Bytes(100, 0xFE), Bytes(4, 0xFF), std::nullopt},
      {"empty needle", bytes_of("abc"), {}, 0},
      {"empty haystack and needle", {}, {}, 0},
      {"empty haystack", {}, bytes_of("a"), std::nullopt},
  };
  for (const auto& test : cases) {
    // The row's description is printed on a mismatch, since the loop alone would not tell which
    // case failed.
    EXPECT_EQ(find_bytes(test.haystack, test.needle), test.found) << test.search;
  }
}

}  // namespace
