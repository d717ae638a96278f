// The decoder against zlib's own inflate.
#include "decoder_differential.h"

#include <zlib.h>

#include "parsers/zlib_codec.h"

namespace {

/// What zlib's inflate, wrapper and all, makes of `encoded`: the decoded
/// bytes, or nothing when it refuses the stream.
std::optional<Bytes> zlib_inflate(ByteView encoded) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  Bytes out(std::size_t{64} * 1024);
  stream.next_in = const_cast<Bytef*>(encoded.data());
  stream.avail_in = static_cast<uInt>(encoded.size());
  int zlib_code = Z_OK;
  while (zlib_code == Z_OK) {
    // Doubling only when full (64 KiB, then 128 KiB) leaves inflate room on each pass, so
    // Z_BUF_ERROR can only mean that the input ran out, which ends the loop for a cut stream.
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    // Set again on each pass because resizing may move the buffer.
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    zlib_code = inflate(&stream, Z_NO_FLUSH);
  }
  out.resize(stream.total_out);
  inflateEnd(&stream);
  // zlib reports Z_STREAM_END only once the Adler-32 value has matched; bytes after that stay
  // unread and do not count as a refusal.
  if (zlib_code != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> decoding_difference(ByteView encoded) {
  const std::optional<Bytes> reference = zlib_inflate(encoded);
  const Expected<Bytes, FormatError> decoded = inflate_all(encoded, 0);
  if (reference.has_value() != decoded.has_value()) {
    return reference ? "inflate_all refuses a stream that zlib accepts"
                     : "inflate_all accepts a stream that zlib refuses";
  }
  // Both sides accepted or both refused by now, so a decoded value means `reference` can be
  // dereferenced.
  if (decoded.has_value() && decoded.value() != *reference) {
    return "inflate_all decodes other bytes than zlib";
  }
  if (!decoded.has_value() && decoded.error().kind != FormatErrorKind::CorruptStream) {
    return "a refused stream is not reported as corrupt";
  }
  return std::nullopt;
}
