#include "codec_differential.h"

#include <algorithm>

#include "parsers/zlib_codec_backends.h"

namespace {

/// The first bytes of every stream written at level 6 with a 32 KiB window.
constexpr std::uint8_t STREAM_HEADER[] = {0x78, 0x9C};

/// A backend's two operations, under a name for the reports.
struct Backend {
  /// The backend's name.
  const char* name;
  /// Its inflate_all.
  Expected<Bytes, DecodeError> (*inflate_all)(ByteView, std::uint64_t, std::uint64_t);
  /// Its deflate_zlib_append.
  Status (*deflate_zlib_append)(ByteView, Bytes&);
};

/// Both backends.
constexpr Backend BACKENDS[] = {
    {"zlib", zlib_backend::inflate_all, zlib_backend::deflate_zlib_append},
    {"libdeflate", libdeflate_backend::inflate_all,
     libdeflate_backend::deflate_zlib_append},
};

/// A decoding result in words.
std::string describe(const Expected<Bytes, DecodeError>& result) {
  if (result.has_value()) return std::to_string(result.value().size()) + " bytes";
  return std::string(result.error().text);
}

}  // namespace

std::optional<std::string> decoding_difference(ByteView encoded,
                                               std::uint64_t size_hint,
                                               std::uint64_t max_size) {
  const auto& [first, second] = BACKENDS;
  const Expected<Bytes, DecodeError> a = first.inflate_all(encoded, size_hint, max_size);
  const Expected<Bytes, DecodeError> b = second.inflate_all(encoded, size_hint, max_size);
  const bool same =
      a.has_value() == b.has_value() &&
      (a.has_value() ? a.value() == b.value() : a.error().kind == b.error().kind);
  if (same) return std::nullopt;
  return std::string(first.name) + " gave " + describe(a) + ", " + second.name +
         " gave " + describe(b);
}

std::optional<std::string> encoding_difference(ByteView data) {
  for (const Backend& encoder : BACKENDS) {
    Bytes stream;
    if (!encoder.deflate_zlib_append(data, stream).has_value()) {
      return std::string(encoder.name) + " failed to encode";
    }
    if (stream.size() < sizeof STREAM_HEADER || stream[0] != STREAM_HEADER[0] ||
        stream[1] != STREAM_HEADER[1]) {
      return std::string(encoder.name) + " wrote a stream without the level 6 header";
    }
    for (const Backend& decoder : BACKENDS) {
      const Expected<Bytes, DecodeError> decoded =
          decoder.inflate_all(stream, data.size(), MAX_DECODED_SIZE);
      if (!decoded.has_value() ||
          !std::equal(decoded.value().begin(), decoded.value().end(), data.begin(),
                      data.end())) {
        return std::string(decoder.name) + " did not decode " + encoder.name +
               "'s stream back to the data: " + describe(decoded);
      }
    }
  }
  return std::nullopt;
}
