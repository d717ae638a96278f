// A file's size as pray-revive's lines and the page's cards write it, in
// each language.
#include "page/file_sizes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "page/catalog.h"

namespace {

// Digits are cut off, not rounded: 10239 bytes are 9.999 KB and read "9.9 KB", while 41 KB and
// 1000 bytes read "41 KB". One byte less than a megabyte stays at "1023 KB", and gigabytes are the
// largest unit, hence "5000 GB".
TEST(SizeInWords, RoundsDownInTheLargestUnitOf1024WithTenthsBelowTen) {
  const struct {
    const char* language;
    std::uint64_t bytes;
    const char* words;
  } cases[] = {
      {"en", 0, "0 bytes"},
      {"en", 1, "1 byte"},
      {"en", 2, "2 bytes"},
      {"en", 1023, "1023 bytes"},
      {"en", 1024, "1.0 KB"},
      {"en", 2253, "2.2 KB"},
      // Never more than is known to be missing: 2.615 KB.
      {"en", 2678, "2.6 KB"},
      {"en", 10 * 1024 - 1, "9.9 KB"},
      {"en", 41 * 1024 + 1000, "41 KB"},
      {"en", 1024 * 1024 - 1, "1023 KB"},
      {"en", std::uint64_t{3} << 20, "3.0 MB"},
      {"en", std::uint64_t{310} << 20, "310 MB"},
      {"en", std::uint64_t{1669582787}, "1.5 GB"},
      {"en", std::uint64_t{5000} << 30, "5000 GB"},
      {"de", 1, "1 Byte"},
      {"de", 850, "850 Bytes"},
      {"de", 1536, "1,5 KB"},
      {"de", std::uint64_t{1669582787}, "1,5 GB"},
      {"fr", 1, "1\u00A0octet"},
      {"fr", 850, "850\u00A0octets"},
      {"fr", 1536, "1,5\u00A0Ko"},
      {"fr", std::uint64_t{3} << 20, "3,0\u00A0Mo"},
      {"nl", 1, "1 byte"},
      {"nl", 850, "850 bytes"},
      {"nl", 1536, "1,5 KB"},
      {"es", 1536, "1,5 KB"},
  };
  for (const auto& test : cases) {
    // The catalog is looked up from a list of preferences, here a list of one. It decides the
    // decimal sign, the unit's name, singular or plural, and the space before the unit, which in
    // French is a no-break space.
    const std::array<std::string, 1> language = {test.language};
    EXPECT_EQ(size_in_words(test.bytes, catalog_for(language)), test.words)
        << test.language << " " << test.bytes;
  }
}

}  // namespace
