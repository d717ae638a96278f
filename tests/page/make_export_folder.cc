// Writes a folder of exported creatures of the size and shape the game
// writes them (40 to 120 KB each), for the benchmarks of real-sized files:
// make-export-folder DIR [COUNT]. Each holds a history, a dead creature whose
// payload is creature-like data, a genome, one to three photographs and an
// information block; the same files on every run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/creature_like.h"
#include "export_fixtures.h"
#include "fixtures.h"

namespace {

constexpr int DEFAULT_COUNT = 100;
/// Decoded creature payloads from this size up by steps: their exports then
/// span the sizes of real ones.
constexpr std::size_t SMALLEST_PAYLOAD = 225'000;
constexpr std::size_t PAYLOAD_STEP = 4'750;
constexpr std::uint32_t DEAD_LOCUS_BITS = 0x3F400000;  // 0.75

Bytes export_number(int number) {
  ExportShape shape = lilo_export();
  shape.moniker = "063-wind-bench-" + std::to_string(number);
  shape.photos.resize(1 + static_cast<std::size_t>(number % 3),
                      rgb565(static_cast<unsigned>(number % 32), 20, 28));
  shape.payload = creature_like_payload(
      SMALLEST_PAYLOAD + PAYLOAD_STEP * static_cast<std::size_t>(number % 100), DEAD_LOCUS_BITS);
  return exported_creature(shape);
}

}  // namespace

// A tool: memory that cannot be had ends it, as an uncaught bad_alloc does.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  if (argc < 2) {
    (void)std::fputs("usage: make-export-folder DIR [COUNT]\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count =
      argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : DEFAULT_COUNT;
  std::filesystem::create_directories(folder);
  for (int number = 1; number <= count; ++number) {
    const Bytes file = export_number(number);
    char name[32];
    (void)std::snprintf(name, sizeof name, "norn-%03d.creature", number);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  return 0;
}
