// The run plan: what a run is told (RunOptions), and every limit it works
// within, derived in one place from those and from the input: before the
// input is read (plan_reading), after it is scanned (plan_run), and what
// the process is set up with for every run; and the page's plan of its
// workers (plan_page).
#ifndef PRAY_RESURRECT_MAIN_RUN_PLAN_H_
#define PRAY_RESURRECT_MAIN_RUN_PLAN_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "main/resurrection.h"
#include "parsers/pray_file.h"

struct RunOptions {
  /// How many threads work on the blocks, at most the machine's; 0 lets the
  /// plan choose by the machine and the work.
  std::size_t threads = 0;
  /// The most memory the run may hold, in bytes (memory_budget): what it
  /// reads, the data of a block decoded, and the blocks worked on at once
  /// are kept within it.
  std::uint64_t memory_budget = std::numeric_limits<std::uint64_t>::max();
  /// Told of each creature's notes as they are written to standard error,
  /// for a caller that shows them otherwise.
  std::function<void(const CreatureNotes&)> on_notes;
};

/// The options of a run of this process, for every program's entry: the
/// threads PRAY_RESURRECT_THREADS asks for, a positive number (anything
/// else leaves the choice to the plan), or one in a build without threads
/// (the page's module); the memory budget (memory_budget); and `on_notes`.
RunOptions process_run_options(std::function<void(const CreatureNotes&)> on_notes = {});

/// The limits known before the input is read.
struct ReadingPlan {
  /// The most input read, in bytes.
  std::uint64_t input_limit = 0;
};

/// What a run within `options` reads at most. The input stays while its
/// blocks are worked on, and they come to about as much again once
/// compressed, so a run needs at least twice its input: it reads half its
/// budget at most.
ReadingPlan plan_reading(const RunOptions& options);

/// Every limit of one run over a scanned input.
struct RunPlan {
  /// How many threads work on the blocks, at least 1.
  std::size_t threads = 1;
  /// The most work in flight at once.
  std::size_t work_budget = 0;
  /// What a block's data, and a creature's payload, are decoded to at most
  /// on any one thread: its share of the room the input leaves.
  DecodeBound share;
  /// Where a block that ran out of memory beside others is done again
  /// alone, what it is decoded to then: what the other threads held at the
  /// time may have been what it lacked. Never on one thread, where it was
  /// alone already.
  std::optional<DecodeBound> alone;
  /// Every block's index, in the order the threads take them.
  std::vector<std::size_t> order;
  /// The least work of one batch of blocks taken at once (run_in_parallel).
  std::size_t least_batch_work = 0;
  /// The bytes of each slab a thread keeps its small serialised blocks in,
  /// and the largest block kept there; the rest are allocated each.
  std::size_t slab_capacity = 0;
  std::size_t largest_kept = 0;
};

/// The work of a block, in bytes: a measure of the memory working on it
/// takes, the larger of its stored and its decoded size. A false size field
/// only changes the order and the threads.
std::size_t block_work(const StoredBlock& block);

/// The plan of a run within `options` (its memory budget and the threads
/// asked for) over `input_size` bytes of input whose blocks have the work
/// `work` (block_work) and hold a creature where `creatures` says so, on a
/// machine that runs `machine_threads` at once
/// (std::thread::hardware_concurrency). Pure: the same arguments give the
/// same plan.
///
/// The room is what the budget leaves beside the input and its output. The
/// blocks in flight at once may hold the largest block's work and the
/// input's size besides, within the room: one thread holds the input, its
/// output, which is about as large, and the largest block, so that with any
/// number of threads the run holds at most about half as much again. The
/// threads are those asked for, or where none are, the machine's, or one
/// below LEAST_SHARED_WORK of input; never more than the machine runs at
/// once, one where it cannot say (on 20,000 tiny blocks, 20,000 threads
/// took 28 times the time and 10 times the memory of the machine's 15),
/// nor than the blocks of most work that fit in the work budget at once (a
/// further thread could only wait for room, and its allocator would still
/// keep the memory of the blocks it did). A decode bound below what a size
/// field describes is set by the budget.
///
/// Creatures are taken first: each is decoded and encoded twice, the block
/// and then the payload inside it, which its work does not show, so that
/// one taken late would be the last work running, on one thread. Among the
/// creatures and among the rest, the most work first, for the same reason;
/// blocks of the same work in file order.
RunPlan plan_run(const RunOptions& options, std::size_t input_size,
                 const std::vector<std::size_t>& work, const std::vector<bool>& creatures,
                 std::size_t machine_threads);

