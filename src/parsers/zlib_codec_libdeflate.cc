// The codec on libdeflate, which decodes and encodes whole buffers in one
// call each: faster than zlib, but it has to be given all the room the
// output needs before it starts.
#include <libdeflate.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "parsers/zlib_codec_backends.h"

namespace {

/// The least room a decoding try starts with.
constexpr std::size_t MIN_ROOM = 4 * 1024;

/// The stream of no bytes: the header, one fixed-code block holding only its
/// end, and the Adler-32 value 1. libdeflate writes an empty stored block
/// instead, three bytes longer; this is the stream zlib writes.
constexpr std::uint8_t EMPTY_STREAM[] = {0x78, 0x9C, 0x03, 0x00,
                                         0x00, 0x00, 0x00, 0x01};

/// A decompressor that is freed when it goes out of scope.
using Decompressor =
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>;

/// A compressor that is freed when it goes out of scope.
using Compressor =
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;

/// The room for the next try after `room` was too little: twice as much, so
/// that all the tries together decode less than twice the data, and never
/// more than `limit`.
std::size_t doubled(std::size_t room, std::uint64_t limit) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(limit, 2 * std::uint64_t{room}));
}

}  // namespace

namespace libdeflate_backend {

Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  const Decompressor decompressor(libdeflate_alloc_decompressor(),
                                  &libdeflate_free_decompressor);
  if (decompressor == nullptr) out_of_memory_stop();

  const std::uint64_t limit = output_limit(max_size);
  std::size_t room = std::max(initial_room(encoded.size(), size_hint, limit),
                              static_cast<std::size_t>(std::min<std::uint64_t>(MIN_ROOM, limit)));
  for (;;) {
    // Each try decodes from the start into fresh room: libdeflate cannot go
    // on where a try stopped. The room is only written as output reaches it.
    Bytes out;
    out.resize(room);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor.get(), encoded.data(), encoded.size(), out.data(),
        out.size(), &consumed, &produced);
    if (result == LIBDEFLATE_SUCCESS) {
      if (produced > max_size) return TOO_LARGE_STREAM;
      out.resize(produced);
      trim_spare_room(out);
      return out;
    }
    if (result != LIBDEFLATE_INSUFFICIENT_SPACE) return CORRUPT_STREAM;
    if (room >= limit) return TOO_LARGE_STREAM;
    room = doubled(room, limit);
  }
}

Status deflate_zlib_append(ByteView data, Bytes& out) {
  if (data.empty()) {
    out.insert(out.end(), std::begin(EMPTY_STREAM), std::end(EMPTY_STREAM));
    return {};
  }
  const Compressor compressor(libdeflate_alloc_compressor(COMPRESSION_LEVEL),
                              &libdeflate_free_compressor);
  if (compressor == nullptr) out_of_memory_stop();

  const std::size_t start = out.size();
  const std::size_t bound =
      libdeflate_zlib_compress_bound(compressor.get(), data.size());
  out.resize(start + bound);
  const std::size_t written = libdeflate_zlib_compress(
      compressor.get(), data.data(), data.size(), out.data() + start, bound);
  if (written == 0) {
    out.resize(start);
    return RunError::from_io_text("compression failed: the stream outgrew its bound");
  }
  out.resize(start + written);
  return {};
}

}  // namespace libdeflate_backend
