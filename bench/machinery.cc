// What of the filter's machinery acts on the given files, and what the
// pieces that act on every file cost there: for each file the run plan
// (threads, work budget, each thread's share, the retry alone), the blocks
// small enough for the slabs and the pages of input given back; then, over
// all the files, the CPU time of the budget probe, of the parallel loop on
// their blocks with no work, and of decoding and encoding every block with
// the codec's state kept from block to block and made again for each.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "main/process_setup.h"
#include "main/run_plan.h"
#include "main/worker_pool.h"
#include "parsers/pray_file.h"
#include "parsers/zlib_codec.h"

namespace {

/// What OutputSlabs keeps, and the page release_input gives back.
constexpr std::size_t LARGEST_KEPT = std::size_t{16} * 1024;
constexpr std::size_t PAGE = 4096;
/// How often each timed step is repeated over all the files; the codec work,
/// far longer, CODEC_ROUNDS times.
constexpr int ROUNDS = 20;
constexpr int CODEC_ROUNDS = 5;

double cpu_seconds() {
  timespec now{};
  (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct File {
  std::string name;
  Bytes bytes;
  std::vector<StoredBlock> blocks;
};

/// Decodes and encodes again every block of `files`; with `fresh`, the codec's
/// state is made again for each block, as it was before it was kept.
void codec_work(const std::vector<File>& files, bool fresh) {
  for (const File& file : files) {
    for (const StoredBlock& stored : file.blocks) {
      if (fresh) release_thread_codec_state();
      Expected<PrayBlock, FormatError> block = decode_pray_block(stored);
      if (!block.has_value() || !write_pray_block(block.value()).has_value()) {
        (void)std::fprintf(stderr, "machinery: %s does not read\n", file.name.c_str());
        std::exit(1);
      }
    }
  }
}

}  // namespace

// A tool: memory that cannot be had ends it, as an uncaught bad_alloc does.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  if (argc < 2) {
    (void)std::fputs("usage: machinery FILE...\n", stderr);
    return 2;
  }
  std::vector<File> files;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    File file{argv[i], Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              {}};
    files.push_back(std::move(file));
  }
  const std::uint64_t budget = memory_budget();
  std::printf("file bytes blocks threads work_budget share retry_alone in_slabs pages_given_back\n");
  for (File& file : files) {
    Expected<PrayScan, FormatError> scanned = scan_pray_file(file.bytes);
    if (!scanned.has_value()) {
      (void)std::fprintf(stderr, "machinery: %s is not a PRAY file\n", file.name.c_str());
      return 1;
    }
    file.blocks = scanned.value().blocks;
    std::vector<std::size_t> work(file.blocks.size());
    std::transform(file.blocks.begin(), file.blocks.end(), work.begin(), block_work);
    std::vector<bool> creatures(file.blocks.size());
    std::transform(file.blocks.begin(), file.blocks.end(), creatures.begin(),
                   [](const StoredBlock& block) { return block.has_type(CREATURE_BLOCK_TYPE); });
    const RunPlan plan = plan_run({.threads = 0, .memory_budget = budget, .on_notes = {}},
                                  file.bytes.size(), work, creatures,
                                  std::thread::hardware_concurrency());
    std::size_t small = 0;
    std::size_t pages = 0;
    for (const StoredBlock& block : file.blocks) {
      // The block as written is about as large as it was stored.
      if (BLOCK_HEADER_SIZE + block.stored.size() <= LARGEST_KEPT) ++small;
      if (block.stored.size() >= 2 * PAGE) pages += block.stored.size() / PAGE - 1;
    }
    std::printf("%s %zu %zu %zu %zu %llu %d %zu %zu\n", file.name.c_str(), file.bytes.size(),
                file.blocks.size(), plan.threads, plan.work_budget,
                static_cast<unsigned long long>(plan.share.bytes), plan.alone ? 1 : 0, small,
                pages);
  }

  double start = cpu_seconds();
  for (int round = 0; round < ROUNDS; ++round) {
    for (std::size_t i = 0; i < files.size(); ++i) (void)memory_budget();
  }
  const double probe = (cpu_seconds() - start) / (ROUNDS * static_cast<double>(files.size()));

  start = cpu_seconds();
  for (int round = 0; round < ROUNDS; ++round) {
    for (const File& file : files) {
      RunPlan plan;
      std::vector<std::size_t> work(file.blocks.size());
      plan.order.resize(file.blocks.size());
      for (std::size_t i = 0; i < work.size(); ++i) {
        plan.order[i] = i;
        work[i] = block_work(file.blocks[i]);
      }
      plan.work_budget = SIZE_MAX;
      plan.least_batch_work = plan_run({}, 0, {}, {}, 1).least_batch_work;
      (void)run_in_parallel(plan, work, [](std::size_t, std::size_t) {}, [] {});
    }
  }
  const double loop = (cpu_seconds() - start) / (ROUNDS * static_cast<double>(files.size()));

  double kept = 0;
  double fresh = 0;
  for (int round = 0; round < CODEC_ROUNDS; ++round) {
    start = cpu_seconds();
    codec_work(files, false);
    kept += cpu_seconds() - start;
    start = cpu_seconds();
    codec_work(files, true);
    fresh += cpu_seconds() - start;
  }
  const double per_file = 1e6 / (CODEC_ROUNDS * static_cast<double>(files.size()));
  std::printf("per file, CPU microseconds: budget probe %.1f, parallel loop without work %.2f, "
              "codec work with its state kept %.0f, made for each block %.0f\n",
              probe * 1e6, loop * 1e6, kept * per_file, fresh * per_file);
  return 0;
}
