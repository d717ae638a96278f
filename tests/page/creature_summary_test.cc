// What the web page's card reads from a PRAY file: an export whole, and each
// of its blocks missing or damaged.
#include "page/creature_summary.h"

#include <gtest/gtest.h>

#include "export_fixtures.h"
#include "fixtures.h"
#include "main/resurrection.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"

namespace {

/// The blocks of `file`, each as the bytes it is stored in.
std::vector<Bytes> stored_blocks(const Bytes& file) {
  std::vector<Bytes> blocks;
  // Blocks follow the magic without gaps, so each step is the header plus the stored size that
  // header gives. The file must be whole: a size reaching past its end would put the copied range
  // outside the buffer.
  std::size_t at = PRAY_MAGIC.size();
  while (at < file.size()) {
    const std::size_t size = BLOCK_HEADER_SIZE + read_u32_le(file, at + STORED_SIZE_OFFSET);
    blocks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                        file.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  return blocks;
}

/// Lilo's export with the last block of `type` replaced by one of `data`.
Bytes with_block(std::string_view type, const Bytes& data) {
  std::vector<Bytes> blocks = stored_blocks(exported_creature(lilo_export()));
  // Searches from the end because an export holds several PHOT blocks and the card shows the last
  // one. The type must occur in Lilo's export, since the result is dereferenced unchecked.
  const auto last = std::find_if(blocks.rbegin(), blocks.rend(), [&](const Bytes& block) {
    return std::string_view(reinterpret_cast<const char*>(block.data()), 4) == type;
  });
  *last = compressed_block(type, "replaced", data);
  return pray_file(blocks);
}

TEST(SummariseCreature, ReadsEveryPartOfARealisticExport) {
  const CreatureSummary summary = summarise_creature(exported_creature(lilo_export()));
  EXPECT_TRUE(summary.has_information);
  EXPECT_EQ(summary.name, "Lilo");
  EXPECT_EQ(summary.genus, 1U);
  EXPECT_EQ(summary.gender, 2U);
  EXPECT_EQ(summary.life_stage, 4U);
  // The summary keeps the bytes of code page 1252 as stored: 0xEB is the e with diaeresis and 0x92
  // the curly apostrophe. Turning them into UTF-8 is a separate step.
  EXPECT_EQ(summary.world, "Zo\xEB\x92s Albia");
  EXPECT_EQ(summary.exported_at, 1'709'474'700U);
  EXPECT_EQ(summary.record_life_stage, 4);
  ASSERT_TRUE(summary.photo.has_value());
  // The last photograph, not the first: their backgrounds differ.
  const ExportShape shape = lilo_export();
  // The expected picture is built from the fixture's last background and read by the same S16
  // reader, so the test checks which photograph was chosen, not how its pixels are converted.
  const auto last = read_first_s16_image(
      s16_file(PHOTO_WIDTH, PHOTO_HEIGHT, photo_pixels(shape.photos.back())));
  EXPECT_EQ(summary.photo->pixels, last->pixels);
}

TEST(SummariseCreature, EveryInformationBlockTypeIsRead) {
  for (const char* type : {"EXPC", "DSEX", "warp", "SFAM"}) {
    std::vector<Bytes> blocks = stored_blocks(exported_creature(lilo_export()));
    // The EXPC block stands last in the export, so replacing back() leaves this block as the only
    // source of information. The type doubles as the creature's name, which shows that the name
    // came from this very block.
    blocks.back() = compressed_block(type, "info", tag_block({}, {{"Creature Name", type}}));
    EXPECT_EQ(summarise_creature(pray_file(blocks)).name, type);
  }
  std::vector<Bytes> blocks = stored_blocks(exported_creature(lilo_export()));
  // Types are compared with their case: "expc" does not count as EXPC, so the file has no
  // information block at all.
  blocks.back() = compressed_block("expc", "info", tag_block({}, {{"Creature Name", "x"}}));
  EXPECT_FALSE(summarise_creature(pray_file(blocks)).has_information) << "a type in lower case";
}

TEST(SummariseCreature, TheRecordsLifeStageIsReadAsSigned) {
  for (const std::int32_t stage : {0, 6, 7, 8, -1}) {
    ExportShape shape = lilo_export();
    // The fixture stores the stage as an unsigned 32-bit value, so -1 is written as 0xFFFFFFFF and
    // must come back as -1, not as 4294967295. Stages beyond the usual range are handed on
    // unchanged too.
    shape.record_life_stage = stage;
    EXPECT_EQ(summarise_creature(exported_creature(shape)).record_life_stage, stage);
  }
}

TEST(SummariseCreature, AMissingOrDamagedBlockOnlyLeavesItsOwnPartOut) {
  ExportShape bare = lilo_export();
  // With both tag lists empty the fixture writes no EXPC block, and with no backgrounds no PHOT
  // block; the creature's record remains.
  bare.integers.clear();
  bare.strings.clear();
  bare.photos.clear();
  const Bytes cut_record = [] {
    Bytes payload = creature_payload();
    // Keeps three of the life stage's four bytes, so the record is found but the field cannot be
    // read in full. The archive is built after the cut and is itself intact, which leaves the
    // short record as the one thing wrong.
    payload.resize(window_index() + LIFE_STAGE_OFFSET + 3);
    return creature_archive(payload);
  }();
  const struct {
    const char* what;
    Bytes file;
    bool information;
    bool photo;
    bool record;
  } cases[] = {
      {"no information block and no photographs", exported_creature(bare), false, false, true},
      {"an information block that does not decode",
       [] {
         std::vector<Bytes> blocks = stored_blocks(exported_creature(lilo_export()));
         // The last block is the EXPC one and its last byte belongs to the checksum, so only that
         // block fails to decode; the photograph and the record must still be read.
         blocks.back().back() ^= 0xFF;  // the stream's Adler-32 value
         return pray_file(blocks);
       }(),
       false, true, true},
      {"a last photograph that is not an image", with_block("PHOT", bytes_of("not an image")),
       true, false, true},
      {"a creature archive with a wrong header", with_block("CREA", bytes_of("not an archive")),
       true, true, false},
      {"a creature without a LifeFaculty record",
       with_block("CREA", creature_archive(bytes_of("no record"))), true, true, false},
      {"a record cut short before the life stage ends", with_block("CREA", cut_record), true, true,
       false},
  };
  for (const auto& [what, file, information, photo, record] : cases) {
    const CreatureSummary summary = summarise_creature(file);
    EXPECT_EQ(summary.has_information, information) << what;
    // Lilo's tags include a name, so here the name is present exactly when the information block
    // was read.
    EXPECT_EQ(summary.name.has_value(), information) << what;
    EXPECT_EQ(summary.photo.has_value(), photo) << what;
    EXPECT_EQ(summary.record_life_stage.has_value(), record) << what;
  }
}

TEST(SummariseCreature, AFileThatIsNotPrayHasNothingToShow) {
  // The inputs are an empty file, one shorter than the magic, and one long enough but with other
  // first bytes. Each must give an empty summary instead of an error.
  for (const char* input : {"", "PRA", "Dear diary, my norn died."}) {
    const CreatureSummary summary = summarise_creature(bytes_of(input));
    EXPECT_FALSE(summary.has_information) << input;
    EXPECT_FALSE(summary.photo.has_value()) << input;
    EXPECT_FALSE(summary.record_life_stage.has_value()) << input;
  }
}

}  // namespace
