// Revived files' names, and names told apart without regard to case.
#include "page/file_names.h"

#include <cstdint>

#include "page/json_object.h"

namespace {

/// Where a character of two or three UTF-8 bytes keeps its bits: the lead
/// byte's, and the six of each continuation byte.
constexpr char32_t TWO_BYTE_LEAD_BITS = 0x1F;
constexpr char32_t THREE_BYTE_LEAD_BITS = 0x0F;
constexpr char32_t CONTINUATION_BITS = 0x3F;
constexpr unsigned BITS_PER_CONTINUATION = 6;

/// The first and last capital letters of the ranges in which a letter's
/// small one is a fixed distance away, and the distance.
struct CaseRange {
  char32_t first;
  char32_t last;
  char32_t to_small;
};
constexpr CaseRange CASE_RANGES[] = {
    {U'A', U'Z', 0x20},
    // Latin-1 but for U+00D7, the multiplication sign.
    {U'\u00C0', U'\u00D6', 0x20},
    {U'\u00D8', U'\u00DE', 0x20},
    {U'\u0386', U'\u0386', 0x26},
    {U'\u0388', U'\u038A', 0x25},
    {U'\u038C', U'\u038C', 0x40},
    {U'\u038E', U'\u038F', 0x3F},
    // Greek but for U+03A2, which no letter has.
    {U'\u0391', U'\u03A1', 0x20},
    {U'\u03A3', U'\u03AB', 0x20},
    {U'\u0400', U'\u040F', 0x50},
    {U'\u0410', U'\u042F', 0x20},
};

/// The ranges of Latin Extended-A in which each capital letter is followed
/// by its small one, the first a capital.
struct PairRange {
  char32_t first;
  char32_t last;
};
constexpr PairRange PAIR_RANGES[] = {
    {U'\u0100', U'\u012F'}, {U'\u0132', U'\u0137'}, {U'\u0139', U'\u0148'},
    {U'\u014A', U'\u0177'}, {U'\u0179', U'\u017E'},
};
/// Latin Extended-A's two letters whose small one is elsewhere.
constexpr char32_t CAPITAL_I_WITH_DOT = U'\u0130';
constexpr char32_t CAPITAL_Y_WITH_DIAERESIS = U'\u0178';

char32_t small_letter(char32_t character) {
  for (const CaseRange& range : CASE_RANGES) {
    if (character >= range.first && character <= range.last) return character + range.to_small;
  }
  for (const PairRange& range : PAIR_RANGES) {
    if (character >= range.first && character <= range.last) {
      return (character - range.first) % 2 == 0 ? character + 1 : character;
    }
  }
  if (character == CAPITAL_I_WITH_DOT) return U'i';
  if (character == CAPITAL_Y_WITH_DIAERESIS) return U'\u00FF';
  return character;
}

/// `name` with every capital letter small; other characters, bytes that
/// are not UTF-8 among them, as they are.
std::string in_lower_case(std::string_view name) {
  std::string lower;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<std::uint8_t>(name[at]);
    const std::size_t length = utf8_length(name.substr(at));
    if (length == 2 || length == 3) {
      char32_t character = byte & (length == 2 ? TWO_BYTE_LEAD_BITS : THREE_BYTE_LEAD_BITS);
      for (std::size_t i = 1; i < length; ++i) {
        character = (character << BITS_PER_CONTINUATION) |
                    (static_cast<std::uint8_t>(name[at + i]) & CONTINUATION_BITS);
      }
      append_utf8(lower, small_letter(character));
      at += length;
    } else if (length == 4) {
      lower.append(name.substr(at, length));
      at += length;
    } else {
      lower += byte < 0x80 ? static_cast<char>(small_letter(byte)) : name[at];
      ++at;
    }
  }
  return lower;
}

std::filesystem::path path_of(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

std::filesystem::path revived_name(const std::filesystem::path& original, std::size_t number) {
  std::filesystem::path name = original.parent_path() / original.stem();
  name += "-alive";
  if (number > 1) {
    name += "-";
    name += std::to_string(number);
  }
  name += original.extension();
  return name;
}

void TakenNames::take(std::string_view name) { taken_.insert(in_lower_case(name)); }

std::string TakenNames::take_revived(std::string_view path) {
  const std::filesystem::path original = path_of(path);
  for (std::size_t number = 1;; ++number) {
    std::string name = utf8_of(revived_name(original, number));
    if (taken_.insert(in_lower_case(name)).second) return name;
  }
}
