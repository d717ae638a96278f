// What both bodies of native_files share: the temporary files' names, and
// how a Windows command line is read.
#include <algorithm>
#include <string>
#include <utility>

#include "revive/native_files.h"

namespace {

// Builds and recognises temporary names from one prefix and suffix, so that the two cannot drift
// apart, and separately splits a command line in one pass, a single index moving past the
// program's name and then each argument.
constexpr std::string_view TEMPORARY_PREFIX = ".pray-revive-";
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";

bool is_blank(wchar_t character) { return character == L' ' || character == L'\t'; }

}  // namespace

SystemPath temporary_name(unsigned number) {
  return SystemPath(std::string(TEMPORARY_PREFIX) + std::to_string(number) + std::string(TEMPORARY_SUFFIX));
}

bool is_temporary_name(const SystemPath& name) {
  using Character = SystemPath::value_type;
  const SystemPath::string_type& text = name.native();
  // At least one character must stand between the prefix's 13 and the suffix's 4: this keeps the
  // iterators below within the text, and rejects an empty number, which all_of would accept.
  if (text.size() <= TEMPORARY_PREFIX.size() + TEMPORARY_SUFFIX.size()) return false;
  const auto same = [](char ascii, Character character) { return static_cast<Character>(ascii) == character; };
  const auto number_end = text.end() - static_cast<std::ptrdiff_t>(TEMPORARY_SUFFIX.size());
  const auto number_start = text.begin() + static_cast<std::ptrdiff_t>(TEMPORARY_PREFIX.size());
  return std::equal(TEMPORARY_PREFIX.begin(), TEMPORARY_PREFIX.end(), text.begin(), same) &&
         std::equal(TEMPORARY_SUFFIX.begin(), TEMPORARY_SUFFIX.end(), number_end, same) &&
         std::all_of(number_start, number_end,
                     [](Character character) { return character >= '0' && character <= '9'; });
}

std::vector<std::wstring> split_command_line(std::wstring_view line) {
  // The program's name ends at the quote that closes it, or at a blank.
  std::size_t at = 0;
  if (line.starts_with(L'"')) {
    at = line.find(L'"', 1);
    // A quote never closed makes the whole line the program's name, leaving no arguments.
    at = at == std::wstring_view::npos ? line.size() : at + 1;
  } else {
    while (at < line.size() && !is_blank(line[at])) ++at;
  }
  std::vector<std::wstring> arguments;
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return arguments;
    std::wstring argument;
    // Quotes switch the mode even inside an argument: a" b"c d gives "a bc" and "d". One left open
    // runs to the line's end.
    for (bool quoted = false; at < line.size() && (quoted || !is_blank(line[at])); ++at) {
      if (line[at] == L'"') {
        quoted = !quoted;
      } else {
        argument += line[at];
      }
    }
    // A bare pair of quotes gets here as an empty argument and is kept.
    arguments.push_back(std::move(argument));
  }
}
