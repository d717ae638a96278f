// The two encoders behind zlib_codec.h, and the one decoder. The build picks
// an encoder for the program; the tests build the other one too and compare
// them.
#ifndef PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_

#include <cstddef>
#include <cstdint>

#include "zlib_codec.h"

namespace zlib_backend {
Expected<Bytes, FormatError> inflate_all(ByteView encoded, std::uint64_t size_hint,
                                         std::uint64_t max_size);
void release_thread_decoder();
FormatStatus deflate_zlib_append(ByteView data, Bytes& out);
}  // namespace zlib_backend

/// The encoder built on libdeflate, which works on whole buffers at once.
namespace libdeflate_backend {
FormatStatus deflate_zlib_append(ByteView data, Bytes& out);
void release_thread_encoder();
}  // namespace libdeflate_backend

inline constexpr int COMPRESSION_LEVEL = 6;

/// The codecs' own memory, taken from operator new as every other
/// allocation is: null when it cannot be had, which the codec reports.
void* codec_allocate(std::size_t size) noexcept;
void codec_free(void* place) noexcept;

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_CODEC_BACKENDS_H_
