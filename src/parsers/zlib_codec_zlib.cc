// The codec on zlib's streaming interface.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "parsers/zlib_codec_backends.h"

namespace {

/// A 32 KiB window, with the zlib wrapper around the DEFLATE data.
constexpr int WINDOW_BITS = 15;
/// zlib's default memory use for the compressor.
constexpr int MEMORY_LEVEL = 8;

/// The least room added when the output buffer is full.
constexpr std::size_t MIN_GROWTH = 4 * 1024;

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
/// the reservation when it is used up, but never past `limit` bytes. The
/// room is not written to, so it costs memory only as output reaches it.
/// Returns whether there is room.
bool ensure_room(Bytes& out, std::size_t used, std::size_t limit) {
  if (used < out.size()) return true;
  if (used >= limit) return false;
  if (used == out.capacity()) {
    out.reserve(std::min(limit, used + std::max(used, MIN_GROWTH)));
  }
  out.resize(out.capacity());
  return true;
}

/// Drives one zlib stream over all of `input` into `out` from its byte
/// `produced` on, a chunk at a time, growing `out` up to `limit` bytes as
/// needed. `step` runs inflate or deflate once; it is told whether the rest
/// of the input has been handed over. Leaves `out` at the end of the output
/// and returns the status of the last step, Z_STREAM_END when the stream is
/// complete, or OUTPUT_LIMIT_REACHED.
template <typename Step>
int run_stream(z_stream& stream, ByteView input, Bytes& out,
               std::size_t produced, std::size_t limit, Step step) {
  std::size_t consumed = 0;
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

namespace zlib_backend {

Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  z_stream stream{};
  const int started = inflateInit(&stream);
  if (started == Z_MEM_ERROR) out_of_memory_stop();
  // Otherwise only a zlib library that does not match its header fails here.
  if (started != Z_OK) return CORRUPT_STREAM;

  const std::uint64_t limit = output_limit(max_size);
  Bytes out;
  out.reserve(initial_room(encoded.size(), size_hint, limit));

  const int status = run_stream(
      stream, encoded, out, 0, static_cast<std::size_t>(limit),
      [&stream](bool) { return inflate(&stream, Z_NO_FLUSH); });
  inflateEnd(&stream);

  if (status == Z_MEM_ERROR) out_of_memory_stop();
  if (status == OUTPUT_LIMIT_REACHED || out.size() > max_size) {
    return TOO_LARGE_STREAM;
  }
  if (status != Z_STREAM_END) return CORRUPT_STREAM;
  trim_spare_room(out);
  return out;
}

Status deflate_zlib_append(ByteView data, Bytes& out) {
  z_stream stream{};
  const int started = deflateInit2(&stream, COMPRESSION_LEVEL, Z_DEFLATED,
                                   WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
  if (started == Z_MEM_ERROR) out_of_memory_stop();
  if (started != Z_OK) return RunError::from_io_text("compressor could not be set up");

  const std::size_t start = out.size();
  out.reserve(start + static_cast<std::size_t>(deflateBound(
                          &stream, static_cast<uLong>(chunk_size(data.size())))));
  const int status = run_stream(
      stream, data, out, start, std::numeric_limits<std::size_t>::max(),
      [&stream](bool all_offered) {
        return deflate(&stream, all_offered ? Z_FINISH : Z_NO_FLUSH);
      });
  std::string failure = stream.msg != nullptr ? stream.msg : "unknown error";
  deflateEnd(&stream);

  if (status == Z_MEM_ERROR) out_of_memory_stop();
  if (status != Z_STREAM_END) {
    out.resize(start);
    return RunError::from_io_text("compression failed: " + failure);
  }
  return {};
}

}  // namespace zlib_backend
