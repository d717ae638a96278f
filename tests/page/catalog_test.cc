// The catalog of a player's language, and a text's fields filled in.
#include "page/catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/texts.h"

namespace {

TEST(CatalogFor, TheFirstLanguageThatHasACatalogAndEnglishForNone) {
  // Copies the code into a string of its own, so a failed comparison prints plain text.
  const auto code_for = [](std::vector<std::string> languages) {
    return std::string(catalog_for(languages).code);
  };
  EXPECT_EQ(code_for({}), "en");
  EXPECT_EQ(code_for({"C", "POSIX", "xx_XX.UTF-8"}), "en");
  for (const Catalog& catalog : CATALOGS) {
    const std::string code(catalog.code);
    EXPECT_EQ(code_for({code}), code);
    // The territory, encoding and modifier are ignored, and the next line does the same for a
    // colon-separated list, where the unknown "xx" is passed over.
    EXPECT_EQ(code_for({code + "_XX.UTF-8@euro"}), code);
    EXPECT_EQ(code_for({"xx:" + code + "-YY"}), code);
    EXPECT_EQ(code_for({"", code}), code);
    EXPECT_EQ(code_for({"C.UTF-8", code}), "en") << "C names English";
  }
}

TEST(Filled, ReplacesEachNamedFieldAndLeavesOtherBraces) {
  EXPECT_EQ(filled("at least {missing} of {missing}", {{"missing", "2.6 KB"}}),
            "at least 2.6 KB of 2.6 KB");
  // A value put in is not searched again: {b} becomes the literal text "{a}", not "1". The unknown
  // {c} and the unclosed brace stay.
  EXPECT_EQ(filled("{a}{b} {c} {", {{"a", "1"}, {"b", "{a}"}}), "1{a} {c} {");
  EXPECT_EQ(filled("{missin} {missing", {{"missing", "x"}}), "{missin} {missing");
}

}  // namespace
