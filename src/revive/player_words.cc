// Names as pray-revive shows them to a player.
#include "revive/player_words.h"

#include <algorithm>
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

std::string wrapped(std::string_view line, std::size_t columns, std::string_view indent,
                    std::size_t unbroken) {
  // Characters, not bytes: every UTF-8 byte but a continuation starts one.
  const auto width = [](std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
    }));
  };
  std::string rows;
  std::size_t row_width = 0;
  bool row_empty = true;
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t end = line.find(' ', start == 0 ? std::min(unbroken, line.size()) : start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(start, end - start);
    if (!row_empty && row_width + 1 + width(word) >= columns) {
      rows.append("\n").append(indent);
      row_width = width(indent);
      row_empty = true;
    }
    if (!row_empty) {
      rows.push_back(' ');
      ++row_width;
    }
    rows.append(word);
    row_width += width(word);
    row_empty = false;
    start = end + 1;
  }
  return rows.append("\n");
}

std::string_view counted(Text text, std::uint64_t count, const Catalog& texts) {
  const bool singular = count == 1 || (count == 0 && texts.code == "fr");
  return singular ? texts.ones[static_cast<std::size_t>(text)] : texts[text];
}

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
