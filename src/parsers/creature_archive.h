// The creature archive inside a CREA block: a fixed header, then one zlib
// stream of the creature's payload.
#ifndef PRAY_RESURRECT_PARSERS_CREATURE_ARCHIVE_H_
#define PRAY_RESURRECT_PARSERS_CREATURE_ARCHIVE_H_

#include <array>
#include <cstdint>

#include "bytes.h"
#include "expected.h"
#include "format_error.h"
#include "zlib_codec.h"

/// The 79 bytes in front of every creature archive's payload stream.
inline constexpr std::array<std::uint8_t, 79> ARCHIVE_HEADER = [] {
  constexpr char text[] =
      "Creatures Evolution Engine - Archived information file. zLib 1.13 "
      "compressed.";
  static_assert(sizeof text == 78, "77 letters and the terminator");
  std::array<std::uint8_t, 79> header{};
  for (std::size_t i = 0; i + 1 < sizeof text; ++i) {
    header[i] = static_cast<std::uint8_t>(text[i]);
  }
  header[77] = 0x1A;
  header[78] = 0x04;
  return header;
}();

/// Checks the archive header and decodes the payload behind it. Fails as Tag
/// when the header is wrong, and with the decoder's error when the payload
/// stream cannot be decoded or decodes past `max_size` bytes.
Expected<Bytes, FormatError> decode_archive(ByteView archive,
                                            std::uint64_t max_size = MAX_DECODED_SIZE);

/// Builds an archive: the header followed by the zlib stream of `payload`.
Expected<Bytes, FormatError> encode_archive(ByteView payload);

#endif  // PRAY_RESURRECT_PARSERS_CREATURE_ARCHIVE_H_
