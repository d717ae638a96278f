// Routes the codec to its backends: zlib decodes in every build, and the
// build picks the encoder.
#include "zlib_codec.h"

#include <new>

#include "zlib_codec_backends.h"

#if PRAY_RESURRECT_USE_LIBDEFLATE
namespace selected_encoder = libdeflate_backend;
#else
namespace selected_encoder = zlib_backend;
#endif

// The nothrow form reports failure as null; an exception leaving this noexcept function would end
// the process.
void* codec_allocate(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }

void codec_free(void* place) noexcept { ::operator delete(place); }

Expected<Bytes, FormatError> inflate_all(ByteView encoded, std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  return zlib_backend::inflate_all(encoded, size_hint, max_size);
}

void release_thread_codec_state() {
  // Decoding uses zlib in every build, so its state is released unconditionally; the libdeflate
  // encoder's only where that encoder is selected.
  zlib_backend::release_thread_decoder();
#if PRAY_RESURRECT_USE_LIBDEFLATE
  libdeflate_backend::release_thread_encoder();
#endif
}

FormatStatus deflate_zlib_append(ByteView data, Bytes& out) {
  return selected_encoder::deflate_zlib_append(data, out);
}
