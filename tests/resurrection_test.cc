// Reviving a creature: what changes in its record, and the notes it writes.
#include "main/resurrection.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"
#include "parsers/creature_archive.h"

namespace {

using expected::LOCUS_NOTE;
using expected::not_dead_note;

// Each case patches one window inside a whole payload, then compares every byte with a freshly
// built payload in which just the two fields differ, so a stray write anywhere else fails the
// test.
TEST(PatchLifeFaculty, ChangesOnlyStateAndLocusAndSaysWhatItFound) {
  const std::uint32_t nan = float_bits(std::numeric_limits<float>::quiet_NaN());
  const std::uint32_t infinity = float_bits(std::numeric_limits<float>::infinity());
  // State 5 becomes 1, while any other state is kept and noted. A locus that does not compare
  // equal to zero becomes 0 and adds its note after the state's: state 1 with 3.5 gives both
  // notes, in that order.
  const struct {
    std::uint16_t state;
    std::uint32_t locus;
    std::uint16_t want_state;
    // Held as bits because float comparison could not check these cases: NaN never equals itself,
    // and 0x80000000 would pass for 0.
    std::uint32_t want_locus;
    std::string notes;
  } cases[] = {
      {5, 0, 1, 0, ""},
      {5, float_bits(3.5F), 1, 0, LOCUS_NOTE},
      {1, float_bits(3.5F), 1, 0, not_dead_note(1) + LOCUS_NOTE},
      {65535, 0, 65535, 0, not_dead_note(65535)},
      {0, infinity, 0, 0, not_dead_note(0) + LOCUS_NOTE},
      {5, 0x80000000, 1, 0x80000000, ""},  // -0.0 equals zero and stays
      {5, nan, 1, 0, LOCUS_NOTE},
      {5, 0x00000001, 1, 0, LOCUS_NOTE},  // smallest subnormal
  };
  for (const auto& test : cases) {
    const CreatureShape shape{.state = test.state, .locus_bits = test.locus};
    Bytes payload = creature_payload(shape);
    const std::size_t window = window_index(shape);

    // The window points into the payload's own bytes, so the patch shows up in `payload` itself,
    // which is compared below.
    const CreatureNotes notes =
        patch_life_faculty(LifeFacultyWindow(payload.data() + window, LIFE_FACULTY_WINDOW_SIZE));
    EXPECT_EQ(notes_text(notes), test.notes) << test.state << " " << test.locus;
    // A note that is set but prints nothing, or the reverse, would show here.
    EXPECT_EQ(notes.empty(), test.notes.empty()) << test.state << " " << test.locus;
    EXPECT_EQ(payload, with_record_fields(creature_payload(shape), window, test.want_state,
                                   test.want_locus))
        << test.state << " " << test.locus;
  }
}

// The expected archive is encoded from the expected payload, so the comparison covers the
// compressed bytes and not just the decoded record.
TEST(ReviveCreature, WritesTheArchiveOfThePayloadWithOnlyTheFirstRecordPatched) {
  const CreatureShape dead{.state = 5, .locus_bits = float_bits(0.75F)};
  const CreatureShape at_the_end{.bytes_after = 0};
  // State 1 with a zero locus leaves the patch nothing to change, so the same payload is expected
  // back.
  const Bytes alive = creature_payload({.state = 1, .locus_bits = 0});
  const Bytes ending = creature_payload(at_the_end);
  const struct {
    const char* creature;
    Bytes payload;
    Bytes revived;
  } cases[] = {
      {"dead, with a locus", creature_payload(dead),
       with_record_fields(creature_payload(dead), window_index(dead), 1, 0)},
      // The archive is written again even where nothing changes.
      {"alive, in an archive of another level", alive, alive},
      {"a record ending exactly at the payload's end", ending,
       with_record_fields(ending, window_index(at_the_end), 1, 0)},
      {"two records", concat({ending, ending}),
       concat({with_record_fields(ending, window_index(at_the_end), 1, 0), ending})},
  };
  for (const auto& test : cases) {
    const Bytes archive = creature_archive(test.payload);  // level 9, unlike the writer
    const CreatureRevival revived = revive_in_memory(archive);
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(revived.data.has_value()) << test.creature;
    EXPECT_EQ(*revived.data, encode_archive(test.revived).value()) << test.creature;
  }
}

TEST(ReviveCreature, SaysWhatItFoundAndChanged) {
  EXPECT_EQ(revive_in_memory(creature_archive(creature_payload(
                                 {.state = 5, .locus_bits = float_bits(0.75F)})))
                .run.err,
            LOCUS_NOTE);
  // The locus is already zero here, so the state's note has to stand alone.
  EXPECT_EQ(revive_in_memory(creature_archive(creature_payload({.state = 1, .locus_bits = 0})))
                .run.err,
            not_dead_note(1));
}

TEST(ReviveCreature, FailuresEndTheRunWithoutANote) {
  // With no bytes after the record, dropping one byte takes the record's own last byte.
  Bytes cut_short = creature_payload({.bytes_after = 0});
  cut_short.resize(cut_short.size() - 1);
  Bytes bad_header = creature_archive(creature_payload());
  // Lower-case 'c' is byte 99 where the tag has 'C', byte 67; the message checked at the end of
  // this test lists that 99.
  bad_header[0] = 'c';
  Bytes first_letters(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.begin() + 2);
  // The header stays intact, so the failure comes from the compressed stream, which ends with exit
  // code 101 instead of 1.
  Bytes cut_stream = creature_archive(creature_payload());
  cut_stream.resize(cut_stream.size() - 10);

  const struct {
    const char* fault;
    Bytes archive;
    int exit_code;
    std::string err;
  } cases[] = {
      {"record cut short", creature_archive(cut_short), 1,
       expected::error_report(expected::CUT_SHORT_RECORD)},
      {"no signature", creature_archive(Bytes(2000, 0)), 1,
       expected::error_report(expected::MISSING_RECORD)},
      {"signature only",
       creature_archive(Bytes(LIFE_FACULTY_SIGNATURE.begin(), LIFE_FACULTY_SIGNATURE.end())), 1,
       expected::error_report(expected::CUT_SHORT_RECORD)},
      {"empty payload", creature_archive({}), 1, expected::error_report(expected::MISSING_RECORD)},
      {"archive header cut short", first_letters, 1,
       expected::error_report(expected::TAG_FAILURE + "[\n    67,\n    114,\n]")},
      {"payload stream cut short", cut_stream, 101, expected::UNDECODABLE_REPORT},
  };
  // Each archive goes through both entry points: the direct call shows that neither notes nor data
  // come back, the in-memory run shows the exit code and the exact error text.
  for (const auto& test : cases) {
    const Revival revived = revive_creature(test.archive);
    EXPECT_TRUE(revived.notes.empty()) << test.fault;
    EXPECT_FALSE(revived.data.has_value()) << test.fault;
    const CreatureRevival reported = revive_in_memory(test.archive);
    EXPECT_EQ(reported.run.exit_code, test.exit_code) << test.fault;
    EXPECT_EQ(reported.run.err, test.err) << test.fault;
  }
  // Kept out of the table because only the start of its message is compared. The line break after
  // 114 is followed by more bytes, unlike the two-byte header's list, which closes there.
  const Revival wrong = revive_creature(bad_header);
  ASSERT_FALSE(wrong.data.has_value());
  EXPECT_TRUE(report_message(wrong.data.error())
                  .starts_with(expected::TAG_FAILURE + "[\n    99,\n    114,\n"));
}

// A failed run outranks whatever its creatures say. After success, one creature that was dead or
// had its locus cleared is enough for Revived, wherever it stands in the list.
TEST(VerdictOf, RevivedOnlyWhereASuccessfulRunChangedACreature) {
  // Default notes describe a creature that was dead, as `not_dead` is false; an empty note is
  // therefore not the same as nothing done.
  const CreatureNotes dead{};
  // Alive with no locus cleared means the record was left unchanged, so this one alone never makes
  // a run Revived.
  const CreatureNotes alive{.not_dead = true, .state = 3};
  const CreatureNotes alive_with_trigger{.not_dead = true, .state = 1, .locus_cleared = true};
  const Status success;
  const Status failure = RunError(Failure::MissingRecord);
  const struct {
    const char* run;
    // A reference, so the two statuses above must outlive the table.
    const Status& result;
    std::vector<CreatureNotes> creatures;
    Verdict want;
  } cases[] = {
      {"dead creature", success, {dead}, Verdict::Revived},
      {"alive, then dead", success, {alive, dead}, Verdict::Revived},
      {"alive with its trigger set", success, {alive_with_trigger}, Verdict::Revived},
      {"every creature alive", success, {alive, alive}, Verdict::NothingToRevive},
      {"no creature", success, {}, Verdict::NothingToRevive},
      // A run that fails after reviving a creature wrote no complete file.
      {"failed after a dead one", failure, {dead}, Verdict::Failed},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(verdict_of(test.result, test.creatures), test.want) << test.run;
  }
}

}  // namespace
