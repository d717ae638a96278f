// Writes a PRAY file for the benchmark to standard output: a creature-like
// one whose blocks decode to about the given number of megabytes, the file
// of many blocks, of tiny blocks or of one large creature, or one 40 MB
// block whose data size field is honest or claims 4 GiB (the pair
// bench/address_space.sh compares).
#include <charconv>
#include <cstdio>
#include <string_view>

#include "bench/creature_like.h"

int main(int argc, char** argv) {
  std::size_t megabytes = 0;
  const std::string_view argument = argc == 2 ? argv[1] : "";
  const auto parsed = std::from_chars(
      argument.data(), argument.data() + argument.size(), megabytes);
  const bool claims_4_gib = argument == "block-claims-4-gib";
  BlockList file;
  if (argument == "many-blocks") {
    file = many_blocks_file();
  } else if (argument == "tiny-blocks") {
    file = tiny_blocks_file();
  } else if (argument == "one-creature") {
    file = one_creature_file();
  } else if (argument == "block-honest" || claims_4_gib) {
    file = noise_block_file();
  } else if (!argument.empty() && parsed.ec == std::errc{} && megabytes != 0) {
    file = creature_like_file(megabytes * MEGABYTE);
  } else {
    (void)std::fputs("usage: make-bench-file MEGABYTES|many-blocks|tiny-blocks|one-creature|"
                     "block-honest|block-claims-4-gib > file.pray\n",
                     stderr);
    return 2;
  }
  bool written = std::fwrite(PRAY_MAGIC.data(), 1, PRAY_MAGIC.size(), stdout) ==
                 PRAY_MAGIC.size();
  for (const PrayBlock& block : file) {
    Expected<Bytes, FormatError> serialised = write_pray_block(block);
    if (!serialised.has_value()) return 1;
    if (claims_4_gib) write_u32_le(serialised.value(), DATA_SIZE_OFFSET, 0xFFFFFFFF);
    written = written && std::fwrite(serialised.value().data(), 1, serialised.value().size(),
                                     stdout) == serialised.value().size();
  }
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
