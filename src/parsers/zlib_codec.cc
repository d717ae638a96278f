// Routes the codec to its backends: zlib decodes in every build, and the
// build picks the encoder.
#include "parsers/zlib_codec.h"

#include "parsers/zlib_codec_backends.h"

#if PRAY_RESURRECT_USE_LIBDEFLATE
namespace selected_encoder = libdeflate_backend;
#else
namespace selected_encoder = zlib_backend;
#endif

Expected<Bytes, FormatError> inflate_all(ByteView encoded, std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  return zlib_backend::inflate_all(encoded, size_hint, max_size);
}

FormatStatus deflate_zlib_append(ByteView data, Bytes& out) {
  return selected_encoder::deflate_zlib_append(data, out);
}
