// The zlib wrapper's checks, and the Adler-32 value from the fastest
// checksum in the build.
#include "parsers/zlib_stream_check.h"

#if PRAY_RESURRECT_USE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>

#include <algorithm>
#include <limits>
#endif

namespace {

/// The compression method in the low four bits of the first byte: DEFLATE.
constexpr std::uint8_t DEFLATE_METHOD = 8;
constexpr std::uint8_t METHOD_MASK = 0x0F;
/// The high four bits of the first byte: the base-2 logarithm of the window
/// size, less 8.
constexpr int WINDOW_INFO_SHIFT = 4;
/// The largest window information: a 32 KiB window.
constexpr std::uint8_t MAX_WINDOW_INFO = 7;
/// The bit of the second byte that asks for a preset dictionary.
constexpr std::uint8_t PRESET_DICTIONARY_FLAG = 0x20;
/// The two header bytes, read as a big-endian number, are a multiple of it.
constexpr unsigned HEADER_CHECK_DIVISOR = 31;

}  // namespace

bool zlib_header_is_valid(ByteView encoded) {
  if (encoded.size() < ZLIB_HEADER_SIZE) return false;
  const std::uint8_t method_and_window = encoded[0];
  const std::uint8_t flags = encoded[1];
  return ((unsigned{method_and_window} << 8) | flags) % HEADER_CHECK_DIVISOR == 0 &&
         (method_and_window & METHOD_MASK) == DEFLATE_METHOD &&
         (method_and_window >> WINDOW_INFO_SHIFT) <= MAX_WINDOW_INFO &&
         (flags & PRESET_DICTIONARY_FLAG) == 0;
}

std::uint32_t adler32_of(ByteView data) {
#if PRAY_RESURRECT_USE_LIBDEFLATE
  return libdeflate_adler32(1, data.data(), data.size());
#else
  // zlib counts in uInt; larger data is summed a piece at a time.
  constexpr std::size_t MAX_PIECE = std::numeric_limits<uInt>::max();
  uLong value = adler32(0, nullptr, 0);
  for (std::size_t done = 0; done < data.size();) {
    const std::size_t piece = std::min(data.size() - done, MAX_PIECE);
    value = adler32(value, data.data() + done, static_cast<uInt>(piece));
    done += piece;
  }
  return static_cast<std::uint32_t>(value);
#endif
}

bool adler32_trailer_matches(ByteView decoded, ByteView after_data) {
  if (after_data.size() < ADLER32_SIZE) return false;
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < ADLER32_SIZE; ++i) stored = (stored << 8) | after_data[i];
  return stored == adler32_of(decoded);
}
