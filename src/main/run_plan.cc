// The run plan: the options a run is given and the limits derived from them.
#include "main/run_plan.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string_view>
#include <system_error>
#include <utility>

#include "main/process_setup.h"
#include "parsers/zlib_codec.h"

namespace {

constexpr const char* THREADS_VARIABLE = "PRAY_RESURRECT_THREADS";

/// Whether a run may start threads: a page has none to spare, and its
/// module is built without them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool BUILT_WITH_THREADS = false;
#else
constexpr bool BUILT_WITH_THREADS = true;
#endif

/// The least work, in bytes, of one batch: taking a batch costs one atomic
/// step, which against this much codec work is lost in the noise. On tiny
/// blocks, a block at a time took 12.7 s of CPU with 15 threads against
/// 2.1 s with one.
constexpr std::size_t LEAST_BATCH_WORK = std::size_t{64} * 1024;

/// A thread's heap grows a page at a time, each step a system call under
/// the process's memory lock: small serialised blocks kept in slabs of this
/// size took 2.10 s of CPU on tiny blocks with one thread and 2.63 s with
/// 4, and 147 MB at the peak, against 2.28 s, 3.02 s and 165 MB allocated
/// each. A slab holds many of the largest kept.
constexpr std::size_t SLAB_CAPACITY = std::size_t{1} << 20;
constexpr std::size_t LARGEST_KEPT = std::size_t{16} * 1024;

/// How many of the blocks of most work, `wanted` at most, fit in
/// `work_budget` side by side, each admitted as the loop admits it; at
/// least 1.
std::size_t threads_that_fit(const std::vector<std::size_t>& work, std::size_t work_budget,
                             std::size_t wanted) {
  std::vector<std::size_t> most(std::min(wanted, work.size()));
  std::partial_sort_copy(work.begin(), work.end(), most.begin(), most.end(), std::greater<>());
  std::size_t fit = 0;
  for (std::size_t held = 0; fit < most.size() && fits_in_budget(held, most[fit], work_budget);) {
    held += most[fit++];
  }
  return std::max<std::size_t>(fit, 1);
}

/// What a decoder may decode to within `room`: the budget sets it where the
/// room is less than a size field describes.
DecodeBound decode_bound(std::uint64_t room) {
  if (room < MAX_DECODED_SIZE) return {room, DecodeLimit::Budget};
  return {MAX_DECODED_SIZE, DecodeLimit::SizeField};
}

/// The creatures first, then the rest, each the most work first. Whether a
/// block is a creature is looked at once, in one pass: within the sort, on
/// tiny blocks, it cost 10 to 14% more wall time with 4 and 15 threads.
std::vector<std::size_t> block_order(const std::vector<std::size_t>& work,
                                     const std::vector<bool>& creatures) {
  std::vector<std::size_t> order(work.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto creatures_end = std::stable_partition(
      order.begin(), order.end(), [&](std::size_t i) { return creatures[i]; });
  const auto most_work_first = [&](std::size_t a, std::size_t b) { return work[a] > work[b]; };
  std::stable_sort(order.begin(), creatures_end, most_work_first);
  std::stable_sort(creatures_end, order.end(), most_work_first);
  return order;
}

constexpr double GIB = 1024.0 * 1024 * 1024;
/// The page's files may hold an eighth of the device's memory: six files of
/// 128 MB given at once to 15 workers took 17.4 s with that bound and 7.0 s
/// without, and the renderer peaked at 1.84 GB with it and 2.55 GB without.
constexpr std::uint64_t DEVICE_MEMORY_SHARE = 8;
/// What the page takes a device to have where its browser does not say.
constexpr double UNSAID_DEVICE_GIB = 4;
/// The most a browser says a device has.
constexpr double MOST_DEVICE_GIB = 8;
/// What a file's summary and run hold beyond their instances' starting
/// memory, in times the file's size (page_file_cost).
constexpr std::uint64_t PAGE_BYTES_PER_FILE_BYTE = 24;

}  // namespace

RunOptions process_run_options(std::function<void(const CreatureNotes&)> on_notes) {
  RunOptions options;
  if (!BUILT_WITH_THREADS) {
    options.threads = 1;
  } else if (const char* setting = std::getenv(THREADS_VARIABLE); setting != nullptr) {
    const std::string_view text(setting);
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error == std::errc{} && end == text.data() + text.size()) options.threads = parsed;
  }
  options.memory_budget = memory_budget();
  options.on_notes = std::move(on_notes);
  return options;
}

ReadingPlan plan_reading(const RunOptions& options) { return {options.memory_budget / 2}; }

std::size_t block_work(const StoredBlock& block) {
  return block.compressed() ? std::max<std::size_t>(block.data_size(), block.stored.size())
                            : block.stored.size();
}

RunPlan plan_run(const RunOptions& options, std::size_t input_size,
                 const std::vector<std::size_t>& work, const std::vector<bool>& creatures,
                 std::size_t machine_threads) {
  RunPlan plan;
  const std::uint64_t held = std::uint64_t{input_size} * 2;
  const std::uint64_t room = options.memory_budget > held ? options.memory_budget - held : 0;
  const std::size_t largest = work.empty() ? 0 : *std::max_element(work.begin(), work.end());
  plan.work_budget = static_cast<std::size_t>(std::min(std::uint64_t{largest} + input_size, room));
  std::size_t wanted = options.threads;
  if (wanted == 0) wanted = input_size < LEAST_SHARED_WORK ? 1 : machine_threads;
  // A thread past those the machine runs at once only waits for a core,
  // and costs a stack, an arena and slabs of its own.
  wanted = std::min(wanted, std::max<std::size_t>(machine_threads, 1));
  plan.threads = threads_that_fit(work, plan.work_budget, wanted);
  plan.share = decode_bound(room / plan.threads);
  if (plan.threads > 1) plan.alone = decode_bound(room);
  plan.order = block_order(work, creatures);
  plan.least_batch_work = LEAST_BATCH_WORK;
  plan.slab_capacity = SLAB_CAPACITY;
  plan.largest_kept = LARGEST_KEPT;
  return plan;
}

PagePlan plan_page(std::size_t cores, double device_gib) {
  const double gib = device_gib > 0 ? std::min(device_gib, MOST_DEVICE_GIB) : UNSAID_DEVICE_GIB;
  return {.workers = std::max<std::size_t>(cores, 1),
          .memory_budget = static_cast<std::uint64_t>(gib * GIB) / DEVICE_MEMORY_SHARE};
}

std::uint64_t page_file_cost(std::uint64_t file_size) {
  return 2 * PAGE_INSTANCE_BYTES + PAGE_BYTES_PER_FILE_BYTE * file_size;
}
