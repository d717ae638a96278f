// Reading and writing the PRAY container.
#include "pray_file.h"

#include <algorithm>
#include <limits>

#include "zlib_codec.h"

namespace {

/// The largest length a 32-bit size field can describe.
constexpr std::uint64_t MAX_SIZE_FIELD = std::numeric_limits<std::uint32_t>::max();

/// The block that `rest`, the input from the first block that does not fit
/// to its end, begins.
CutShortBlock describe_cut_short(ByteView rest, const PrayScan& scan) {
  CutShortBlock block;
  // The scan holds only whole blocks here, so after two of them the cut one is number 3.
  block.place = scan.blocks.size() + 1;
  const ByteView type = rest.first(std::min(rest.size(), BLOCK_TYPE_SIZE));
  std::copy(type.begin(), type.end(), block.block_type.begin());
  if (rest.size() > BLOCK_TYPE_SIZE) {
    const ByteView name = rest.subspan(BLOCK_TYPE_SIZE).first(
        std::min(rest.size() - BLOCK_TYPE_SIZE, BLOCK_NAME_SIZE));
    std::copy(name.begin(), name.end(), block.name.begin());
  }
  // The stored size is readable from 136 bytes on. With 200 bytes left and a stored size of 100,
  // 144 + 100 - 200 leaves 44 missing. The 64-bit sum cannot wrap, and it exceeds the rest because
  // the caller passes only a block that does not fit.
  if (rest.size() >= STORED_SIZE_OFFSET + sizeof(std::uint32_t)) {
    block.missing = std::uint64_t{BLOCK_HEADER_SIZE} + read_u32_le(rest, STORED_SIZE_OFFSET) - rest.size();
  } else {
    block.missing = BLOCK_HEADER_SIZE - rest.size();
  }
  return block;
}

}  // namespace

Expected<PrayScan, FormatError> scan_pray_file(ByteView input) {
  if (input.size() < PRAY_MAGIC.size() ||
      !std::equal(PRAY_MAGIC.begin(), PRAY_MAGIC.end(), input.begin())) {
    return FormatError{FormatErrorKind::Tag};
  }

  PrayScan scan;
  std::size_t position = PRAY_MAGIC.size();
  // The position never passes the end of the input, so this subtraction cannot wrap.
  while (input.size() - position >= BLOCK_HEADER_SIZE) {
    const ByteView header = input.subspan(position, BLOCK_HEADER_SIZE);
    const std::uint32_t stored_size = read_u32_le(header, STORED_SIZE_OFFSET);
    const std::size_t data_start = position + BLOCK_HEADER_SIZE;
    // Comparing with what remains avoids a sum that could overflow. Leaving here keeps the
    // position at the block's header, which is where the rest starts.
    if (input.size() - data_start < stored_size) break;
    // Both views point into the input, which has to outlive the scan.
    scan.blocks.push_back({header, input.subspan(data_start, stored_size)});
    position = data_start + stored_size;
  }
  scan.rest_start = position;
  // Runs after the loop because the block's place is taken from the number of whole blocks. An
  // input that ends exactly on a block leaves this unset.
  if (position < input.size()) scan.cut_short = describe_cut_short(input.subspan(position), scan);
  return scan;
}

Expected<PrayBlock, FormatError> decode_pray_block(const StoredBlock& stored,
                                                   std::uint64_t max_size) {
  PrayBlock block;
  std::copy_n(stored.header.begin(), BLOCK_TYPE_SIZE, block.block_type.begin());
  std::copy_n(stored.header.begin() + BLOCK_TYPE_SIZE, BLOCK_NAME_SIZE, block.name.begin());
  if (stored.compressed()) {
    Expected<Bytes, FormatError> decoded = inflate_all(stored.stored, stored.data_size(), max_size);
    if (!decoded.has_value()) return decoded.error();
    block.data = std::move(decoded.value());
  } else {
    // Data stored plain is held to the same limit as inflated data, before it is copied.
    if (stored.stored.size() > max_size) return FormatError{FormatErrorKind::DecodedTooLarge};
    block.data.assign(stored.stored.begin(), stored.stored.end());
  }
  return block;
}

Expected<Bytes, FormatError> write_pray_block(const PrayBlock& block) {
  if (block.data.size() > MAX_SIZE_FIELD) return FormatError{FormatErrorKind::DataTooLarge};
  // The stream goes straight in behind the header; its length is filled in
  // once it is known.
  Bytes out(BLOCK_HEADER_SIZE);
  // The buffer starts unset, so the writes below have to cover the whole header: type at 0, name
  // at 4, stored size at 132, data size at 136 and flags at 140, four bytes each but for the 128
  // of the name.
  std::copy(block.block_type.begin(), block.block_type.end(), out.begin());
  std::copy(block.name.begin(), block.name.end(), out.begin() + BLOCK_TYPE_SIZE);
  write_u32_le(out, DATA_SIZE_OFFSET, static_cast<std::uint32_t>(block.data.size()));
  write_u32_le(out, FLAGS_OFFSET, FLAG_COMPRESSED);
  if (FormatStatus written = deflate_zlib_append(block.data, out); !written.has_value()) {
    return written.error();
  }
  const std::size_t compressed_size = out.size() - BLOCK_HEADER_SIZE;
  // Data that passed the first check can still fail here, since incompressible input makes a
  // stream slightly longer than itself.
  if (compressed_size > MAX_SIZE_FIELD) return FormatError{FormatErrorKind::StreamTooLarge};
  write_u32_le(out, STORED_SIZE_OFFSET, static_cast<std::uint32_t>(compressed_size));
  return out;
}
