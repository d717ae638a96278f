#include "parsers/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

namespace {

/// A size hint is trusted up to this many decoded bytes per encoded byte,
/// beyond what real block data reaches, so that a false hint costs little;
/// data that does expand further grows its buffer as it is decoded.
constexpr std::uint64_t TRUSTED_EXPANSION = 32;

/// Room reserved per encoded byte when no size hint is given.
constexpr std::uint64_t UNHINTED_EXPANSION = 4;

/// The compression level of every stream written.
constexpr int COMPRESSION_LEVEL = 6;
/// A 32 KiB window, with the zlib wrapper around the DEFLATE data.
constexpr int WINDOW_BITS = 15;
/// zlib's default memory use for the compressor.
constexpr int MEMORY_LEVEL = 8;

/// The least room added when the output buffer is full.
constexpr std::size_t MIN_GROWTH = std::size_t{4} * 1024;

/// The most room made ready ahead of zlib at a time: reserved room is only
/// touched, and so only costs memory, as output reaches it.
constexpr std::size_t MAX_FILL_STEP = std::size_t{1024} * 1024;

/// zlib counts in `uInt`; larger buffers are handed over a piece at a time.
constexpr std::size_t MAX_CHUNK = std::numeric_limits<uInt>::max();

/// How much of `remaining` bytes zlib can be handed in one call.
uInt chunk_size(std::size_t remaining) {
  return static_cast<uInt>(std::min(remaining, MAX_CHUNK));
}

/// The status run_stream returns when the output reached its limit; no zlib
/// call returns it.
constexpr int OUTPUT_LIMIT_REACHED = 100;

/// Makes sure `out` has unused room after its first `used` bytes, doubling
/// the reservation when it is used up and filling it a step at a time, but
/// never past `limit` bytes. Returns whether there is room.
bool ensure_room(Bytes& out, std::size_t used, std::size_t limit) {
  if (used < out.size()) return true;
  if (used >= limit) return false;
  if (used == out.capacity()) {
    out.reserve(std::min(limit, used + std::max(used, MIN_GROWTH)));
  }
  out.resize(std::min(out.capacity(),
                      used + std::clamp(used, MIN_GROWTH, MAX_FILL_STEP)));
  return true;
}

/// Drives one zlib stream over all of `input` into `out`, a chunk at a time,
/// growing `out` up to `limit` bytes as needed. `step` runs inflate or
/// deflate once; it is told whether the rest of the input has been handed
/// over. Returns the status of the last step, Z_STREAM_END when the stream
/// is complete, or OUTPUT_LIMIT_REACHED.
template <typename Step>
int run_stream(z_stream& stream, ByteView input, Bytes& out, std::size_t limit,
               Step step) {
  std::size_t consumed = 0;
  std::size_t produced = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (!ensure_room(out, produced, limit)) {
      status = OUTPUT_LIMIT_REACHED;
      break;
    }
    // zlib's API takes a non-const pointer but never writes through next_in.
    stream.next_in = const_cast<Bytef*>(input.data() + consumed);
    stream.avail_in = chunk_size(input.size() - consumed);
    stream.next_out = out.data() + produced;
    stream.avail_out = chunk_size(out.size() - produced);
    const uInt offered_in = stream.avail_in;
    const uInt offered_out = stream.avail_out;
    status = step(offered_in == input.size() - consumed);
    consumed += offered_in - stream.avail_in;
    produced += offered_out - stream.avail_out;
    // No progress is only final once every chunk of input has been offered.
    if (status == Z_BUF_ERROR && consumed < input.size()) status = Z_OK;
  }
  out.resize(produced);
  return status;
}

}  // namespace

Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  const DecodeError corrupt{DecodeFailure::Corrupt, CORRUPT_STREAM_TEXT};
  z_stream stream{};
  const int started = inflateInit(&stream);
  if (started == Z_MEM_ERROR) out_of_memory_stop();
  // Otherwise only a zlib library that does not match its header fails here.
  if (started != Z_OK) return corrupt;

  // One byte of room past the cap tells a stream that ends exactly there
  // from one that goes on.
  const std::uint64_t limit =
      std::min<std::uint64_t>(max_size, std::numeric_limits<std::size_t>::max() - 1) + 1;
  const std::uint64_t encoded_size = encoded.size();
  const std::uint64_t room =
      size_hint != 0 ? std::min(size_hint, encoded_size * TRUSTED_EXPANSION)
                     : encoded_size * UNHINTED_EXPANSION;
  Bytes out;
  out.reserve(static_cast<std::size_t>(std::min(room, limit)));

  const int status = run_stream(
      stream, encoded, out, static_cast<std::size_t>(limit),
      [&stream](bool) { return inflate(&stream, Z_NO_FLUSH); });
  inflateEnd(&stream);

  if (status == Z_MEM_ERROR) out_of_memory_stop();
  if (status == OUTPUT_LIMIT_REACHED || out.size() > max_size) {
    return DecodeError{DecodeFailure::TooLarge, TOO_LARGE_TEXT};
  }
  if (status != Z_STREAM_END) return corrupt;
  // Decoded data is held for the rest of the run: give back unused room.
  out.shrink_to_fit();
  return out;
}

Bytes inflate_or_stop(ByteView encoded, std::uint64_t size_hint) {
  Expected<Bytes, DecodeError> decoded = inflate_all(encoded, size_hint);
  if (!decoded.has_value()) {
    if (decoded.error().kind == DecodeFailure::TooLarge) {
      limit_stop(decoded.error().text);
    }
    fatal_stop(std::string(UNDECODABLE_MESSAGE) + ": " +
               std::string(decoded.error().text));
  }
  return std::move(decoded.value());
}

Expected<Bytes, RunError> deflate_zlib(ByteView data) {
  z_stream stream{};
  const int started = deflateInit2(&stream, COMPRESSION_LEVEL, Z_DEFLATED,
                                   WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
  if (started == Z_MEM_ERROR) out_of_memory_stop();
  if (started != Z_OK) return RunError::from_io_text("compressor could not be set up");

  Bytes out;
  out.reserve(static_cast<std::size_t>(
      deflateBound(&stream, static_cast<uLong>(chunk_size(data.size())))));
  const int status = run_stream(
      stream, data, out, std::numeric_limits<std::size_t>::max(),
      [&stream](bool all_offered) {
        return deflate(&stream, all_offered ? Z_FINISH : Z_NO_FLUSH);
      });
  std::string failure = stream.msg != nullptr ? stream.msg : "unknown error";
  deflateEnd(&stream);

  if (status == Z_MEM_ERROR) out_of_memory_stop();
  if (status != Z_STREAM_END) {
    return RunError::from_io_text("compression failed: " + failure);
  }
  return out;
}
