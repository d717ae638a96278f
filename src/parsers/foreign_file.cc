// Telling the files a player drops by mistake by their first bytes.
#include "foreign_file.h"

#include <algorithm>
#include <string_view>

namespace {

bool begins_with(ByteView file, std::string_view prefix) {
  const ByteView wanted = text_bytes(prefix);
  return file.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), file.begin());
}

/// A zip's local file header, or the end record that alone makes an empty
/// zip.
constexpr std::string_view ZIP_ENTRY = "PK\x03\x04";
constexpr std::string_view EMPTY_ZIP = "PK\x05\x06";
constexpr std::string_view GENOME = "dna3";

/// An MFC archive that begins with an object of a class it has not named
/// before: the new-class tag FF FF, a schema number of two bytes, then the
/// class name as a 16-bit length and its letters.
constexpr std::size_t CLASS_NAME_OFFSET = 4;
constexpr std::string_view NEW_CLASS_TAG = "\xFF\xFF";
constexpr char CREATURE_CLASS_BYTES[] = "\x08\x00" "Creature";
constexpr std::string_view CREATURE_CLASS(CREATURE_CLASS_BYTES, sizeof CREATURE_CLASS_BYTES - 1);

}  // namespace

ForeignFile foreign_file_of(ByteView file) {
  if (begins_with(file, ZIP_ENTRY) || begins_with(file, EMPTY_ZIP)) return ForeignFile::Zip;
  if (begins_with(file, GENOME)) return ForeignFile::Genome;
  if (begins_with(file, NEW_CLASS_TAG) && file.size() > CLASS_NAME_OFFSET &&
      begins_with(file.subspan(CLASS_NAME_OFFSET), CREATURE_CLASS)) {
    return ForeignFile::OldGameExport;
  }
  return ForeignFile::Unknown;
}
