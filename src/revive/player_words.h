// The words of a player's line in the player's language: the texts of the
// failures' rows, and names shown on one line.
#ifndef PRAY_RESURRECT_REVIVE_PLAYER_WORDS_H_
#define PRAY_RESURRECT_REVIVE_PLAYER_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "main/failures.h"
#include "texts/texts.h"

/// The Text whose catalog key is `key`, or TEXT_COUNT where there is none.
constexpr std::size_t text_index(std::string_view key) {
  std::size_t index = 0;
  while (index < TEXT_COUNT && TEXT_KEYS[index] != key) ++index;
  return index;
}

// Every failure's reason for a player is a text of the catalogs.
static_assert(every_value_has_its_row<first_without_its_row(
                  FAILURES, &FailureRow::failure,
                  [](const FailureRow& row) { return text_index(row.player) != TEXT_COUNT; })>());

/// pray-revive's reason for `failure`, in `texts`' language.
constexpr std::string_view player_reason(Failure failure, const Catalog& texts) {
  return texts.texts[text_index(failure_row(failure).player)];
}

/// The form of `text` for `count` of what it counts, in `texts`' language:
/// the singular for one, and in French for none too.
std::string_view counted(Text text, std::uint64_t count, const Catalog& texts);

/// `line` (UTF-8, without its line end) broken at spaces into rows of fewer
/// than `columns` characters, so that a console never breaks one inside a
/// word, nor adds a blank row after a full one; each row after the first
/// begins with `indent`. A word longer than a row is left whole, and so are
/// the first `unbroken` bytes (a file's name). Every row ends in a line end.
std::string wrapped(std::string_view line, std::size_t columns, std::string_view indent,
                    std::size_t unbroken = 0);

/// `text` (UTF-8) with every C0 control character and DELETE shown as its
/// visible symbol (U+2400 to U+2421, "␊" for a line feed), so that a name
/// holding one stays on its line and shows that it holds it, and every C1
/// control and byte that is not UTF-8 as U+FFFD, so that none reaches a
/// terminal as an escape.
std::string visible(std::string_view text);

#endif  // PRAY_RESURRECT_REVIVE_PLAYER_WORDS_H_
