#include "parsers/zlib_codec.h"

#include <algorithm>
#include <limits>
#include <string>

#include "parsers/zlib_codec_backends.h"

#if PRAY_RESURRECT_USE_LIBDEFLATE
namespace selected_encoder = libdeflate_backend;
#else
namespace selected_encoder = zlib_backend;
#endif

namespace {

/// A size hint is trusted up to this many decoded bytes per encoded byte,
/// beyond what real block data reaches, so that a false hint costs little;
/// data that does expand further is counted and given its room once.
constexpr std::uint64_t TRUSTED_EXPANSION = 32;

/// Room reserved per encoded byte when no size hint is given: creature
/// payloads decode to about five times their stream, and reserved room
/// costs memory only where output reaches it.
constexpr std::uint64_t UNHINTED_EXPANSION = 8;

}  // namespace

std::uint64_t output_limit(std::uint64_t max_size) {
  return std::min<std::uint64_t>(max_size,
                                 std::numeric_limits<std::size_t>::max() - 1) +
         1;
}

std::size_t initial_room(std::uint64_t encoded_size, std::uint64_t size_hint,
                         std::uint64_t limit) {
  const std::uint64_t room =
      size_hint != 0 ? std::min(size_hint, encoded_size * TRUSTED_EXPANSION)
                     : encoded_size * UNHINTED_EXPANSION;
  return static_cast<std::size_t>(std::min(room, limit));
}

void trim_spare_room(Bytes& decoded) {
  if (decoded.capacity() - decoded.size() > decoded.size()) {
    decoded.shrink_to_fit();
  }
}

Expected<Bytes, DecodeError> inflate_all(ByteView encoded,
                                         std::uint64_t size_hint,
                                         std::uint64_t max_size) {
  return zlib_backend::inflate_all(encoded, size_hint, max_size);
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
  Bytes out;
  Status written = deflate_zlib_append(data, out);
  if (!written.has_value()) return written.error();
  return out;
}

Status deflate_zlib_append(ByteView data, Bytes& out) {
  return selected_encoder::deflate_zlib_append(data, out);
}
