#ifndef PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_

// The two encoders behind zlib_codec.h, and the one decoder. The build picks
// an encoder for the program; the tests build the other one too and compare
// them.

#include <cstdint>

#include "main/run_outcome.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/zlib_codec.h"

/// The codec built on zlib itself.
namespace zlib_backend {
/// inflate_all, done with zlib.
Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size);
/// deflate_zlib_append, done with zlib.
Status deflate_zlib_append(ByteView data, Bytes& out);
}  // namespace zlib_backend

/// The encoder built on libdeflate, which works on whole buffers at once.
namespace libdeflate_backend {
/// deflate_zlib_append, done with libdeflate.
Status deflate_zlib_append(ByteView data, Bytes& out);
}  // namespace libdeflate_backend

/// The compression level of every stream written.
inline constexpr int COMPRESSION_LEVEL = 6;

/// How many bytes a decoder may produce for `max_size`: one byte past the cap
/// tells a stream that ends exactly there from one that goes on.
std::uint64_t output_limit(std::uint64_t max_size);

/// Room to reserve before decoding `encoded_size` bytes with `size_hint`
/// (0 for none), never more than `limit`: a hint is trusted only so far, so
/// that a false one costs little.
std::size_t initial_room(std::uint64_t encoded_size, std::uint64_t size_hint,
                         std::uint64_t limit);

/// Gives back the unused room of decoded data, which is held for the rest of
/// the run, where it outweighs the data; a near fit is kept as it is, since
/// trimming it would copy the data for little gain.
void trim_spare_room(Bytes& decoded);

/// The error of every corrupt stream.
inline constexpr DecodeError CORRUPT_STREAM{DecodeFailure::Corrupt,
                                            CORRUPT_STREAM_TEXT};
/// The error of a stream that decodes past the cap.
inline constexpr DecodeError TOO_LARGE_STREAM{DecodeFailure::TooLarge,
                                              TOO_LARGE_TEXT};

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_
