#ifndef PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_

#include <cstdint>
#include <string_view>

#include "main/run_outcome.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"

/// Why a zlib stream could not be decoded.
struct DecodeError {
  /// The decoder's description; every failure is reported alike.
  std::string_view text;
};

/// The text of every DecodeError.
inline constexpr std::string_view CORRUPT_STREAM_TEXT = "corrupt deflate stream";

/// The fatal message for an undecodable stream, before the decoder's error.
inline constexpr std::string_view UNDECODABLE_MESSAGE =
    "Unable to decompress data!";

/// Decodes the zlib stream at the start of `encoded`; bytes after its end
/// are left unread. `size_hint` (0 for none) only sets the room reserved.
Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint);

/// Like inflate_all, but ends the process with the fatal stop for
/// undecodable data instead of returning an error.
Bytes inflate_or_stop(ByteView encoded, std::uint64_t size_hint);

/// Compresses `data` into one finished zlib stream at level 6.
Expected<Bytes, RunError> deflate_zlib(ByteView data);

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
