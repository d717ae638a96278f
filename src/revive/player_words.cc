// Sizes, fields and names as pray-revive shows them to a player.
#include "revive/player_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "page/json_object.h"

namespace {

constexpr std::uint64_t UNIT = 1024;
constexpr std::uint8_t DELETE = 0x7F;
constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
/// U+2400, SYMBOL FOR NULL: the symbol of control character C is U+2400 + C,
/// and DELETE's is U+2421.
constexpr char32_t CONTROL_PICTURES = 0x2400;
constexpr char32_t DELETE_PICTURE = 0x2421;
/// Where a name holds a C1 control or bytes that are not UTF-8.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;


/// The length of the well-formed UTF-8 character that `text` begins with,
/// 2 to 4, or 0 where it begins with none (a stray byte, an overlong form, a
/// surrogate, past U+10FFFF).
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

}  // namespace

std::string wrapped(std::string_view line, std::size_t columns, std::string_view indent) {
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
    std::size_t end = line.find(' ', start);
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

const Catalog& catalog_for(std::span<const std::string> languages) {
  for (const std::string& setting : languages) {
    for (std::size_t start = 0; start < setting.size();) {
      std::size_t end = setting.find(':', start);
      if (end == std::string::npos) end = setting.size();
      // The language alone: "de" of "de_DE.UTF-8@euro" or "de-AT".
      const std::string_view tag = std::string_view(setting).substr(start, end - start);
      std::string language(tag.substr(0, tag.find_first_of("_-.@")));
      for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The C locale is a choice of English.
      if (language == "c" || language == "posix") return CATALOGS[0];
      for (const Catalog& catalog : CATALOGS) {
        if (!language.empty() && catalog.code == language) return catalog;
      }
      start = end + 1;
    }
  }
  return CATALOGS[0];
}

std::string size_in_words(std::uint64_t bytes, const Catalog& texts) {
  if (bytes < UNIT) {
    return filled(texts[bytes == 1 ? Text::SizeByte : Text::SizeBytes], {{"n", std::to_string(bytes)}});
  }
  const std::array<Text, 3> UNITS = {Text::SizeKb, Text::SizeMb, Text::SizeGb};
  std::size_t unit = 0;
  std::uint64_t scale = UNIT;
  while (unit + 1 < UNITS.size() && bytes >= scale * UNIT) {
    scale *= UNIT;
    ++unit;
  }
  // Tenths below ten of a unit, where they say something.
  const std::uint64_t whole = bytes / scale;
  std::string number = std::to_string(whole);
  if (whole < 10) {
    number.append(texts[Text::DecimalPoint]).append(std::to_string(bytes % scale * 10 / scale));
  }
  return filled(texts[UNITS[unit]], {{"n", number}});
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
