// Names as a player reads them in pray-revive's lines.
#include "revive/player_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Visible, ShowsEveryControlCharacterAsItsSymbolAndKeepsTheRest) {
  EXPECT_EQ(visible("two\nlines\r\t\x1B\x7F"), "two\u240Alines\u240D\u2409\u241B\u2421");
  EXPECT_EQ(visible(std::string("nul\0", 4)), "nul\u2400");
  EXPECT_EQ(visible("Ñörn 诺恩 (1) \U0001F43E.creature"), "Ñörn 诺恩 (1) \U0001F43E.creature");
  // C1 controls, among them the terminal's CSI and OSC, and what is not UTF-8.
  EXPECT_EQ(visible("a\u009Bb\u009Dc\u00A0"), "a\uFFFDb\uFFFDc\u00A0");
  EXPECT_EQ(visible("latin1 \xD1\xF6rn \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82"),
            "latin1 \uFFFD\uFFFDrn \uFFFD\uFFFD \uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD");
}

TEST(Wrapped, BreaksAtSpacesIntoRowsNarrowerThanTheConsole) {
  const struct {
    const char* line;
    std::size_t columns;
    const char* rows;
  } cases[] = {
      {"short enough", 80, "short enough\n"},
      // Twelve characters fill a console of twelve, which would add a row.
      {"short enough", 12, "short\n  enough\n"},
      {"one two three four five", 10, "one two\n  three\n  four\n  five\n"},
      // Characters, not bytes; a no-break space holds its words together.
      {"Größe: äöü ß", 11, "Größe: äöü\n  ß\n"},
      {"fichier\u00A0: créé", 12, "fichier\u00A0:\n  créé\n"},
      {"a-word-longer-than-a-row stays", 10, "a-word-longer-than-a-row\n  stays\n"},
      {"", 10, "\n"},
  };
  for (const auto& test : cases) EXPECT_EQ(wrapped(test.line, test.columns, "  "), test.rows) << test.line;
  // A file's name at the start of its line stays whole.
  EXPECT_EQ(wrapped("Norn und Ettin.creature: revived", 12, "  ", 23),
            "Norn und Ettin.creature:\n  revived\n");
}

}  // namespace
