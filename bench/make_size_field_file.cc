// Writes a PRAY file of one 40 MB block to standard output, its data size
// field honest or claiming 4 GiB: the pair bench/address_space.sh compares.
#include <cstdio>
#include <string_view>

#include "bench/creature_like.h"
#include "parsers/zlib_codec.h"

namespace {

/// Decoded bytes: four bits of noise each, so the stream is about half as
/// long, some 40 MB.
constexpr std::size_t DATA_SIZE = 80 * MEGABYTE;
constexpr std::uint32_t CLAIMED_SIZE = 0xFFFFFFFF;

}  // namespace

// A tool: memory that cannot be had ends it, as an uncaught bad_alloc does.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  const std::string_view kind = argc == 2 ? argv[1] : "";
  if (kind != "honest" && kind != "claims-4-gib") {
    (void)std::fputs("usage: make-size-field-file honest|claims-4-gib > file.pray\n", stderr);
    return 2;
  }
  Bytes data(DATA_SIZE);
  std::uint32_t state = 1;
  for (std::uint8_t& byte : data) {
    state = state * 1103515245U + 12345U;
    byte = static_cast<std::uint8_t>((state >> 16) & 0x0F);
  }
  PrayBlock block;
  const std::string_view type = "PHOT";
  std::copy(type.begin(), type.end(), block.block_type.begin());
  block.data = std::move(data);
  Expected<Bytes, FormatError> serialised = write_pray_block(block);
  if (!serialised.has_value()) return 1;
  Bytes& out = serialised.value();
  if (kind != "honest") write_u32_le(out, DATA_SIZE_OFFSET, CLAIMED_SIZE);
  const bool written = std::fwrite(PRAY_MAGIC.data(), 1, PRAY_MAGIC.size(), stdout) ==
                           PRAY_MAGIC.size() &&
                       std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
