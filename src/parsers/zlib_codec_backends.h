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

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_
