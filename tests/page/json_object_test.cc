// The JSON the web entry hands the page, and the code page its strings come
// from.
#include "page/json_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Bytes 0x80 to 0x9F are where the code page departs from Latin-1: 0x80 becomes the euro sign,
// U+20AC. The five undefined ones keep their number as a control character, so 0x81 becomes
// U+0081, in UTF-8 the bytes C2 81. Strings holding a NUL are given with their length, or they
// would end before it.
TEST(Utf8FromCp1252, EachKindOfByteBecomesItsCharacter) {
  const struct {
    const char* what;
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {"ASCII, NUL included", std::string("Lilo\0", 5), std::string("Lilo\0", 5)},
      {"a world's name", "Zo\xEB\x92s Albia", "Zo\u00EB\u2019s Albia"},
      {"the first and last bytes the code page moves", "\x80\x9F", "\u20AC\u0178"},
      {"the bytes it leaves undefined", "\x81\x8D\x8F\x90\x9D",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"Latin-1 from 0xA0 on", "\xA0\xFF", "\u00A0\u00FF"},
      {"nothing", "", ""},
  };
  for (const auto& [what, cp1252, utf8] : cases) {
    EXPECT_EQ(utf8_from_cp1252(cp1252), utf8) << what;
  }
}

TEST(JsonObject, MembersInOrderWithNullForWhatIsMissing) {
  // Built beforehand so that the list holds finished objects, which the outer object then nests in
  // the same order.
  const std::vector<JsonObject> notes = {JsonObject().number("state", 1),
                                         JsonObject().boolean("cleared", true)};
  // Each call adds one member and returns an object to chain on, so the order of the calls is the
  // order in the text. An absent optional is written as null rather than left out, and an empty
  // list as [].
  const std::string json = JsonObject()
                               .text("name", "Lilo")
                               .cp1252_text("world", std::string("Zo\xEB"))
                               .cp1252_text("home", std::nullopt)
                               .number("genus", std::optional<std::uint32_t>(1))
                               .number("gender", std::optional<std::uint32_t>())
                               .number("stage", std::int32_t{-1})
                               .number("missing", std::uint64_t{1} << 40)
                               .boolean("oldAge", false)
                               .object("photo", JsonObject().number("width", 119))
                               .object("block", std::nullopt)
                               .objects("notes", notes)
                               .objects("none", {})
                               .str();
  EXPECT_EQ(json,
            R"({"name":"Lilo","world":"Zo)"
            "\u00EB"
            R"(","home":null,"genus":1,"gender":null,"stage":-1,"missing":1099511627776,)"
            R"("oldAge":false,"photo":{"width":119},"block":null,)"
            R"("notes":[{"state":1},{"cleared":true}],"none":[]})");
  EXPECT_EQ(JsonObject().str(), "{}");
}

TEST(JsonObject, TextEscapesWhatJsonNeedsAndKeepsTheRest) {
  const struct {
    const char* what;
    std::string text;
    std::string json;
  } cases[] = {
      {"quotes and backslashes", R"(say "C:\Creatures")", R"("say \"C:\\Creatures\"")"},
      {"line ends and other control characters", std::string("a\nb\r\t\0\x1F", 7),
       R"("a\u000ab\u000d\u0009\u0000\u001f")"},
      {"letters outside ASCII, as UTF-8", "Zo\u00EB\u2019s", "\"Zo\u00EB\u2019s\""},
      {"the first character JSON takes as it is", " ~\x7F", "\" ~\x7F\""},
  };
  for (const auto& [what, text, json] : cases) {
    // The expected value carries its own quotes, so only the braces and the member's name are
    // added around it.
    EXPECT_EQ(JsonObject().text("t", text).str(), "{\"t\":" + json + "}") << what;
  }
}

}  // namespace
