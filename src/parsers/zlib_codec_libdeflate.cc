// The encoder on libdeflate, which compresses a whole buffer in one call, in
// about half zlib's time. Decoding stays with zlib: libdeflate accepts a few
// streams that DEFLATE forbids (the reserved length codes 286 and 287 and
// distance codes 30 and 31), which have to fail as corrupt.
#include <libdeflate.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "parsers/zlib_codec_backends.h"

namespace {

/// The stream of no bytes: the header, one fixed-code block holding only its
/// end, and the Adler-32 value 1. libdeflate writes an empty stored block
/// instead, three bytes longer; this is the stream zlib writes.
constexpr std::uint8_t EMPTY_STREAM[] = {0x78, 0x9C, 0x03, 0x00,
                                         0x00, 0x00, 0x00, 0x01};

/// The capacity tried for a stream when its worst case cannot be had: half the
/// data, which block and creature data stay well under, and a little more
/// for the stream's frame.
constexpr std::size_t LIKELY_RATIO = 2;
constexpr std::size_t LIKELY_OVERHEAD = 4096;

using Compressor =
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;

/// The calling thread's compressor, or nullptr when its tables could not be
/// allocated. A libdeflate compressor carries nothing from one call to the
/// next, so every stream is still compressed afresh; only its tables are
/// allocated once per thread instead of for every stream. It works on one
/// stream at a time, hence one per thread.
libdeflate_compressor* level_six_compressor() {
  thread_local const Compressor compressor(libdeflate_alloc_compressor(COMPRESSION_LEVEL),
                                           &libdeflate_free_compressor);
  return compressor.get();
}

}  // namespace

namespace libdeflate_backend {

FormatStatus deflate_zlib_append(ByteView data, Bytes& out) {
  if (data.empty()) {
    out.insert(out.end(), std::begin(EMPTY_STREAM), std::end(EMPTY_STREAM));
    return {};
  }
  libdeflate_compressor* compressor = level_six_compressor();
  if (compressor == nullptr) return FormatError{FormatErrorKind::OutOfMemory};
  // Capacity for the worst case where it can be had. Where it cannot, the
  // stream is tried in the capacity it most likely needs: the bound costs
  // address space only, yet address space can be what runs out.
  const std::size_t start = out.size();
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor, data.size());
  std::size_t capacity = bound;
  if (!out.try_resize(start + capacity)) {
    capacity = std::min(bound, data.size() / LIKELY_RATIO + LIKELY_OVERHEAD);
    if (!out.try_resize(start + capacity)) return FormatError{FormatErrorKind::OutOfMemory};
  }
  const std::size_t written = libdeflate_zlib_compress(
      compressor, data.data(), data.size(), out.data() + start, capacity);
  if (written == 0) {
    out.resize(start);
    if (capacity < bound) return FormatError{FormatErrorKind::OutOfMemory};
    return FormatError{FormatErrorKind::CompressionFailed, "the stream outgrew its bound"};
  }
  out.resize(start + written);
  return {};
}

}  // namespace libdeflate_backend
