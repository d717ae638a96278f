// Sizes, fields and names as a player reads them in pray-revive's lines.
#include "revive/player_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "texts/texts.h"

namespace {

TEST(SizeInWords, RoundsDownInTheLargestUnitWithTenthsBelowTen) {
  const struct {
    std::uint64_t bytes;
    const char* words;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 KB"},
      // Never more than is known to be missing: 2.615 KB.
      {2678, "2.6 KB"},
      {10 * 1024 - 1, "9.9 KB"},
      {41 * 1024 + 1000, "41 KB"},
      {1024 * 1024 - 1, "1023 KB"},
      {std::uint64_t{3} << 20, "3.0 MB"},
      {std::uint64_t{310} << 20, "310 MB"},
      {std::uint64_t{1669582787}, "1.5 GB"},
      {std::uint64_t{5000} << 30, "5000 GB"},
  };
  for (const auto& test : cases) EXPECT_EQ(size_in_words(test.bytes, CATALOGS[0]), test.words) << test.bytes;
}

TEST(CatalogFor, TheFirstLanguageThatHasACatalogAndEnglishForNone) {
  const auto code_for = [](std::vector<std::string> languages) {
    return std::string(catalog_for(languages).code);
  };
  EXPECT_EQ(code_for({}), "en");
  EXPECT_EQ(code_for({"C", "POSIX", "xx_XX.UTF-8"}), "en");
  for (const Catalog& catalog : CATALOGS) {
    const std::string code(catalog.code);
    EXPECT_EQ(code_for({code}), code);
    EXPECT_EQ(code_for({code + "_XX.UTF-8@euro"}), code);
    EXPECT_EQ(code_for({"xx:" + code + "-YY"}), code);
    EXPECT_EQ(code_for({"", code}), code);
    EXPECT_EQ(code_for({"C.UTF-8", code}), "en") << "C names English";
  }
}

TEST(Filled, ReplacesEachNamedFieldAndLeavesOtherBraces) {
  EXPECT_EQ(filled("at least {missing} of {missing}", {{"missing", "2.6 KB"}}),
            "at least 2.6 KB of 2.6 KB");
  EXPECT_EQ(filled("{a}{b} {c} {", {{"a", "1"}, {"b", "{a}"}}), "1{a} {c} {");
  EXPECT_EQ(filled("{missin} {missing", {{"missing", "x"}}), "{missin} {missing");
}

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
}

}  // namespace
