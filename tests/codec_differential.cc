// Both encoders over the same data, checked against each other.
#include "codec_differential.h"

#include <algorithm>

#include "parsers/zlib_codec.h"
#include "parsers/zlib_codec_backends.h"

namespace {

/// The first bytes of every stream written at level 6 with a 32 KiB window.
constexpr std::uint8_t STREAM_HEADER[] = {0x78, 0x9C};

/// An encoder, under a name for the reports.
struct Encoder {
  /// The encoder's name.
  const char* name;
  /// Its deflate_zlib_append.
  FormatStatus (*deflate_zlib_append)(ByteView, Bytes&);
};

/// Both encoders.
constexpr Encoder ENCODERS[] = {
    {"zlib", zlib_backend::deflate_zlib_append},
    {"libdeflate", libdeflate_backend::deflate_zlib_append},
};

}  // namespace

std::optional<std::string> encoding_difference(ByteView data) {
  for (const Encoder& encoder : ENCODERS) {
    Bytes stream;
    if (!encoder.deflate_zlib_append(data, stream).has_value()) {
      return std::string(encoder.name) + " failed to encode";
    }
    if (stream.size() < sizeof STREAM_HEADER || stream[0] != STREAM_HEADER[0] ||
        stream[1] != STREAM_HEADER[1]) {
      return std::string(encoder.name) + " wrote a stream without the level 6 header";
    }
    const Expected<Bytes, FormatError> decoded = inflate_all(stream, data.size());
    if (!decoded.has_value() || !std::equal(decoded.value().begin(), decoded.value().end(),
                                            data.begin(), data.end())) {
      return std::string(encoder.name) + "'s stream does not decode back to the data";
    }
  }
  return std::nullopt;
}
