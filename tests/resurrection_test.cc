// Reviving a creature: what changes in its record, and the notes it writes.
#include "main/resurrection.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"
#include "main/run_outcome.h"
#include "parsers/creature_archive.h"

namespace {

using expected::LOCUS_NOTE;
using expected::not_dead_note;

/// Revives the creature in `archive`; `notes` gets what it wrote to
/// standard error.
Expected<Bytes, RunError> revive(ByteView archive, std::string& notes) {
  std::optional<Expected<Bytes, RunError>> result;
  notes = run_in_memory({}, [&] {
            result = resurrect_creature_block(archive);
            return 0;
          }).err;
  return std::move(*result);
}

TEST(PatchLifeFaculty, ChangesOnlyStateAndLocusAndSaysWhatItFound) {
  const std::uint32_t nan = float_bits(std::numeric_limits<float>::quiet_NaN());
  const std::uint32_t infinity = float_bits(std::numeric_limits<float>::infinity());
  const struct {
    std::uint16_t state;
    std::uint32_t locus;
    std::uint16_t want_state;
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

    const MemoryRun patching = run_in_memory({}, [&] {
      patch_life_faculty(LifeFacultyWindow(payload.begin() + static_cast<std::ptrdiff_t>(window),
                                           LIFE_FACULTY_WINDOW_SIZE));
      return 0;
    });
    EXPECT_EQ(patching.err, test.notes) << test.state << " " << test.locus;
    EXPECT_EQ(payload, with_record_fields(creature_payload(shape), window, test.want_state,
                                   test.want_locus))
        << test.state << " " << test.locus;
  }
}

TEST(ResurrectCreatureBlock, RevivesTheCreatureInANewArchive) {
  const CreatureShape shape{.state = 5, .locus_bits = float_bits(0.75F)};
  const Bytes payload = creature_payload(shape);

  std::string notes;
  Expected<Bytes, RunError> revived = revive(creature_archive(payload), notes);
  EXPECT_EQ(notes, LOCUS_NOTE);
  ASSERT_TRUE(revived.has_value());
  EXPECT_EQ(payload_of(revived.value()), with_record_fields(payload, window_index(shape), 1, 0));
  EXPECT_EQ(revived.value()[79], 0x78);
  EXPECT_EQ(revived.value()[80], 0x9C);
}

TEST(ResurrectCreatureBlock, ReencodesEvenWhenNothingChanges) {
  const Bytes payload = creature_payload({.state = 1, .locus_bits = 0});
  const Bytes archive = creature_archive(payload);  // level 9, unlike the writer
  std::string notes;
  Expected<Bytes, RunError> revived = revive(archive, notes);
  EXPECT_EQ(notes, not_dead_note(1));
  ASSERT_TRUE(revived.has_value());
  EXPECT_EQ(payload_of(revived.value()), payload);
  EXPECT_EQ(revived.value(), encode_archive(payload).value());
}

TEST(ResurrectCreatureBlock, OnlyTheFirstRecordIsTouched) {
  const CreatureShape shape{.bytes_after = 0};
  const Bytes first = creature_payload(shape);
  const Bytes payload = concat({first, first});
  std::string notes;
  Expected<Bytes, RunError> revived = revive(creature_archive(payload), notes);
  ASSERT_TRUE(revived.has_value());
  EXPECT_EQ(payload_of(revived.value()),
            concat({with_record_fields(first, window_index(shape), 1, 0), first}));
}

TEST(ResurrectCreatureBlock, RecordEndingExactlyAtThePayloadEndIsPatched) {
  const CreatureShape shape{.bytes_after = 0};
  const Bytes payload = creature_payload(shape);
  std::string notes;
  Expected<Bytes, RunError> revived = revive(creature_archive(payload), notes);
  ASSERT_TRUE(revived.has_value());
  const Bytes patched = payload_of(revived.value());
  EXPECT_EQ(read_u16_le(patched, patched.size() - 2), 1);
}

TEST(ResurrectCreatureBlock, FailuresEndTheRunWithoutANote) {
  Bytes cut_short = creature_payload({.bytes_after = 0});
  cut_short.pop_back();
  Bytes bad_header = creature_archive(creature_payload());
  bad_header[0] = 'c';
  Bytes first_letters(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.begin() + 2);

  const struct {
    const char* fault;
    Bytes archive;
    std::string message;
  } cases[] = {
      {"record cut short", creature_archive(cut_short), expected::CUT_SHORT_RECORD},
      {"no signature", creature_archive(Bytes(2000, 0)), expected::MISSING_RECORD},
      {"signature only",
       creature_archive(Bytes(LIFE_FACULTY_SIGNATURE.begin(), LIFE_FACULTY_SIGNATURE.end())),
       expected::CUT_SHORT_RECORD},
      {"empty payload", creature_archive({}), expected::MISSING_RECORD},
      {"archive header cut short", first_letters,
       expected::TAG_FAILURE + "[\n    67,\n    114,\n]"},
  };
  for (const auto& test : cases) {
    std::string notes;
    Expected<Bytes, RunError> revived = revive(test.archive, notes);
    EXPECT_EQ(notes, "") << test.fault;
    ASSERT_FALSE(revived.has_value()) << test.fault;
    EXPECT_EQ(report_message(revived.error()), test.message) << test.fault;
  }
  Expected<Bytes, RunError> wrong = resurrect_creature_block(bad_header);
  ASSERT_FALSE(wrong.has_value());
  EXPECT_TRUE(report_message(wrong.error())
                  .starts_with(expected::TAG_FAILURE + "[\n    99,\n    114,\n"));
}

}  // namespace
