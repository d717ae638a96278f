// The codec on zlib's streaming interface: the decoder of every build and
// the encoder of the zlib-only build.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <span>

#include "zlib_codec.h"
#include "zlib_codec_backends.h"

namespace {

/// A 32 KiB window, with the zlib wrapper around the DEFLATE data.
constexpr int WINDOW_BITS = 15;
/// zlib's default memory use for the compressor.
constexpr int MEMORY_LEVEL = 8;

/// The least capacity added when the output buffer is full.
constexpr std::size_t MIN_GROWTH = std::size_t{4} * 1024;

/// zlib counts in `uInt`; larger buffers are handed over a piece at a time.
constexpr std::size_t MAX_CHUNK = std::numeric_limits<uInt>::max();

/// How much of `remaining` bytes zlib can be handed in one call.
uInt chunk_size(std::size_t remaining) {
  return static_cast<uInt>(std::min(remaining, MAX_CHUNK));
}

/// The most capacity decoding starts in, whatever the size hint says, so
/// that a false one costs little; data that expands further grows its
/// capacity by doubling.
constexpr std::uint64_t TRUSTED_HINT = std::uint64_t{16} << 20;

/// Capacity reserved per encoded byte when no size hint is given: creature
/// payloads decode to about five times their stream, so that most take one
/// doubling at most.
constexpr std::uint64_t UNHINTED_EXPANSION = 4;

constexpr FormatError CORRUPT_STREAM{FormatErrorKind::CorruptStream};
constexpr FormatError TOO_LARGE_STREAM{FormatErrorKind::DecodedTooLarge};

/// How many bytes decoding may produce for `max_size`: one byte past the cap
/// tells a stream that ends exactly there from one that goes on.
std::uint64_t output_limit(std::uint64_t max_size) {
  return std::min<std::uint64_t>(max_size, std::numeric_limits<std::size_t>::max() - 1) + 1;
}

/// Capacity to reserve before decoding `encoded_size` bytes with `size_hint`
/// (0 for none), never more than `limit`.
std::uint64_t initial_capacity(std::uint64_t encoded_size, std::uint64_t size_hint,
                               std::uint64_t limit) {
  const std::uint64_t capacity =
      size_hint != 0 ? size_hint : encoded_size * UNHINTED_EXPANSION;
  return std::min({capacity, TRUSTED_HINT, limit});
}

/// The capacity after `size` bytes: twice as much, and at least MIN_GROWTH
/// more, so that growing to any size takes few copies.
std::uint64_t doubled(std::size_t size) {
  return std::uint64_t{size} + std::max(size, MIN_GROWTH);
}

/// Hands zlib the next chunks of `input` from byte `consumed` and of `output`
/// from byte `written`.
void offer(z_stream& stream, ByteView input, std::size_t consumed,
           std::span<std::uint8_t> output, std::size_t written) {
  // zlib's API takes a non-const pointer but never writes through next_in.
  stream.next_in = const_cast<Bytef*>(input.data() + consumed);
  stream.avail_in = chunk_size(input.size() - consumed);
  stream.next_out = output.data() + written;
  stream.avail_out = chunk_size(output.size() - written);
}

/// What one stretch of inflating did.
struct Stretch {
  /// Z_STREAM_END when the stream is complete, Z_OK when the output is full,
  /// otherwise zlib's error code.
  int zlib_code;
  /// Bytes written into the output.
  std::size_t written;
};

/// Inflates `stream`, reading `input` from byte `consumed` on and moving
/// `consumed` along, into `output` until the stream ends, fails or fills it.
Stretch inflate_into(z_stream& stream, ByteView input, std::size_t& consumed,
                     std::span<std::uint8_t> output) {
  std::size_t written = 0;
  for (;;) {
    if (written == output.size()) return {Z_OK, written};
    offer(stream, input, consumed, output, written);
    const uInt offered_in = stream.avail_in;
    const uInt offered_out = stream.avail_out;
    const int zlib_code = inflate(&stream, Z_NO_FLUSH);
    consumed += offered_in - stream.avail_in;
    written += offered_out - stream.avail_out;
    if (zlib_code == Z_OK) continue;
    // No progress is only final once every chunk of input has been offered.
    if (zlib_code == Z_BUF_ERROR && consumed < input.size()) continue;
    return {zlib_code, written};
  }
}

/// zlib's memory, from the codec's allocator.
voidpf zlib_allocate(voidpf /*opaque*/, uInt items, uInt size) {
  if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size) return Z_NULL;
  return codec_allocate(std::size_t{items} * size);
}

void zlib_free(voidpf /*opaque*/, voidpf place) { codec_free(place); }

/// A stream that takes its memory from zlib_allocate.
z_stream new_stream() {
  z_stream stream{};
  stream.zalloc = zlib_allocate;
  stream.zfree = zlib_free;
  return stream;
}

