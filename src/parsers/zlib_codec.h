// The zlib codec that the PRAY container and the creature archive share:
// inflate_all decodes one zlib stream, deflate_zlib_append writes one at
// level 6.
#ifndef PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_

#include <cstdint>

#include "bytes.h"
#include "expected.h"
#include "format_error.h"

/// Success, or why a writer of the formats failed.
using FormatStatus = Expected<void, FormatError>;

/// The most bytes one stream may decode to: what a 32-bit size field can
/// describe. Every block's data has to fit one when it is written again, and
/// the cap stops a small stream from inflating past any memory.
inline constexpr std::uint64_t MAX_DECODED_SIZE = 0xFFFFFFFF;

/// Decodes the zlib stream at the start of `encoded`; bytes after its end
/// are left unread. `size_hint` (0 for none) only sets the capacity
/// reserved. Fails as CorruptStream, as DecodedTooLarge past `max_size`
/// bytes; throws std::bad_alloc where the memory for the data cannot be
/// had.
Expected<Bytes, FormatError> inflate_all(
    ByteView encoded, std::uint64_t size_hint,
    std::uint64_t max_size = MAX_DECODED_SIZE);

/// Frees the calling thread's codec state: the decoder and the encoder
/// tables that it makes on first use and keeps from one stream to the next.
/// A thread that used the codec calls it before it ends.
void release_thread_codec_state();

/// Appends one finished zlib stream of `data` at level 6 to `out`, which is
/// grown once by the codec's bound, so that a header written first is not
/// copied again. On failure `out` holds what it held before.
FormatStatus deflate_zlib_append(ByteView data, Bytes& out);

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_H_
