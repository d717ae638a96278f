// The codec on zlib's streaming interface: the decoder of every build and
// the encoder of the zlib-only build.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "parsers/zlib_codec.h"
#include "parsers/zlib_codec_backends.h"
#include "parsers/zlib_stream_check.h"

namespace {

/// A 32 KiB window, with the zlib wrapper around the DEFLATE data; negated,
/// the raw DEFLATE data alone.
constexpr int WINDOW_BITS = 15;
/// zlib's default memory use for the compressor.
constexpr int MEMORY_LEVEL = 8;

/// The least room added when the output buffer is full.
constexpr std::size_t MIN_GROWTH = std::size_t{4} * 1024;

/// zlib counts in `uInt`; larger buffers are handed over a piece at a time.
constexpr std::size_t MAX_CHUNK = std::numeric_limits<uInt>::max();

/// How much of `remaining` bytes zlib can be handed in one call.
uInt chunk_size(std::size_t remaining) {
  return static_cast<uInt>(std::min(remaining, MAX_CHUNK));
}

/// A size hint is trusted up to this many decoded bytes per encoded byte,
/// or up to TRUSTED_HINT bytes, whichever is more, so that a false hint
/// costs little; data that does expand further is counted and given its
/// room once.
constexpr std::uint64_t TRUSTED_EXPANSION = 32;
/// Blocks of repeating pixels expand past TRUSTED_EXPANSION; up to this size
/// their honest hint still decodes them in one pass.
constexpr std::uint64_t TRUSTED_HINT = std::uint64_t{16} << 20;

/// Room reserved per encoded byte when no size hint is given: creature
/// payloads decode to about five times their stream, and reserved room
/// costs memory only where output reaches it.
constexpr std::uint64_t UNHINTED_EXPANSION = 8;

constexpr DecodeError CORRUPT_STREAM{DecodeFailure::Corrupt, CORRUPT_STREAM_TEXT};
constexpr DecodeError TOO_LARGE_STREAM{DecodeFailure::TooLarge, TOO_LARGE_TEXT};
constexpr DecodeError OUT_OF_MEMORY{DecodeFailure::OutOfMemory, OUT_OF_MEMORY_MESSAGE};

/// How many bytes decoding may produce for `max_size`: one byte past the cap
/// tells a stream that ends exactly there from one that goes on.
std::uint64_t output_limit(std::uint64_t max_size) {
  return std::min<std::uint64_t>(max_size, std::numeric_limits<std::size_t>::max() - 1) + 1;
}

/// Room to reserve before decoding `encoded_size` bytes with `size_hint`
/// (0 for none), never more than `limit`: a hint is trusted only so far, so
/// that a false one costs little.
std::uint64_t initial_room(std::uint64_t encoded_size, std::uint64_t size_hint,
                           std::uint64_t limit) {
  const std::uint64_t room =
      size_hint != 0 ? std::min(size_hint, std::max(encoded_size * TRUSTED_EXPANSION, TRUSTED_HINT))
                     : encoded_size * UNHINTED_EXPANSION;
  return std::min(room, limit);
}

/// The scratch room the rest of a stream is counted through, and the least
/// room decoding starts in when the room a hint asks for cannot be had.
constexpr std::size_t COUNTING_ROOM = std::size_t{64} * 1024;

/// Gives back the unused room of decoded data, which is held for the rest of
/// the run, where it outweighs the data. A near fit is kept as it is, since
/// trimming it would copy the data for little gain, and so is room that
/// cannot be traded for an exact fit: it is address space, never touched.
void trim_spare_room(Bytes& decoded) {
  if (decoded.capacity() - decoded.size() <= decoded.size()) return;
  Bytes exact;
  if (!try_resize(exact, decoded.size())) return;
  std::copy(decoded.begin(), decoded.end(), exact.begin());
  decoded = std::move(exact);
}

/// Hands zlib the next chunks of `input` from byte `consumed` and of `room`
/// from byte `written`.
void offer(z_stream& stream, ByteView input, std::size_t consumed,
           std::span<std::uint8_t> room, std::size_t written) {
  // zlib's API takes a non-const pointer but never writes through next_in.
  stream.next_in = const_cast<Bytef*>(input.data() + consumed);
  stream.avail_in = chunk_size(input.size() - consumed);
  stream.next_out = room.data() + written;
  stream.avail_out = chunk_size(room.size() - written);
}

/// What one stretch of inflating did.
struct Stretch {
  /// Z_STREAM_END when the stream is complete, Z_OK when the room is full,
  /// otherwise zlib's error code.
  int zlib_code;
  /// Bytes written into the room.
  std::size_t written;
};

/// Inflates `stream`, reading `input` from byte `consumed` on and moving
/// `consumed` along, into `room` until the stream ends, fails or fills it.
Stretch inflate_into(z_stream& stream, ByteView input, std::size_t& consumed,
                     std::span<std::uint8_t> room) {
  std::size_t written = 0;
  for (;;) {
    if (written == room.size()) return {Z_OK, written};
    offer(stream, input, consumed, room, written);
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

/// Counts, without keeping them, the bytes the rest of `stream` decodes to,
/// on a copy so that `stream` itself stays where it is; fails as soon as
/// they pass `max_rest`.
Expected<std::uint64_t, DecodeError> count_rest(z_stream& stream, ByteView input,
                                                std::size_t consumed,
                                                std::uint64_t max_rest) {
  z_stream probe{};
  const int copied = inflateCopy(&probe, &stream);
  if (copied == Z_MEM_ERROR) return OUT_OF_MEMORY;
  if (copied != Z_OK) return CORRUPT_STREAM;
  Bytes scratch(COUNTING_ROOM);
  std::uint64_t counted = 0;
  Stretch stretch{Z_OK, 0};
  while (stretch.zlib_code == Z_OK && counted <= max_rest) {
    stretch = inflate_into(probe, input, consumed, scratch);
    counted += stretch.written;
  }
  inflateEnd(&probe);
  if (stretch.zlib_code == Z_MEM_ERROR) return OUT_OF_MEMORY;
  if (counted > max_rest) return TOO_LARGE_STREAM;
  if (stretch.zlib_code != Z_STREAM_END) return CORRUPT_STREAM;
  return counted;
}

/// Deflates all of `input` into `out` from its byte `produced` on, a chunk
/// at a time, growing `out` should the room it was given run out. Leaves
/// `out` at the end of the stream and returns zlib's code for the last step,
/// Z_STREAM_END when the stream is complete.
int deflate_into(z_stream& stream, ByteView input, Bytes& out, std::size_t produced) {
  std::size_t consumed = 0;
  int zlib_code = Z_OK;
  while (zlib_code == Z_OK) {
    if (produced == out.size()) out.resize(produced + std::max(produced, MIN_GROWTH));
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

}  // namespace

namespace zlib_backend {

Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  // zlib inflates the raw DEFLATE data; the wrapper around it is checked
  // here, the Adler-32 value by the faster checksum.
  if (!zlib_header_is_valid(encoded)) return CORRUPT_STREAM;
  z_stream stream{};
  const int started = inflateInit2(&stream, -WINDOW_BITS);
  if (started == Z_MEM_ERROR) return OUT_OF_MEMORY;
  // Otherwise only a zlib library that does not match its header fails here.
  if (started != Z_OK) return CORRUPT_STREAM;

  // One spare byte lets a stream whose size was known end in the first
  // stretch; the room is only written, and so only costs memory, as output
  // reaches it. Yet it costs address space, and on a system that does not
  // overcommit, memory: room that a hint asks for but that cannot be had is
  // no failure, since the data may need far less. Decoding then starts in
  // the scratch room's worth, and the rest is counted as below.
  const std::uint64_t limit = output_limit(max_size);
  const std::uint64_t room =
      std::min<std::uint64_t>(initial_room(encoded.size(), size_hint, limit) + 1, limit);
  const std::uint64_t modest_room = std::min<std::uint64_t>(room, COUNTING_ROOM);
  Bytes out;
  if (!try_resize(out, static_cast<std::size_t>(room)) &&
      !try_resize(out, static_cast<std::size_t>(modest_room))) {
    inflateEnd(&stream);
    return OUT_OF_MEMORY;
  }
  std::size_t consumed = ZLIB_HEADER_SIZE;
  Stretch stretch = inflate_into(stream, encoded, consumed, out);
  std::size_t produced = stretch.written;
  if (stretch.zlib_code == Z_OK) {
    // The room ran out. Rather than grow by copies, which a bomb would drive
    // to the cap, learn on a copy of the stream what the rest decodes to and
    // make room for exactly that, once.
    const Expected<std::uint64_t, DecodeError> rest =
        count_rest(stream, encoded, consumed, max_size - std::min<std::uint64_t>(produced, max_size));
    if (!rest.has_value()) {
      inflateEnd(&stream);
      return rest.error();
    }
    const std::uint64_t total = produced + rest.value() + 1;
    Bytes grown;
    if (!try_resize(grown, static_cast<std::size_t>(total))) {
      inflateEnd(&stream);
      return OUT_OF_MEMORY;
    }
    std::copy_n(out.begin(), produced, grown.begin());
    out = std::move(grown);
    stretch = inflate_into(stream, encoded, consumed, std::span(out).subspan(produced));
    produced += stretch.written;
  }
  inflateEnd(&stream);

  if (stretch.zlib_code == Z_MEM_ERROR) return OUT_OF_MEMORY;
  if (produced > max_size) return TOO_LARGE_STREAM;
  if (stretch.zlib_code != Z_STREAM_END) return CORRUPT_STREAM;
  out.resize(produced);
  if (!adler32_trailer_matches(out, encoded.subspan(consumed))) return CORRUPT_STREAM;
  trim_spare_room(out);
  return out;
}

Status deflate_zlib_append(ByteView data, Bytes& out) {
  z_stream stream{};
  const int started = deflateInit2(&stream, COMPRESSION_LEVEL, Z_DEFLATED,
                                   WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
  if (started == Z_MEM_ERROR) return RunError::out_of_memory();
  if (started != Z_OK) return RunError::from_compressor_failure("compressor could not be set up");

  // Room for the worst case where it can be had; otherwise deflate_into
  // grows what there is as the stream needs it.
  const std::size_t start = out.size();
  const auto bound = static_cast<std::size_t>(
      deflateBound(&stream, static_cast<uLong>(chunk_size(data.size()))));
  if (!try_resize(out, start + bound) && !try_resize(out, start + MIN_GROWTH)) {
    deflateEnd(&stream);
    return RunError::out_of_memory();
  }
  const int zlib_code = deflate_into(stream, data, out, start);
  std::string failure = stream.msg != nullptr ? stream.msg : "unknown error";
  deflateEnd(&stream);

  if (zlib_code != Z_STREAM_END) out.resize(start);
  if (zlib_code == Z_MEM_ERROR) return RunError::out_of_memory();
  if (zlib_code != Z_STREAM_END) {
    return RunError::from_compressor_failure("compression failed: " + failure);
  }
  return {};
}

}  // namespace zlib_backend
