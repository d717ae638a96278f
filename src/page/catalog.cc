// Choosing a player's catalog, and filling in a text's fields.
#include "page/catalog.h"

#include <cctype>
#include <cstddef>

// Settings are tried in order and, within one, its colon-separated parts from left to right, so
// the first part that names a catalog wins: "xx:de_AT" skips "xx" when no catalog has that code,
// then finds "de".
const Catalog& catalog_for(std::span<const std::string> languages) {
  for (const std::string& setting : languages) {
    for (std::size_t start = 0; start < setting.size();) {
      std::size_t end = setting.find(':', start);
      // The last part has no colon after it; ending it at the size puts the next start past the
      // end, which stops the loop.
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

std::string filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : fields) {
        // Neither substr can throw: `at` is inside the text, and the second runs only once the
        // name has matched there in full.
        if (text.substr(at + 1).starts_with(name) && text.substr(at + 1 + name.size()).starts_with('}')) {
          // The value goes straight to the result and is not scanned again, so braces inside it
          // stay. For "{name}", `at` moves on by 4 + 2 = 6.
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
