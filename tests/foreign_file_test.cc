// Telling what a file that is no PRAY file is, by its first bytes.
#include "parsers/foreign_file.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

TEST(ForeignFileOf, TellsTheFilesDroppedByMistakeByTheirFirstBytes) {
  const struct {
    const char* file;
    Bytes bytes;
    ForeignFile kind;
  } cases[] = {
      {"a zip", bytes_of("PK\x03\x04\x14\x00\x00\x00\x08\x00"), ForeignFile::Zip},
      {"an empty zip", bytes_of("PK\x05\x06"), ForeignFile::Zip},
      {"a genome", bytes_of("dna3\x01\x02"), ForeignFile::Genome},
      // FF FF, schema 1, the class name's length 8 and its letters.
      {"an export of Creatures 1 or 2",
       {0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'C', 'r', 'e', 'a', 't', 'u', 'r', 'e', 0x00},
       ForeignFile::OldGameExport},
      {"an MFC archive of another class",
       {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'S', 'c', 'e', 'n', 'e', 'r'},
       ForeignFile::Unknown},
      {"the class name cut short", {0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'C', 'r', 'e'}, ForeignFile::Unknown},
      {"a zip's first letters alone", bytes_of("PK"), ForeignFile::Unknown},
      {"an older genome", bytes_of("dna2"), ForeignFile::Unknown},
      {"a picture", bytes_of("\x89PNG\r\n\x1A\n"), ForeignFile::Unknown},
      {"nothing", {}, ForeignFile::Unknown},
  };
  for (const auto& test : cases) EXPECT_EQ(foreign_file_of(test.bytes), test.kind) << test.file;
}

}  // namespace
