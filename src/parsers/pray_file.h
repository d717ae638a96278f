// The PRAY container: reading a whole file into its blocks, and writing one
// block back, always compressed.
#ifndef PRAY_RESURRECT_PARSERS_PRAY_FILE_H_
#define PRAY_RESURRECT_PARSERS_PRAY_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/run_error.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/parse_failure.h"

/// The four bytes every PRAY file begins with.
inline constexpr std::array<std::uint8_t, 4> PRAY_MAGIC = {'P', 'R', 'A', 'Y'};

/// The block header in front of every block's stored data: type, name,
/// stored size, data size and flags.
inline constexpr std::size_t BLOCK_HEADER_SIZE = 144;
inline constexpr std::size_t BLOCK_TYPE_SIZE = 4;
inline constexpr std::size_t BLOCK_NAME_SIZE = 128;
inline constexpr std::size_t STORED_SIZE_OFFSET = 132;
/// The decoded size, only a hint for the room to reserve.
inline constexpr std::size_t DATA_SIZE_OFFSET = 136;
inline constexpr std::size_t FLAGS_OFFSET = 140;
/// The flag bit that marks stored data as a zlib stream.
inline constexpr std::uint32_t FLAG_COMPRESSED = 1;

/// One block of a PRAY file, with its data decoded. Type and name are kept
/// exactly as read, NUL bytes and all.
struct PrayBlock {
  std::array<std::uint8_t, BLOCK_TYPE_SIZE> block_type{};
  std::array<std::uint8_t, BLOCK_NAME_SIZE> name{};
  Bytes data;
};

/// The blocks of a PRAY file in file order.
using PrayFile = std::vector<PrayBlock>;

/// What parse_pray_file read, and where it stopped.
struct PrayParse {
  PrayFile file;
  /// Where reading stopped: the input from here to its end is the unread
  /// rest, which begins with the first block that did not fit.
  std::size_t rest_start = 0;
};

/// Reads a whole PRAY file held in memory, every block that fits in it. Fails
/// with a Tag ParseFailure over the whole input when the magic is wrong, and
/// with the decoder's error at the first compressed block that cannot be
/// decoded.
Expected<PrayParse, ReadFailure> parse_pray_file(ByteView input);

/// Serialises one block, its data always compressed, without the magic.
Expected<Bytes, RunError> write_pray_block(const PrayBlock& block);

#endif  // PRAY_RESURRECT_PARSERS_PRAY_FILE_H_