/// Below this much input, starting a thread costs more than its share saves.
inline constexpr std::size_t LEAST_SHARED_WORK = std::size_t{256} * 1024;

/// Whether `work` more may start while `held` is in flight within
/// `work_budget`: within it, or alone. The one rule of the loop's admission,
/// of the plan's thread count and of the page's files; no sum in it can
/// wrap around.
template <std::unsigned_integral Bytes>
constexpr bool fits_in_budget(Bytes held, Bytes work, Bytes work_budget) {
  return held == 0 || (held <= work_budget && work <= work_budget - held);
}

/// How the page revives the files of a choice: how many workers side by
/// side, each reviving one file at a time in module instances of its own,
/// and what the files being revived may hold in all; a file starts only
/// where what it holds (page_file_cost) fits beside the others'
/// (fits_in_budget), so that one larger than all of it is revived alone.
struct PagePlan {
  std::size_t workers = 1;
  std::uint64_t memory_budget = 0;
};

/// The page's plan on a device whose browser says it runs `cores` threads
/// at once (navigator.hardwareConcurrency) and has `device_gib` gibibytes of
/// memory (navigator.deviceMemory, which browsers give as 0.25 to 8), each
/// 0 where it does not say: a worker per core, and an eighth of the memory,
/// of 4 GiB where it is not said. Pure.
PagePlan plan_page(std::size_t cores, double device_gib);

/// The memory that one module instance of the page starts with
/// (INITIAL_MEMORY in web/CMakeLists.txt); a file's summary and its run
/// each have one.
inline constexpr std::uint64_t PAGE_INSTANCE_BYTES = std::uint64_t{32} << 20;

/// What reviving a file of `file_size` bytes holds on the page: its two
/// instances, and 24 times the file's size beyond their starting memory.
/// Each instance grows to hold the file, its creature decoded (a creature's
/// data packs to about a fifth) and the revived file, about 11 times the
/// file's size in all, and the worker holds the file and the revived file
/// too.
std::uint64_t page_file_cost(std::uint64_t file_size);

// What the process is set up with, where its platform lets it be set.
// Figures from bench/README.md.

/// The stack of every thread a run starts. Its work keeps its data on the
/// heap, and the default, the main thread's limit, costs that much address
/// space per thread, which a run under an address-space limit cannot spare:
/// on many blocks with 15 threads the smallest `ulimit -v` that succeeds is
/// 230 MiB with this stack, 244 MiB with the default.
inline constexpr std::size_t THREAD_STACK_SIZE = std::size_t{1} << 20;

/// The allocator's arenas under an address-space limit. glibc gives every
/// thread an arena of its own, each reserving 64 MiB of address space; with
/// one the limit is left for data: on many blocks with 15 threads the
/// smallest `ulimit -v` that succeeds is 230 MiB with one, 239 MiB with
/// glibc's own count. Without a limit each thread keeps its own arena, and
/// no lock between them.
inline constexpr int ARENAS_UNDER_ADDRESS_LIMIT = 1;

/// The allocator's thresholds, in bytes, for mapping a buffer by itself and
/// for giving the top of the heap back, in pray-revive, which runs one file
/// after another: glibc's starting values, held there. Left to glibc, they
/// rise to the largest block freed, and after the first file the heap is
/// kept at its largest: on the 100 exports of make-export-folder, a peak of
/// 4,652 KiB, 1.50 times the filter's on the largest file, against 3,980
/// KiB, 1.23 times, with them held.
inline constexpr int MANY_RUNS_MMAP_THRESHOLD = 128 * 1024;
inline constexpr int MANY_RUNS_TRIM_THRESHOLD = 128 * 1024;

#endif  // PRAY_RESURRECT_MAIN_RUN_PLAN_H_