/// Deflates all of `input` into `out` from its byte `produced` on, a chunk
/// at a time, growing `out` should the capacity it was given run out. Leaves
/// `out` at the end of the stream and returns zlib's code for the last step,
/// Z_STREAM_END when the stream is complete.
int deflate_into(z_stream& stream, ByteView input, Bytes& out, std::size_t produced) {
  std::size_t consumed = 0;
  int zlib_code = Z_OK;
  while (zlib_code == Z_OK) {
    if (produced == out.size()) out.resize(static_cast<std::size_t>(doubled(produced)));
    offer(stream, input, consumed, out, produced);
    const uInt offered_in = stream.avail_in;
    const uInt offered_out = stream.avail_out;
    const bool all_offered = offered_in == input.size() - consumed;
    zlib_code = deflate(&stream, all_offered ? Z_FINISH : Z_NO_FLUSH);
    consumed += offered_in - stream.avail_in;
    produced += offered_out - stream.avail_out;
    if (zlib_code == Z_BUF_ERROR && consumed < input.size()) zlib_code = Z_OK;
  }
  out.resize(produced);
  return zlib_code;
}

/// The calling thread's decoder, or null: set up once and reset for every
/// stream, since setting one up costs more than decoding a small block. A
/// plain pointer, freed by release_thread_decoder: a thread_local object's
/// destructor runs after its storage is freed on Windows with the mingw-w64
/// runtime of Debian 12.
thread_local z_stream* thread_decoder = nullptr;

/// The calling thread's decoder, ready for a stream. Nothing but its tables
/// and window carries over from one stream to the next. Throws
/// std::bad_alloc when it cannot be set up; the next call tries again.
z_stream& thread_inflater() {
  if (thread_decoder == nullptr) {
    auto* made = new z_stream(new_stream());
    // The zlib wrapper with a window of up to 32 KiB: zlib checks the header
    // and the Adler-32 value itself. Only memory can be lacking to set it up
    // or reset it.
    if (inflateInit(made) != Z_OK) {
      delete made;
      throw std::bad_alloc();
    }
    thread_decoder = made;
  }
  if (inflateReset(thread_decoder) != Z_OK) throw std::bad_alloc();
  return *thread_decoder;
}

}  // namespace

namespace zlib_backend {

Expected<Bytes, FormatError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  z_stream& stream = thread_inflater();
  const std::uint64_t limit = output_limit(max_size);
  Bytes out(static_cast<std::size_t>(initial_capacity(encoded.size(), size_hint, limit)));
  std::size_t consumed = 0;
  Stretch stretch = inflate_into(stream, encoded, consumed, out);
  std::size_t produced = stretch.written;
  // Full output grows by doubling up to one byte past the cap: a bomb stops
  // there, having decoded no more than that.
  while (stretch.zlib_code == Z_OK && produced < limit) {
    out.resize(static_cast<std::size_t>(std::min(doubled(produced), limit)));
    stretch = inflate_into(stream, encoded, consumed, std::span(out).subspan(produced));
    produced += stretch.written;
  }
  if (stretch.zlib_code == Z_MEM_ERROR) throw std::bad_alloc();
  if (produced > max_size) return TOO_LARGE_STREAM;
  // Z_NEED_DICT too: this decoder never has a preset dictionary.
  if (stretch.zlib_code != Z_STREAM_END) return CORRUPT_STREAM;
  out.resize(produced);
  // The decoded data is held until its block is written; the unused
  // capacity need not be, where it outweighs the data.
  if (out.capacity() - produced > produced) out.shrink_to_fit();
  return out;
}

void release_thread_decoder() {
  if (thread_decoder == nullptr) return;
  inflateEnd(thread_decoder);
  delete thread_decoder;
  thread_decoder = nullptr;
}

FormatStatus deflate_zlib_append(ByteView data, Bytes& out) {
  z_stream stream = new_stream();
  const int started = deflateInit2(&stream, COMPRESSION_LEVEL, Z_DEFLATED,
                                   WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
  if (started == Z_MEM_ERROR) throw std::bad_alloc();
  if (started != Z_OK) return FormatError{FormatErrorKind::CompressorSetup};

  // Capacity for the worst case, so that deflate_into grows it only for data
  // past what zlib can count in one uInt. The stream is ended whatever
  // happens, running out of memory included.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> ended(&stream, deflateEnd);
  const std::size_t start = out.size();
  const auto bound = static_cast<std::size_t>(
      deflateBound(&stream, static_cast<uLong>(chunk_size(data.size()))));
  out.resize(start + bound);
  const int zlib_code = deflate_into(stream, data, out, start);
  // zlib's messages are static texts.
  const std::string_view failure = stream.msg != nullptr ? stream.msg : "unknown error";
  if (zlib_code != Z_STREAM_END) out.resize(start);
  if (zlib_code == Z_MEM_ERROR) throw std::bad_alloc();
  if (zlib_code != Z_STREAM_END) return FormatError{FormatErrorKind::CompressionFailed, failure};
  return {};
}

}  // namespace zlib_backend
