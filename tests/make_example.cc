// Writes the example PRAY file that the README's quick start revives: a dead
// creature beside the kinds of blocks that travel with one.
#include "fixtures.h"
#include "main/stream_io.h"

// A tool: memory that cannot be had ends it, as an uncaught bad_alloc does.
int main() {  // NOLINT(bugprone-exception-escape)
  Bytes genome;
  for (int gene = 0; gene < 64; ++gene) {
    const Bytes header = bytes_of("gene");
    genome.insert(genome.end(), header.begin(), header.end());
    for (int i = 0; i < 12; ++i) genome.push_back(static_cast<std::uint8_t>(gene * 7 + i));
  }
  Bytes photo;
  for (int pixel = 0; pixel < 32 * 32; ++pixel) {
    append_u32_le(photo, static_cast<std::uint32_t>((pixel * 2113) & 0xFFFF));
  }

  const Bytes file = pray_file({
      plain_block("GLST", "dead-norn.creature", bytes_of("history of a norn who died young")),
      creature_block("dead-norn.creature", CreatureShape{}),
      compressed_block("GENE", "dead-norn.genetics", genome),
      compressed_block("PHOT", "dead-norn.photo", photo),
  });
  // Raw bytes on every platform, as the filter writes them.
  return write_all(STANDARD_OUTPUT_FD, file) == 0 ? 0 : 1;
}
