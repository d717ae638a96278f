// The JSON the web page is told: the kind of each failure as the failure
// table names it, the message as far as the page shows it, the block a file
// cut short ends inside, and the notes and summary the cards are made from.
#include "page/page_report.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "expected_reports.h"
#include "export_fixtures.h"
#include "filter_properties.h"
#include "fixtures.h"
#include "main/filter_driver.h"
#include "parsers/pray_file.h"

namespace {

/// `text` as a JSON string's contents, for texts of printable ASCII and line
/// feeds.
std::string json_escaped(std::string_view text) {
  // Escapes only the line feed, the quote and the backslash. Other control bytes or bytes above
  // 0x7F would go through raw and not match the page's JSON, so callers pass plain text.
  std::string escaped;
  for (const char c : text) {
    if (c == '\n') {
      // A line feed takes the long form with four hex digits, not the short \n, because the JSON
      // is compared byte for byte.
      escaped += "\\u000a";
    } else {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
  }
  return escaped;
}

/// The start of the JSON of a failure of the page's kind `kind`.
std::string kind_json(std::string_view kind) {
  // Ends after the comma, so that a caller goes on with "code": kind_json("zip") gives
  // {"kind":"zip", and nothing more.
  return R"({"kind":")" + std::string(kind) + R"(",)";
}

// The first four cases are the same failure of the same reader and differ only in the input's
// bytes, so the kind comes from those bytes: none at all, the start of a zip, the start of a
// genome, or anything else. The text lists the bytes in decimal, one to a line: "AB" gives 65 and
// 66.
TEST(FailureJson, TellsTheKindTheFailureTableNames) {
  const struct {
    const char* failure;
    RunError error;
    std::string json;
  } cases[] = {
      // One failure of the table, two readers: each is told apart.
      {"a file that is not PRAY", RunError::wrong_tag(FormatSource::PrayContainer, bytes_of("AB")),
       kind_json("not-pray-file") + R"("code":0,"text":"error Tag at: [\u000a    65,\u000a    66,\u000a]","block":null})"},
      {"an empty file", RunError::wrong_tag(FormatSource::PrayContainer, {}),
       kind_json("empty") + R"("code":0,"text":"error Tag at: []","block":null})"},
      {"a zip", RunError::wrong_tag(FormatSource::PrayContainer, bytes_of("PK\x03\x04")),
       kind_json("zip") + R"("code":0,"text":"error Tag at: [\u000a    80,\u000a    75,\u000a    3,\u000a    4,\u000a]","block":null})"},
      {"a genome", RunError::wrong_tag(FormatSource::PrayContainer, bytes_of("dna3")),
       kind_json("genome") + R"("code":0,"text":"error Tag at: [\u000a    100,\u000a    110,\u000a    97,\u000a    51,\u000a]","block":null})"},
      {"a block that is not a creature archive",
       RunError::wrong_tag(FormatSource::CreatureArchive, {}),
       kind_json("not-creature-archive") + R"("code":0,"text":"error Tag at: []","block":null})"},
      {"no LifeFaculty record", RunError(Failure::MissingRecord),
       kind_json("no-life-faculty") + R"("code":0,"text":"Unable to locate LifeFaculty","block":null})"},
      {"a damaged stream", RunError(Failure::DamagedStream),
       kind_json("damaged-stream") + R"("code":0,"text":"Unable to decompress data!: corrupt deflate stream","block":null})"},
      {"a failure only the command line meets", RunError(Failure::SameFile),
       kind_json("other") + R"("code":0,"text":")" + json_escaped(expected::SAME_FILE) +
           R"(","block":null})"},
#ifndef _WIN32
      {"a failed write, with its code", RunError::os_error(ENOSPC),
       kind_json("os-error") + R"json("code":28,"text":"No space left on device (os error 28)","block":null})json"},
#endif
  };
  for (const auto& test : cases) {
    // The limit is far above the length of these messages, so each text is expected whole.
    EXPECT_EQ(failure_json(test.error, 1'000'000), test.json) << test.failure;
  }
}

// The limit counts bytes of the message before escaping: the expected text is cut first and
// escaped afterwards, so the JSON string can be longer than the limit. With 20 bytes shown, the
// text is "error Tag at: [" (15 bytes), a line feed and four spaces, and ends just before the
// first number.
TEST(FailureJson, KeepsOnlyTheBytesOfTheMessageThePageShows) {
  // A file that is not PRAY, whose report runs over several buffers.
  const Bytes input(10'000, 'A');
  const std::string message = expected::tag_failure(input);
  // Without a message longer than one buffer, the cases below would not show that the cut also
  // holds when the text arrives in several pieces.
  ASSERT_GT(message.size(), BufferedOutput::CAPACITY);
  const RunError error = RunError::wrong_tag(FormatSource::PrayContainer, input);
  // Nothing, a cut inside the first buffer, a cut seven bytes into a later one, and the whole
  // message.
  for (const std::size_t shown :
       {std::size_t{0}, std::size_t{20}, BufferedOutput::CAPACITY + 7, message.size()}) {
    // Compared as one value: the texts run to half a megabyte.
    EXPECT_TRUE(failure_json(error, shown) == kind_json("not-pray-file") + R"("code":0,"text":")" +
                                                  json_escaped(message.substr(0, shown)) +
                                                  R"(","block":null})")
        << shown << " bytes shown";
  }
}

