// libFuzzer target: both codec backends must agree on every input, read as
// a zlib stream and encoded as data.
#include <cstdlib>
#include <cstdio>

#include "codec_differential.h"
#include "parsers/zlib_codec.h"

namespace {

/// A cap low enough that a stream that expands without end is cut short
/// quickly, yet above what most inputs decode to.
constexpr std::uint64_t FUZZ_CAP = 1 << 24;

/// Reports a disagreement and stops, so that libFuzzer keeps the input.
void fail_on(const std::optional<std::string>& difference) {
  if (!difference.has_value()) return;
  std::fprintf(stderr, "backends disagree: %s\n", difference->c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView input(data, size);
  fail_on(decoding_difference(input, 0, FUZZ_CAP));
  fail_on(decoding_difference(input, size, size));
  fail_on(encoding_difference(input));
  return 0;
}
