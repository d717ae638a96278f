// Writing JSON objects, code page 1252 as UTF-8, and reading UTF-8.
#include "page/json_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

/// The first byte whose character code page 1252 places elsewhere than
/// Latin-1 does; from 0xA0 on the two agree.
constexpr unsigned char FIRST_MOVED_BYTE = 0x80;
/// The characters of bytes 0x80 to 0x9F; an undefined byte keeps its number.
constexpr std::array<char32_t, 32> MOVED_CHARACTERS = {
    U'\u20AC', U'\x81', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\x8D', U'\u017D', U'\x8F',
    U'\x90', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\x9D', U'\u017E', U'\u0178',
};

/// The largest code points of one and two UTF-8 bytes.
constexpr char32_t LARGEST_ONE_BYTE = 0x7F;
constexpr char32_t LARGEST_TWO_BYTES = 0x7FF;
/// A lead byte's marks, and the six bits a continuation byte carries.
constexpr unsigned TWO_BYTE_LEAD = 0xC0;
constexpr unsigned THREE_BYTE_LEAD = 0xE0;
constexpr unsigned CONTINUATION = 0x80;
constexpr unsigned CONTINUATION_BITS = 6;
constexpr char32_t CONTINUATION_MASK = 0x3F;

/// Characters below this one JSON does not take unescaped.
constexpr unsigned char FIRST_PLAIN_CHARACTER = 0x20;


/// `utf8` as a JSON string, quotes included.
std::string quoted(std::string_view utf8) {
  static constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < FIRST_PLAIN_CHARACTER) {
      // \u00 and the byte's two hexadecimal digits.
      out += "\\u00";
      out += HEX_DIGITS[byte >> 4];
      out += HEX_DIGITS[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

void append_utf8(std::string& out, char32_t character) {
  const auto byte = [&](unsigned value) { out += static_cast<char>(value); };
  if (character <= LARGEST_ONE_BYTE) {
    byte(static_cast<unsigned>(character));
  } else if (character <= LARGEST_TWO_BYTES) {
    byte(TWO_BYTE_LEAD | static_cast<unsigned>(character >> CONTINUATION_BITS));
    byte(CONTINUATION | static_cast<unsigned>(character & CONTINUATION_MASK));
  } else {
    byte(THREE_BYTE_LEAD | static_cast<unsigned>(character >> (2 * CONTINUATION_BITS)));
    byte(CONTINUATION |
         static_cast<unsigned>((character >> CONTINUATION_BITS) & CONTINUATION_MASK));
    byte(CONTINUATION | static_cast<unsigned>(character & CONTINUATION_MASK));
  }
}

std::size_t utf8_length(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const auto continues = [&](std::size_t i) { return i < text.size() && (at(i) & 0xC0) == 0x80; };
  const std::uint8_t lead = at(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continues(1) || !continues(2)) return 0;
    if ((lead == 0xE0 && at(1) < 0xA0) || (lead == 0xED && at(1) >= 0xA0)) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continues(1) || !continues(2) || !continues(3)) return 0;
    if ((lead == 0xF0 && at(1) < 0x90) || (lead == 0xF4 && at(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

std::string utf8_from_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t row = byte - std::size_t{FIRST_MOVED_BYTE};
    const bool moved = byte >= FIRST_MOVED_BYTE && row < MOVED_CHARACTERS.size();
    append_utf8(out, moved ? MOVED_CHARACTERS[row] : char32_t{byte});
  }
  return out;
}

JsonObject& JsonObject::text(std::string_view name, std::string_view utf8) {
  return raw(name, quoted(utf8));
}

JsonObject& JsonObject::boolean(std::string_view name, bool value) {
  return raw(name, value ? "true" : "false");
}

JsonObject& JsonObject::object(std::string_view name, const JsonObject& value) {
  return raw(name, value.str());
}

JsonObject& JsonObject::objects(std::string_view name, std::span<const JsonObject> values) {
  std::string array = "[";
  for (const JsonObject& value : values) {
    if (array.size() > 1) array += ',';
    array += value.str();
  }
  array += ']';
  return raw(name, array);
}

JsonObject& JsonObject::raw(std::string_view name, std::string_view value) {
  if (!members_.empty()) members_ += ',';
  members_ += '"';
  members_ += name;
  members_ += "\":";
  members_ += value;
  return *this;
}