// Cuts an export in half, finds the block that holds the cut from the whole file, and expects the
// command line's report and the page's JSON to name that block with the same number of missing
// bytes.
TEST(CutShortExport, ReportAndPageClaimOnlyTheLeastThatIsMissing) {
  // The first half of an export: it ends inside a block, and blocks
  // followed it that the file does not hint at.
  const Bytes whole = exported_creature(lilo_export());
  const Bytes half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  // The walk starts behind the magic. When it ends, `start` is the offset of the block that the
  // half ends inside and `place` is its number, counted from 1.
  std::size_t start = PRAY_MAGIC.size();
  std::size_t place = 1;
  // The sizes are read from `whole`, since the header of the block that is cut may itself lie
  // beyond the half. A block that ends exactly at the cut counts as complete, so at least one byte
  // of the next is missing.
  while (start + BLOCK_HEADER_SIZE + read_u32_le(whole, start + STORED_SIZE_OFFSET) <= half.size()) {
    start += BLOCK_HEADER_SIZE + read_u32_le(whole, start + STORED_SIZE_OFFSET);
    ++place;
  }
  const std::size_t block_end = start + BLOCK_HEADER_SIZE + read_u32_le(whole, start + STORED_SIZE_OFFSET);
  // More blocks must follow the one that is cut. Otherwise the least that is missing would be all
  // that is missing, and the test could not tell the two apart.
  ASSERT_LT(block_end, whole.size()) << "the half ends inside the last block";
  // What the cut block alone still lacks: if it ended at 30,000 and the half at 25,000, this would
  // be 5,000, whatever the later blocks hold.
  const std::uint64_t least = block_end - half.size();
  const std::string type(whole.begin() + static_cast<std::ptrdiff_t>(start),
                         whole.begin() + static_cast<std::ptrdiff_t>(start + BLOCK_TYPE_SIZE));
  // Built from a pointer, so the name stops at its first NUL and leaves the padding out.
  const std::string name(reinterpret_cast<const char*>(whole.data() + start + BLOCK_TYPE_SIZE));

  // Kept outside the lambda, because the run returns what was written and the JSON needs the
  // failure itself.
  std::optional<Status> ended;
  const MemoryRun run = run_in_memory(half, [&](ProcessStreams& streams) {
    ended = run_filter(streams, {});
    // Finishing the run writes the report that `run.err` is compared with, from the same status
    // that failure_json gets below.
    return finish_run(streams, *ended);
  });
  constexpr const char* PLACES[] = {"1st", "2nd", "3rd"};
  // Guards the index into PLACES: place 2 reads PLACES[1], "2nd", and a place above 3 has no
  // entry.
  ASSERT_LE(place, std::size(PLACES));
  const std::string message = expected::cut_short(PLACES[place - 1], type, name, least);
  EXPECT_EQ(run.err, expected::error_report(message));
  // Two things must hold before error() may be called: the lambda ran and set the status, and that
  // status is a failure.
  ASSERT_TRUE(ended && !ended->has_value());
  // The type and the name go into the expected JSON unescaped, which holds as long as the
  // fixture's names are plain ASCII without quotes or backslashes.
  EXPECT_EQ(failure_json(ended->error(), 1'000'000),
            kind_json("cut-short") + R"("code":0,"text":")" + json_escaped(message) + R"(","block":{"place":)" +
                std::to_string(place) + R"(,"type":")" + type + R"(","name":")" + name +
                R"(","missing":)" + std::to_string(least) + "}}");
}

