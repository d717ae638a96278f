// The encoder on libdeflate, which compresses a whole buffer in one call, in
// about half zlib's time. Decoding stays with zlib: libdeflate accepts a few
// streams that DEFLATE forbids (the reserved length codes 286 and 287 and
// distance codes 30 and 31), which have to fail as corrupt.
#include <libdeflate.h>

#include <iterator>
#include <new>

#include "zlib_codec_backends.h"

namespace {

/// The stream of no bytes: the header, one fixed-code block holding only its
/// end, and the Adler-32 value 1. libdeflate writes an empty stored block
/// instead, three bytes longer; this is the stream zlib writes.
constexpr std::uint8_t EMPTY_STREAM[] = {0x78, 0x9C, 0x03, 0x00,
                                         0x00, 0x00, 0x00, 0x01};

/// The calling thread's compressor, or null. A libdeflate compressor
/// carries nothing from one call to the next, so every stream is still
/// compressed afresh; only its tables are allocated once per thread instead
/// of for every stream. It works on one stream at a time, hence one per
/// thread. A plain pointer, freed by release_thread_encoder: a thread_local
/// object's destructor runs after its storage is freed on Windows with the
/// mingw-w64 runtime of Debian 12.
thread_local libdeflate_compressor* thread_compressor = nullptr;

/// The calling thread's compressor, made on first use. Throws
/// std::bad_alloc when its tables cannot be allocated; the next call tries
/// again.
libdeflate_compressor& level_six_compressor() {
  static const bool allocator_set = [] {
    libdeflate_set_memory_allocator(codec_allocate, codec_free);
    return true;
  }();
  (void)allocator_set;
  if (thread_compressor == nullptr) {
    thread_compressor = libdeflate_alloc_compressor(COMPRESSION_LEVEL);
  }
  if (thread_compressor == nullptr) throw std::bad_alloc();
  return *thread_compressor;
}

}  // namespace

namespace libdeflate_backend {

FormatStatus deflate_zlib_append(ByteView data, Bytes& out) {
  if (data.empty()) {
    out.insert(out.end(), std::begin(EMPTY_STREAM), std::end(EMPTY_STREAM));
    return {};
  }
  libdeflate_compressor& compressor = level_six_compressor();
  // Capacity for the worst case, which libdeflate needs to be sure of
  // finishing in one call.
  const std::size_t start = out.size();
  const std::size_t bound = libdeflate_zlib_compress_bound(&compressor, data.size());
  out.resize(start + bound);
  const std::size_t written = libdeflate_zlib_compress(&compressor, data.data(), data.size(),
                                                       out.data() + start, bound);
  if (written == 0) {
    out.resize(start);
    return FormatError{FormatErrorKind::CompressionFailed, "the stream outgrew its bound"};
  }
  out.resize(start + written);
  return {};
}

void release_thread_encoder() {
  libdeflate_free_compressor(thread_compressor);
  thread_compressor = nullptr;
}

}  // namespace libdeflate_backend
