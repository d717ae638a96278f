#include "main/resurrection.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures.h"
#include "parsers/creature_archive.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const std::string STATE_NOTE = "This creature is not dead! State: ";
const std::string LOCUS_NOTE = "Clearing death trigger locus!\n";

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
      {1, float_bits(3.5F), 1, 0, STATE_NOTE + "1\n" + LOCUS_NOTE},
      {65535, 0, 65535, 0, STATE_NOTE + "65535\n"},
      {0, infinity, 0, 0, STATE_NOTE + "0\n" + LOCUS_NOTE},
      {5, 0x80000000, 1, 0x80000000, ""},  // -0.0 equals zero and stays
      {5, nan, 1, 0, LOCUS_NOTE},
      {5, 0x00000001, 1, 0, LOCUS_NOTE},  // smallest subnormal
  };
  for (const auto& test : cases) {
    const CreatureShape shape{.state = test.state, .locus_bits = test.locus};
    Bytes payload = creature_payload(shape);
    const std::size_t window = window_index(shape);

    CaptureStderr();
    patch_life_faculty(LifeFacultyWindow(payload.begin() + static_cast<std::ptrdiff_t>(window),
                                         LIFE_FACULTY_WINDOW_SIZE));
    EXPECT_EQ(GetCapturedStderr(), test.notes) << test.state << " " << test.locus;
    EXPECT_EQ(payload, with_record_fields(creature_payload(shape), window, test.want_state,
                                   test.want_locus))
        << test.state << " " << test.locus;
  }
}

TEST(ResurrectCreatureBlock, RevivesTheCreatureInANewArchive) {
  const CreatureShape shape{.state = 5, .locus_bits = float_bits(0.75F)};
  const Bytes payload = creature_payload(shape);

  CaptureStderr();
  Expected<Bytes, RunError> revived = resurrect_creature_block(creature_archive(payload));
  EXPECT_EQ(GetCapturedStderr(), LOCUS_NOTE);
  ASSERT_TRUE(revived.has_value());
  EXPECT_EQ(payload_of(revived.value()), with_record_fields(payload, window_index(shape), 1, 0));
  EXPECT_EQ(revived.value()[79], 0x78);
  EXPECT_EQ(revived.value()[80], 0x9C);
}

TEST(ResurrectCreatureBlock, ReencodesEvenWhenNothingChanges) {
  const Bytes payload = creature_payload({.state = 1, .locus_bits = 0});
  const Bytes archive = creature_archive(payload);  // level 9, unlike the writer
  CaptureStderr();
  Expected<Bytes, RunError> revived = resurrect_creature_block(archive);
  EXPECT_EQ(GetCapturedStderr(), STATE_NOTE + "1\n");
  ASSERT_TRUE(revived.has_value());
  EXPECT_EQ(payload_of(revived.value()), payload);
  EXPECT_EQ(revived.value(), encode_archive(payload).value());
}

TEST(ResurrectCreatureBlock, OnlyTheFirstRecordIsTouched) {
  const CreatureShape shape{.bytes_after = 0};
  const Bytes first = creature_payload(shape);
  const Bytes payload = concat({first, first});
  CaptureStderr();
  Expected<Bytes, RunError> revived = resurrect_creature_block(creature_archive(payload));
  GetCapturedStderr();
  ASSERT_TRUE(revived.has_value());
  EXPECT_EQ(payload_of(revived.value()),
            concat({with_record_fields(first, window_index(shape), 1, 0), first}));
}

TEST(ResurrectCreatureBlock, RecordEndingExactlyAtThePayloadEndIsPatched) {
  const CreatureShape shape{.bytes_after = 0};
  const Bytes payload = creature_payload(shape);
  CaptureStderr();
  Expected<Bytes, RunError> revived = resurrect_creature_block(creature_archive(payload));
  GetCapturedStderr();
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
      {"record cut short", creature_archive(cut_short), "LifeFaculty record is cut short"},
      {"no signature", creature_archive(Bytes(2000, 0)), "Unable to locate LifeFaculty"},
      {"signature only",
       creature_archive(Bytes(LIFE_FACULTY_SIGNATURE.begin(), LIFE_FACULTY_SIGNATURE.end())),
       "LifeFaculty record is cut short"},
      {"empty payload", creature_archive({}), "Unable to locate LifeFaculty"},
      {"archive header cut short", first_letters,
       "error Tag at: [\n    67,\n    114,\n]"},
  };
  for (const auto& test : cases) {
    CaptureStderr();
    Expected<Bytes, RunError> revived = resurrect_creature_block(test.archive);
    EXPECT_EQ(GetCapturedStderr(), "") << test.fault;
    ASSERT_FALSE(revived.has_value()) << test.fault;
    EXPECT_EQ(revived.error().message(), test.message) << test.fault;
  }
  Expected<Bytes, RunError> wrong = resurrect_creature_block(bad_header);
  ASSERT_FALSE(wrong.has_value());
  EXPECT_TRUE(wrong.error().message().starts_with("error Tag at: [\n    99,\n    114,\n"));
}

}  // namespace
