// What keeping the codec's state from block to block saves: decodes and
// encodes every block of a PRAY file once with the state kept, as the
// filter's threads keep it, and once with it made again for each block.
// Prints the CPU seconds of each.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "parsers/pray_file.h"
#include "parsers/zlib_codec.h"

namespace {

double cpu_seconds() {
  timespec now{};
  (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// CPU seconds of decoding and encoding every block; with `fresh`, the
/// codec's state is made again for each.
double codec_work(const PrayScan& scan, bool fresh) {
  const double start = cpu_seconds();
  for (const StoredBlock& stored : scan.blocks) {
    if (fresh) release_thread_codec_state();
    Expected<PrayBlock, FormatError> block = decode_pray_block(stored);
    // A failed step would only look cheap.
    if (!block.has_value() || !write_pray_block(block.value()).has_value()) std::exit(1);
  }
  return cpu_seconds() - start;
}

}  // namespace

// A tool: memory that cannot be had ends it, as an uncaught bad_alloc does.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  if (argc != 2) {
    (void)std::fputs("usage: codec-state FILE.pray\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Expected<PrayScan, FormatError> scan = scan_pray_file(file);
  if (!scan.has_value()) return 1;
  const double kept = codec_work(scan.value(), false);
  std::printf("%.6f %.6f\n", kept, codec_work(scan.value(), true));
  return 0;
}
