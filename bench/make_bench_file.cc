// Writes a PRAY file for the benchmark to standard output: a creature-like
// one whose blocks decode to about the given number of megabytes, the file
// of many blocks, of tiny blocks (200,000 unless a count follows) or of one
// large creature, or one 40 MB block whose data size field is honest or
// claims 4 GiB (the pair bench/address_space.sh compares).
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "bench/creature_like.h"

namespace {

/// `text` as a positive number, or 0.
std::size_t positive_number(std::string_view text) {
  std::size_t number = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
  return parsed.ec == std::errc{} && parsed.ptr == text.data() + text.size() ? number : 0;
}

/// The blocks of the file that `kind`, and `count` where it takes one, name.
std::optional<BlockList> file_named(std::string_view kind, std::optional<std::string_view> count) {
  if (count) {
    const std::size_t blocks = positive_number(*count);
    if (kind != "tiny-blocks" || blocks == 0) return std::nullopt;
    return tiny_blocks_file(blocks);
  }
  if (kind == "many-blocks") return many_blocks_file();
  if (kind == "tiny-blocks") return tiny_blocks_file();
  if (kind == "one-creature") return one_creature_file();
  if (kind == "block-honest" || kind == "block-claims-4-gib") return noise_block_file();
  if (const std::size_t megabytes = positive_number(kind); megabytes != 0) {
    return creature_like_file(megabytes * MEGABYTE);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc >= 2 ? argv[1] : "";
  const std::optional<std::string_view> count =
      argc == 3 ? std::optional<std::string_view>(argv[2]) : std::nullopt;
  const std::optional<BlockList> file = argc == 2 || argc == 3 ? file_named(kind, count) : std::nullopt;
  if (!file) {
    (void)std::fputs("usage: make-bench-file MEGABYTES|many-blocks|tiny-blocks [COUNT]|one-creature|"
                     "block-honest|block-claims-4-gib > file.pray\n",
                     stderr);
    return 2;
  }
  const bool claims_4_gib = kind == "block-claims-4-gib";
  bool written = std::fwrite(PRAY_MAGIC.data(), 1, PRAY_MAGIC.size(), stdout) ==
                 PRAY_MAGIC.size();
  for (const PrayBlock& block : *file) {
    Expected<Bytes, FormatError> serialised = write_pray_block(block);
    if (!serialised.has_value()) return 1;
    if (claims_4_gib) write_u32_le(serialised.value(), DATA_SIZE_OFFSET, 0xFFFFFFFF);
    written = written && std::fwrite(serialised.value().data(), 1, serialised.value().size(),
                                     stdout) == serialised.value().size();
  }
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
