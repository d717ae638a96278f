// Reading and writing the PRAY container.
#include "parsers/pray_file.h"

#include <algorithm>
#include <limits>

#include "parsers/zlib_codec.h"

namespace {

/// The largest length a 32-bit size field can describe.
constexpr std::uint64_t MAX_SIZE_FIELD = std::numeric_limits<std::uint32_t>::max();

}  // namespace

Expected<PrayParse, ReadFailure> parse_pray_file(ByteView input) {
  if (input.size() < PRAY_MAGIC.size() ||
      !std::equal(PRAY_MAGIC.begin(), PRAY_MAGIC.end(), input.begin())) {
    return ReadFailure(ParseFailure{ParseFailureKind::Tag, Bytes(input.begin(), input.end())});
  }

  PrayFile file;
  std::size_t position = PRAY_MAGIC.size();
  while (input.size() - position >= BLOCK_HEADER_SIZE) {
    const ByteView header = input.subspan(position, BLOCK_HEADER_SIZE);
    const std::uint32_t stored_size = read_u32_le(header, STORED_SIZE_OFFSET);
    const std::uint32_t data_size = read_u32_le(header, DATA_SIZE_OFFSET);
    const std::uint32_t flags = read_u32_le(header, FLAGS_OFFSET);
    const std::size_t data_start = position + BLOCK_HEADER_SIZE;
    if (input.size() - data_start < stored_size) break;

    PrayBlock block;
    std::copy_n(header.begin(), BLOCK_TYPE_SIZE, block.block_type.begin());
    std::copy_n(header.begin() + BLOCK_TYPE_SIZE, BLOCK_NAME_SIZE,
                block.name.begin());
    const ByteView stored = input.subspan(data_start, stored_size);
    if ((flags & FLAG_COMPRESSED) != 0) {
      Expected<Bytes, DecodeError> decoded = inflate_all(stored, data_size);
      if (!decoded.has_value()) return ReadFailure(decoded.error());
      block.data = std::move(decoded.value());
    } else {
      block.data.assign(stored.begin(), stored.end());
    }
    file.push_back(std::move(block));
    position = data_start + stored_size;
  }
  return PrayParse{std::move(file), position};
}

Expected<Bytes, RunError> write_pray_block(const PrayBlock& block) {
  if (block.data.size() > MAX_SIZE_FIELD) {
    return RunError::from_message(
        "block data is too large for a 32-bit size field");
  }
  // The stream goes straight in behind the header; its length is filled in
  // once it is known.
  Bytes out;
  out.insert(out.end(), block.block_type.begin(), block.block_type.end());
  out.insert(out.end(), block.name.begin(), block.name.end());
  append_u32_le(out, 0);
  append_u32_le(out, static_cast<std::uint32_t>(block.data.size()));
  append_u32_le(out, FLAG_COMPRESSED);
  if (Status written = deflate_zlib_append(block.data, out); !written.has_value()) {
    return written.error();
  }
  const std::size_t compressed_size = out.size() - BLOCK_HEADER_SIZE;
  if (compressed_size > MAX_SIZE_FIELD) {
    return RunError::from_message(
        "compressed block is too large for a 32-bit size field");
  }
  write_u32_le(out, STORED_SIZE_OFFSET, static_cast<std::uint32_t>(compressed_size));
  return out;
}
