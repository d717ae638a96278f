// Writes a creature-like PRAY file for the benchmark to standard output: one
// whose blocks decode to about the given number of megabytes, or the file of
// many blocks, the file of tiny blocks, or the file of one large creature.
#include <charconv>
#include <cstdio>
#include <string_view>

#include "bench/creature_like.h"

int main(int argc, char** argv) {
  std::size_t megabytes = 0;
  const std::string_view argument = argc == 2 ? argv[1] : "";
  const auto parsed = std::from_chars(
      argument.data(), argument.data() + argument.size(), megabytes);
  BlockList file;
  if (argument == "many-blocks") {
    file = many_blocks_file();
  } else if (argument == "tiny-blocks") {
    file = tiny_blocks_file();
  } else if (argument == "one-creature") {
    file = one_creature_file();
  } else if (!argument.empty() && parsed.ec == std::errc{} && megabytes != 0) {
    file = creature_like_file(megabytes * MEGABYTE);
  } else {
    (void)std::fputs("usage: make-bench-file MEGABYTES|many-blocks|tiny-blocks|one-creature > file.pray\n",
                     stderr);
    return 2;
  }
  bool written = std::fwrite(PRAY_MAGIC.data(), 1, PRAY_MAGIC.size(), stdout) ==
                 PRAY_MAGIC.size();
  for (const PrayBlock& block : file) {
    const Expected<Bytes, FormatError> serialised = write_pray_block(block);
    written = written && serialised.has_value() &&
              std::fwrite(serialised.value().data(), 1, serialised.value().size(),
                          stdout) == serialised.value().size();
  }
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
