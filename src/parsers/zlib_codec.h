// The zlib codec that the PRAY container and the creature archive share:
// inflate_all decodes one zlib stream, deflate_zlib writes one at level 6.
#ifndef PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_

#include <cstdint>
#include <string_view>

#include "main/run_error.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/parse_failure.h"

inline constexpr std::string_view CORRUPT_STREAM_TEXT = "corrupt deflate stream";
inline constexpr std::string_view TOO_LARGE_TEXT =
    "decoded data is too large for a 32-bit size field";

/// The most bytes one stream may decode to: what a 32-bit size field can
/// describe. Every block's data has to fit one when it is written again, and
/// the cap stops a small stream from inflating past any memory.
inline constexpr std::uint64_t MAX_DECODED_SIZE = 0xFFFFFFFF;

/// Decodes the zlib stream at the start of `encoded`; bytes after its end
/// are left unread. `size_hint` (0 for none) only sets the room reserved;
/// decoding more than `max_size` bytes fails as TooLarge, and room that the
/// process cannot get fails as OutOfMemory.
Expected<Bytes, DecodeError> inflate_all(
    ByteView encoded, std::uint64_t size_hint,
    std::uint64_t max_size = MAX_DECODED_SIZE);

/// One finished zlib stream of `data` at level 6.
Expected<Bytes, RunError> deflate_zlib(ByteView data);

/// Like deflate_zlib, but appends the stream to `out`, which is grown once
/// by the codec's bound, so that a header written first is not copied again.
/// On failure `out` holds what it held before.
Status deflate_zlib_append(ByteView data, Bytes& out);

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
