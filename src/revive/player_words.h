// The pieces of a player's line that are not fixed texts: sizes in KB and
// MB, the fields filled into a text, and names shown on one line.
#ifndef PRAY_RESURRECT_REVIVE_PLAYER_WORDS_H_
#define PRAY_RESURRECT_REVIVE_PLAYER_WORDS_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

/// `bytes` as a player reads a file's size, rounded down, as Windows
/// counts (1 KB = 1024 bytes): "850 bytes", "2.6 KB", "41 KB", "1.4 MB",
/// "310 MB", "3.1 GB".
std::string size_in_words(std::uint64_t bytes);

/// `text` with each "{name}" of `fields` replaced by its value; other
/// braces are left as they are.
std::string filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

/// `text` (UTF-8) with every control character shown as its visible
/// symbol (U+2400 to U+2421, "␊" for a line feed), so that a name holding
/// one stays on its line and shows that it holds it.
std::string visible(std::string_view text);

#endif  // PRAY_RESURRECT_REVIVE_PLAYER_WORDS_H_
