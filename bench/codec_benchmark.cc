// Google Benchmark runs of the codec the filter was built with, on a
// creature-like payload, and of the whole revival of one creature block.
#include <benchmark/benchmark.h>

#include "bench/creature_like.h"
#include "main/resurrection.h"
#include "parsers/creature_archive.h"
#include "parsers/zlib_codec.h"

namespace {

/// Size of the payload every benchmark works on.
constexpr std::size_t PAYLOAD_SIZE = 8 * MEGABYTE;

/// The payload: a dead creature whose locus is already zero, so that
/// reviving it writes no note.
const Bytes& payload() {
  static const Bytes data = creature_like_payload(PAYLOAD_SIZE, 0);
  return data;
}

/// The payload's zlib stream.
const Bytes& payload_stream() {
  static const Bytes stream = [] {
    Bytes out;
    (void)deflate_zlib_append(payload(), out);
    return out;
  }();
  return stream;
}

/// Decodes the payload stream with the hint the benchmark is given: 0 as
/// for an archive, or the true size as for a block.
void inflate_payload(benchmark::State& state) {
  const auto hint = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    Expected<Bytes, FormatError> decoded = inflate_all(payload_stream(), hint);
    benchmark::DoNotOptimize(decoded.value().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload().size()));
}
BENCHMARK(inflate_payload)->Arg(0)->Arg(PAYLOAD_SIZE)->Unit(benchmark::kMillisecond);

/// Encodes the payload at level 6.
void deflate_payload(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    Bytes stream;
    (void)deflate_zlib_append(payload(), stream);
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload().size()));
}
BENCHMARK(deflate_payload)->Unit(benchmark::kMillisecond);

/// Revives the creature of one archive: decode, search, patch, encode.
void resurrect_block(benchmark::State& state) {
  const Bytes archive = encode_archive(payload()).value();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    Revival revival = revive_creature(archive);
    benchmark::DoNotOptimize(revival.data.value().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload().size()));
}
BENCHMARK(resurrect_block)->Unit(benchmark::kMillisecond);

}  // namespace
