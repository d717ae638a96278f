// Sizes, fields and names as pray-revive shows them to a player.
#include "revive/player_words.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uint64_t UNIT = 1024;
constexpr std::uint8_t DELETE = 0x7F;
constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
/// U+2400, SYMBOL FOR NULL: the symbol of control character C is U+2400 + C,
/// and DELETE's is U+2421.
constexpr char32_t CONTROL_PICTURES = 0x2400;
constexpr char32_t DELETE_PICTURE = 0x2421;

/// `value` in UTF-8, for a character of three bytes.
void append_utf8(std::string& text, char32_t value) {
  text += static_cast<char>(0xE0 | (value >> 12));
  text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (value & 0x3F));
}

}  // namespace

std::string size_in_words(std::uint64_t bytes) {
  if (bytes < UNIT) return std::to_string(bytes).append(" bytes");
  constexpr std::array<const char*, 3> UNITS = {" KB", " MB", " GB"};
  std::size_t unit = 0;
  std::uint64_t scale = UNIT;
  while (unit + 1 < UNITS.size() && bytes >= scale * UNIT) {
    scale *= UNIT;
    ++unit;
  }
  // Tenths below ten of a unit, where they say something.
  const std::uint64_t whole = bytes / scale;
  std::string text = std::to_string(whole);
  if (whole < 10) text.append(".").append(std::to_string(bytes % scale * 10 / scale));
  return text.append(UNITS[unit]);
}

std::string filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : fields) {
        if (text.substr(at + 1).starts_with(name) && text.substr(at + 1 + name.size()).starts_with('}')) {
          result += value;
          at += name.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) result += text[at++];
  }
  return result;
}

std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < FIRST_PRINTABLE) {
      append_utf8(shown, CONTROL_PICTURES + byte);
    } else if (byte == DELETE) {
      append_utf8(shown, DELETE_PICTURE);
    } else {
      shown += c;
    }
  }
  return shown;
}
