// Names as pray-revive shows them to a player.
#include "revive/player_words.h"

#include <cstddef>
#include <cstdint>

#include "page/json_object.h"

namespace {

constexpr std::uint8_t DELETE = 0x7F;
constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
/// U+2400, SYMBOL FOR NULL: the symbol of control character C is U+2400 + C,
/// and DELETE's is U+2421.
constexpr char32_t CONTROL_PICTURES = 0x2400;
constexpr char32_t DELETE_PICTURE = 0x2421;
/// Where a name holds a C1 control or bytes that are not UTF-8.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

}  // namespace

std::string visible(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < FIRST_PRINTABLE) {
      append_utf8(shown, CONTROL_PICTURES + byte);
      ++at;
    } else if (byte == DELETE) {
      append_utf8(shown, DELETE_PICTURE);
      ++at;
    } else if (byte < 0x80) {
      shown += text[at++];
    } else {
      const std::size_t length = utf8_length(text.substr(at));
      const bool c1_control = length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) < 0xA0;
      if (length == 0 || c1_control) {
        append_utf8(shown, REPLACEMENT_CHARACTER);
        at += length == 0 ? 1 : length;
      } else {
        shown.append(text.substr(at, length));
        at += length;
      }
    }
  }
  return shown;
}
