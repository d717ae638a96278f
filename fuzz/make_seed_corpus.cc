// Writes the fuzzers' seed inputs into a directory per target: generated
// PRAY files for the filter and the reader, creature archives for revival,
// creature payloads for the encoders.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "fixtures.h"
#include "parsers/pray_file.h"

namespace {

/// Seeds written per target.
constexpr int SEEDS = 64;

/// Writes `bytes` to `path`; returns whether it worked.
bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-seed-corpus DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const char* target : {"filter", "pray_file", "creature_archive", "codec_differential"}) {
    std::filesystem::create_directories(root / target);
  }
  std::mt19937 random(1);
  bool written = true;
  for (int i = 0; i < SEEDS; ++i) {
    const std::string name = "seed-" + std::to_string(i);
    const Bytes file = generated_pray_file(random);
    written &= write_file(root / "filter" / name, file);
    written &= write_file(root / "pray_file" / name, file);
    const CreatureShape shape{static_cast<std::uint16_t>(i % 7), float_bits(0.25F * static_cast<float>(i % 3)),
                              static_cast<std::size_t>(i * 5), static_cast<std::size_t>(i * 3)};
    const Bytes payload = creature_payload(shape);
    written &= write_file(root / "creature_archive" / name, creature_archive(payload));
    written &= write_file(root / "codec_differential" / name, payload);
  }
  return written ? 0 : 1;
}
