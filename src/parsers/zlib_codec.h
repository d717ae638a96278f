#ifndef PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_

#include <cstdint>
#include <string_view>

#include "main/run_outcome.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"

/// What kind of stream could not be decoded.
enum class DecodeFailure {
  /// Not a valid zlib stream, or one cut short.
  Corrupt,
  /// A stream that decodes to more than the most a run decodes.
  TooLarge,
};

/// Why a zlib stream could not be decoded.
struct DecodeError {
  /// Which kind of failure it is.
  DecodeFailure kind;
  /// The decoder's description; every corrupt stream is reported alike.
  std::string_view text;
};

/// The text of every corrupt stream's DecodeError.
inline constexpr std::string_view CORRUPT_STREAM_TEXT = "corrupt deflate stream";

/// The text of a stream that decodes to more than the cap.
inline constexpr std::string_view TOO_LARGE_TEXT =
    "decoded data is too large for a 32-bit size field";

/// The most bytes one stream may decode to: what a 32-bit size field can
/// describe. Every block's data has to fit one when it is written again, and
/// the cap stops a small stream from inflating past any memory.
inline constexpr std::uint64_t MAX_DECODED_SIZE = 0xFFFFFFFF;

/// The fatal message for an undecodable stream, before the decoder's error.
inline constexpr std::string_view UNDECODABLE_MESSAGE =
    "Unable to decompress data!";

/// Decodes the zlib stream at the start of `encoded`; bytes after its end
/// are left unread. `size_hint` (0 for none) only sets the room reserved;
/// decoding more than `max_size` bytes fails as too large.
Expected<Bytes, DecodeError> inflate_all(
    ByteView encoded, std::uint64_t size_hint,
    std::uint64_t max_size = MAX_DECODED_SIZE);

/// Like inflate_all, but ends the process instead of returning an error:
/// with the fatal stop for undecodable data, with the "Error: " report for
/// data past the cap.
Bytes inflate_or_stop(ByteView encoded, std::uint64_t size_hint);

/// Compresses `data` into one finished zlib stream at level 6.
Expected<Bytes, RunError> deflate_zlib(ByteView data);

/// Like deflate_zlib, but appends the stream to `out`, which is grown once
/// by the codec's bound, so that a header written first is not copied again.
/// On failure `out` holds what it held before.
Status deflate_zlib_append(ByteView data, Bytes& out);

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
