// Boyer-Moore-Horspool search over bytes, with a skip table for every value.
#include "byte_search.h"

#include <array>
#include <cstring>
#include <limits>

std::optional<std::size_t> find_bytes(ByteView haystack, ByteView needle) {
  const std::size_t length = needle.size();
  if (length == 0) return 0;
  if (haystack.size() < length) return std::nullopt;

  // How far the window may move when its last byte is a given value: from
  // the value's last place in the needle, its final byte aside, to the end.
  std::array<std::size_t, std::numeric_limits<std::uint8_t>::max() + 1> skip;
  skip.fill(length);
  for (std::size_t i = 0; i + 1 < length; ++i) skip[needle[i]] = length - 1 - i;

  const std::uint8_t last = needle[length - 1];
  for (std::size_t start = 0; start <= haystack.size() - length;) {
    const std::uint8_t probe = haystack[start + length - 1];
    if (probe == last && std::memcmp(haystack.data() + start, needle.data(), length - 1) == 0) {
      return start;
    }
    start += skip[probe];
  }
  return std::nullopt;
}
