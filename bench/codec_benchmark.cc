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
  static const Bytes stream = deflate_zlib(payload()).value();
  return stream;
}

/// Decodes the payload stream with the hint the benchmark is given: 0 as
/// for an archive, or the true size as for a block.
void inflate_payload(benchmark::State& state) {
  const auto hint = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    Expected<Bytes, DecodeError> decoded = inflate_all(payload_stream(), hint);
    benchmark::DoNotOptimize(decoded.value().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload().size()));
}
BENCHMARK(inflate_payload)->Arg(0)->Arg(PAYLOAD_SIZE)->Unit(benchmark::kMillisecond);

/// Encodes the payload at level 6.
void deflate_payload(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    Expected<Bytes, RunError> stream = deflate_zlib(payload());
    benchmark::DoNotOptimize(stream.value().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload().size()));
}
BENCHMARK(deflate_payload)->Unit(benchmark::kMillisecond);

/// Revives the creature of one archive: decode, search, patch, encode.
void resurrect_block(benchmark::State& state) {
  const Bytes archive = encode_archive(payload()).value();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    Expected<Bytes, RunError> revived = resurrect_creature_block(archive);
    benchmark::DoNotOptimize(revived.value().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload().size()));
}
BENCHMARK(resurrect_block)->Unit(benchmark::kMillisecond);

}  // namespace
