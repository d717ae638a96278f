// The zlib wrapper around DEFLATE data (RFC 1950), checked exactly as zlib's
// own inflate checks it: the two header bytes in front, the Adler-32 value
// of the decoded bytes behind.
#ifndef PRAY_RESURRECT_PARSERS_ZLIB_STREAM_CHECK_H_
#define PRAY_RESURRECT_PARSERS_ZLIB_STREAM_CHECK_H_

#include <cstddef>
#include <cstdint>

#include "parsers/bytes.h"

/// The header bytes in front of the DEFLATE data.
inline constexpr std::size_t ZLIB_HEADER_SIZE = 2;
/// The Adler-32 value behind it, most significant byte first.
inline constexpr std::size_t ADLER32_SIZE = 4;

/// Whether `encoded` begins with a header that zlib's inflate accepts with a
/// 32 KiB window: method 8, a window of at most 32 KiB, a check value that
/// makes the two bytes a multiple of 31, and no preset dictionary, which
/// this decoder never has.
bool zlib_header_is_valid(ByteView encoded);

/// The Adler-32 value of `data`: libdeflate's where the build has it, which
/// takes a quarter of zlib's time, otherwise zlib's.
std::uint32_t adler32_of(ByteView data);

/// Whether `after_data`, the bytes that follow the end of the DEFLATE data,
/// begins with the Adler-32 value of `decoded`.
bool adler32_trailer_matches(ByteView decoded, ByteView after_data);

#endif  // PRAY_RESURRECT_PARSERS_ZLIB_STREAM_CHECK_H_