// The same failure becomes one of two kinds by the bytes of its header. A type passes when it is
// letters, with nothing but NULs after the first NUL, and a name when each byte up to its NUL is a
// printable character of Windows-1252. So 'C', 'R', 0, 0 is cut short, while 'C', 0, 'E', 'A' is
// damage.
TEST(FailureJson, ABlockHeaderOfNoBlockIsDamagedNotCutShort) {
  const struct {
    const char* header;
    std::array<std::uint8_t, BLOCK_TYPE_SIZE> type;
    std::string name;
    const char* kind;
  } cases[] = {
      {"a type of letters", {'C', 'R', 'E', 'A'}, "Zo\xEB\x92s norn", "cut-short"},
      {"a type the file ends inside", {'C', 'R', 0, 0}, "", "cut-short"},
      {"random bytes", {'g', 'g', 0x87, '9'}, "", "damaged-or-not-creature"},
      {"a byte after the end", {'C', 0, 'E', 'A'}, "", "damaged-or-not-creature"},
      {"punctuation", {'C', 'R', '!', 'A'}, "", "damaged-or-not-creature"},
      // Damage right after a type: the name is no name.
      {"a control character in the name", {'C', 'R', 'E', 'A'}, "no\x1Bname", "damaged-or-not-creature"},
      {"a byte 1252 has no character for", {'P', 'H', 'O', 'T'}, "a\x8F" "b", "damaged-or-not-creature"},
  };
  for (const auto& test : cases) {
    CutShortBlock block{.place = 1, .block_type = test.type, .missing = 1};
    // Bytes of the name that are not copied over stay zero, which ends the name.
    std::copy(test.name.begin(), test.name.end(), block.name.begin());
    const std::string json = failure_json(RunError::cut_short(block), 0);
    // The rest of the JSON is left out of the comparison, since the kind is what these cases are
    // about.
    EXPECT_TRUE(json.starts_with(kind_json(test.kind))) << test.header << ": " << json;
  }
}

// The name's Windows-1252 bytes come out as Unicode: 0xEB as U+00EB and 0x92 as U+2019, while the
// quotes are escaped for JSON.
TEST(FailureJson, QuotesTheCutShortBlockAsTheFileSpellsItUpToItsFirstNul) {
  CutShortBlock block{.place = 12, .block_type = {'P', 'H', 'O', 'T'}, .missing = 44};
  const std::string name = "Zo\xEB\x92s \"photo\"";
  std::copy(name.begin(), name.end(), block.name.begin());
  // The name has 13 bytes, so index 13 stays NUL and the 'x' lands at index 14. A reader that went
  // by the field's length would show it.
  block.name[name.size() + 1] = 'x';  // after the NUL: not part of the name
  const std::string json = failure_json(RunError::cut_short(block), 0);
  EXPECT_EQ(json, kind_json("cut-short") + R"("code":0,"text":"","block":{"place":12,"type":"PHOT",)"
                  R"("name":"Zo)" "\u00EB\u2019" R"(s \"photo\"","missing":44}})");
}

// `revived` is false in just one case, a living creature whose locus was not cleared. Default
// notes stand for a dead creature, which is revived without any note. Where there are two notes,
// not-dead comes before locus-cleared.
TEST(CreatureJson, EachNoteWithItsKindNumberAndText) {
  const struct {
    const char* creature;
    CreatureNotes notes;
    std::string json;
  } cases[] = {
      {"a dead creature, revived", {}, R"({"revived":true,"oldAge":false,"notes":[]})"},
      {"alive, with its death trigger set",
       {.not_dead = true, .state = 3, .locus_cleared = true},
       R"({"revived":true,"oldAge":false,"notes":[)"
       R"({"kind":"not-dead","state":3,"text":"This creature is not dead! State: 3"},)"
       R"({"kind":"locus-cleared","text":"Clearing death trigger locus!"}]})"},
      {"alive, nothing to change", {.not_dead = true, .state = 1},
       R"({"revived":false,"oldAge":false,"notes":[)"
       R"({"kind":"not-dead","state":1,"text":"This creature is not dead! State: 1"}]})"},
      {"dead of old age", {.life_stage = 7, .old_age = true},
       R"({"revived":true,"oldAge":true,"notes":[{"kind":"old-age","lifeStage":7,"text":")" +
           json_escaped(OLD_AGE_NOTE) + R"("}]})"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(creature_json(test.notes), test.json) << test.creature;
  }
}

TEST(SummaryJson, EveryPartOrNull) {
  // A summary with nothing in it still writes each key, as null or false, so the page can read
  // them without asking whether they exist.
  EXPECT_EQ(summary_json({}),
            R"({"hasInformation":false,"name":null,"world":null,"genus":null,"gender":null,)"
            R"("lifeStage":null,"exportedAt":null,"recordLifeStage":null,"photo":null,"holdsAgent":false})");
  // The world's name is converted from Windows-1252 like a block's name, and the export time is a
  // bare number, not a string.
  EXPECT_EQ(summary_json(summarise_creature(exported_creature(lilo_export()))),
            R"({"hasInformation":true,"name":"Lilo","world":"Zo)" "\u00EB\u2019"
            R"(s Albia","genus":1,"gender":2,"lifeStage":4,"exportedAt":1709474700,)"
            R"("recordLifeStage":4,"photo":{"width":119,"height":139},"holdsAgent":false})");
  // An agent's file without any creature differs from the empty summary in `holdsAgent` alone.
  EXPECT_EQ(summary_json(summarise_creature(pray_file({compressed_block("AGNT", "toy", bytes_of("an agent"))}))),
            R"({"hasInformation":false,"name":null,"world":null,"genus":null,"gender":null,)"
            R"("lifeStage":null,"exportedAt":null,"recordLifeStage":null,"photo":null,"holdsAgent":true})");
}

}  // namespace
