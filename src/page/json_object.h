// The values the web entry hands the page, as JSON text: objects written
// member by member; and UTF-8: the file's code page 1252 strings turned into
// it, a character written, and a character's length read.
#ifndef PRAY_RESURRECT_PAGE_JSON_OBJECT_H_
#define PRAY_RESURRECT_PAGE_JSON_OBJECT_H_

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// `text`, code page 1252, as UTF-8. The five bytes the code page leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
/// the same numbers, as a browser's decoder makes them.
std::string utf8_from_cp1252(std::string_view text);

/// Appends `character`, one of the Basic Multilingual Plane, to `out` as
/// UTF-8.
void append_utf8(std::string& out, char32_t character);

/// The length of the well-formed UTF-8 character of two to four bytes that
/// `text`, not empty, begins with, or 0 where it begins with none: with
/// ASCII, a stray byte, an overlong form, a surrogate or past U+10FFFF.
std::size_t utf8_length(std::string_view text);

/// One JSON object, written member by member in the order given. Names are
/// the caller's own ASCII words, written as they are; a missing value is
/// null.
class JsonObject {
 public:
  /// A string member: `utf8` with what JSON needs escaped.
  JsonObject& text(std::string_view name, std::string_view utf8);
  JsonObject& boolean(std::string_view name, bool value);
  JsonObject& number(std::string_view name, std::integral auto value) {
    return raw(name, std::to_string(value));
  }
  JsonObject& object(std::string_view name, const JsonObject& value);
  JsonObject& objects(std::string_view name, std::span<const JsonObject> values);
  JsonObject& null(std::string_view name) { return raw(name, "null"); }

  /// A string member from code page 1252, or null.
  JsonObject& cp1252_text(std::string_view name, const std::optional<std::string>& cp1252) {
    return cp1252 ? text(name, utf8_from_cp1252(*cp1252)) : null(name);
  }
  template <std::integral Number>
  JsonObject& number(std::string_view name, const std::optional<Number>& value) {
    return value ? number(name, *value) : null(name);
  }
  JsonObject& object(std::string_view name, const std::optional<JsonObject>& value) {
    return value ? object(name, *value) : null(name);
  }

  /// The object's JSON text.
  std::string str() const { return "{" + members_ + "}"; }

 private:
  /// Adds a member whose value is the JSON text `value`.
  JsonObject& raw(std::string_view name, std::string_view value);

  std::string members_;
};

#endif  // PRAY_RESURRECT_PAGE_JSON_OBJECT_H_
