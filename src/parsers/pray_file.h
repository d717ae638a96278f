// The PRAY container: reading a whole file into its blocks, and writing one
// block back, always compressed.
#ifndef PRAY_RESURRECT_PARSERS_PRAY_FILE_H_
#define PRAY_RESURRECT_PARSERS_PRAY_FILE_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bytes.h"
#include "expected.h"
#include "format_error.h"
#include "zlib_codec.h"

/// The four bytes every PRAY file begins with.
inline constexpr std::array<std::uint8_t, 4> PRAY_MAGIC = {'P', 'R', 'A', 'Y'};

/// The block header in front of every block's stored data: type, name,
/// stored size, data size and flags.
inline constexpr std::size_t BLOCK_HEADER_SIZE = 144;
inline constexpr std::size_t BLOCK_TYPE_SIZE = 4;
inline constexpr std::size_t BLOCK_NAME_SIZE = 128;
inline constexpr std::size_t STORED_SIZE_OFFSET = 132;
/// The decoded size, only a hint for the capacity to reserve.
inline constexpr std::size_t DATA_SIZE_OFFSET = 136;
inline constexpr std::size_t FLAGS_OFFSET = 140;
/// The flag bit that marks stored data as a zlib stream.
inline constexpr std::uint32_t FLAG_COMPRESSED = 1;

/// The blocks that hold a creature archive.
inline constexpr std::array<std::uint8_t, BLOCK_TYPE_SIZE> CREATURE_BLOCK_TYPE = {'C', 'R', 'E',
                                                                                 'A'};

/// One block of a PRAY file, with its data decoded. Type and name are kept
/// exactly as read, NUL bytes and all.
struct PrayBlock {
  std::array<std::uint8_t, BLOCK_TYPE_SIZE> block_type{};
  std::array<std::uint8_t, BLOCK_NAME_SIZE> name{};
  Bytes data;
};

/// One block as the file stores it: views of its header and of its stored
/// data, which stay in the input.
struct StoredBlock {
  /// BLOCK_HEADER_SIZE bytes.
  ByteView header;
  ByteView stored;

  bool has_type(const std::array<std::uint8_t, BLOCK_TYPE_SIZE>& type) const {
    return std::equal(type.begin(), type.end(), header.begin());
  }
  /// The data size field, a hint for decoding only.
  std::uint32_t data_size() const { return read_u32_le(header, DATA_SIZE_OFFSET); }
  bool compressed() const { return (read_u32_le(header, FLAGS_OFFSET) & FLAG_COMPRESSED) != 0; }
};

/// The block that a file ends inside: its header, or its stored data, runs
/// past the end of the file.
struct CutShortBlock {
  /// Its place in the file, counted from 1.
  std::size_t place = 0;
  /// As far as the file holds them; the rest are zeros.
  std::array<std::uint8_t, BLOCK_TYPE_SIZE> block_type{};
  std::array<std::uint8_t, BLOCK_NAME_SIZE> name{};
  /// The least the file lacks: what the block lacks to be whole, or where
  /// its header ends before its stored size, what the header lacks. Never
  /// the exact count: nothing but the end of a file ends its blocks, so
  /// more may have followed this one.
  std::uint64_t missing = 0;
};

/// The blocks of a PRAY file as stored, and where reading stopped.
struct PrayScan {
  std::vector<StoredBlock> blocks;
  /// Where reading stopped: the end of the input, or the start of the block
  /// that does not fit in it.
  std::size_t rest_start = 0;
  /// That block, where there is one.
  std::optional<CutShortBlock> cut_short;
};

/// Finds the blocks of a whole PRAY file held in memory without decoding
/// any, and the block it ends inside, if any. Fails as Tag when the magic
/// is wrong.
Expected<PrayScan, FormatError> scan_pray_file(ByteView input);

/// Decodes the stored data of one block found by scan_pray_file; fails as
/// DecodedTooLarge past `max_size` bytes.
Expected<PrayBlock, FormatError> decode_pray_block(const StoredBlock& stored,
                                                   std::uint64_t max_size = MAX_DECODED_SIZE);

/// Serialises one block, its data always compressed, without the magic.
Expected<Bytes, FormatError> write_pray_block(const PrayBlock& block);

#endif  // PRAY_RESURRECT_PARSERS_PRAY_FILE_H_
