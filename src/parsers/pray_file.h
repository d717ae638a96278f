#ifndef PRAY_RESURRECT_PARSERS_PRAY_FILE_H_
#define PRAY_RESURRECT_PARSERS_PRAY_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/run_outcome.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/parse_failure.h"

/// The four bytes every PRAY file begins with.
inline constexpr std::array<std::uint8_t, 4> PRAY_MAGIC = {'P', 'R', 'A', 'Y'};

/// Size of the fixed header in front of every block's stored data.
inline constexpr std::size_t BLOCK_HEADER_SIZE = 144;
/// Size of the block type field.
inline constexpr std::size_t BLOCK_TYPE_SIZE = 4;
/// Size of the block name field.
inline constexpr std::size_t BLOCK_NAME_SIZE = 128;
/// Offset of the stored size within a block header.
inline constexpr std::size_t STORED_SIZE_OFFSET = 132;
/// Offset of the decoded data size within a block header.
inline constexpr std::size_t DATA_SIZE_OFFSET = 136;
/// Offset of the flags within a block header.
inline constexpr std::size_t FLAGS_OFFSET = 140;
/// The flag bit that marks stored data as a zlib stream.
inline constexpr std::uint32_t FLAG_COMPRESSED = 1;

/// One block of a PRAY file, with its data decoded.
struct PrayBlock {
  /// The type, exactly as read (for example "CREA").
  std::array<std::uint8_t, BLOCK_TYPE_SIZE> block_type{};
  /// The name, exactly as read, NUL bytes and all.
  std::array<std::uint8_t, BLOCK_NAME_SIZE> name{};
  /// The decoded data.
  Bytes data;
};

/// The blocks of a PRAY file in file order.
using PrayFile = std::vector<PrayBlock>;

/// What parse_pray_file read, and where it stopped.
struct PrayParse {
  /// Every block that fitted in the input.
  PrayFile file;
  /// Where reading stopped: the input from here to its end is the unread
  /// rest, which begins with the first block that did not fit.
  std::size_t rest_start = 0;
};

/// Reads a whole PRAY file held in memory. A compressed block that cannot
/// be decoded ends the process with the fatal stop.
Expected<PrayParse, ParseFailure> parse_pray_file(ByteView input);

/// Serialises one block, its data always compressed, without the magic.
Expected<Bytes, RunError> write_pray_block(const PrayBlock& block);

#endif  // PRAY_RESURRECT_PARSERS_PRAY_FILE_H_
