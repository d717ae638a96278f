// The run plan: what a run is told (RunOptions), and every limit it works
// within, derived in one place from those and from the input.
#ifndef PRAY_RESURRECT_MAIN_RUN_PLAN_H_
#define PRAY_RESURRECT_MAIN_RUN_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "main/resurrection.h"
#include "parsers/pray_file.h"

struct RunOptions {
  /// How many threads work on the blocks; 0 lets the plan choose by the
  /// machine and the work.
  std::size_t threads = 0;
  /// The most memory the run may hold, in bytes (memory_budget): what it
  /// reads, the data of a block decoded, and the blocks worked on at once
  /// are kept within it.
  std::uint64_t memory_budget = std::numeric_limits<std::uint64_t>::max();
  /// Told of each creature's notes as they are written to standard error,
  /// for a caller that shows them otherwise.
  std::function<void(const CreatureNotes&)> on_notes;
};

/// The options the environment sets: PRAY_RESURRECT_THREADS, a positive
/// number of threads; anything else leaves the choice to the plan.
RunOptions options_from_environment();

/// Every limit of one run.
struct RunPlan {
  /// The most input read, in bytes.
  std::uint64_t input_limit = 0;
  /// The most work in flight at once (run_in_parallel's `work_budget`).
  std::size_t work_budget = 0;
  /// How many threads work on the blocks, at least 1.
  std::size_t threads = 1;
  /// What a block's data, and a creature's payload, are decoded to at most
  /// on any one thread: its share of the room the input leaves.
  std::uint64_t share = 0;
  /// Whether a block that ran out of memory beside others is done again
  /// alone, decoded to at most `alone`: what the other threads held at the
  /// time may have been what it lacked. Never on one thread, where it was
  /// alone already.
  bool retry_alone = false;
  std::uint64_t alone = 0;
};

/// The most input a run with `memory_budget` reads: the input stays while
/// its blocks are worked on, and they come to about as much again once
/// compressed, so a run needs at least twice its input. Known before the
/// input is, so the reader takes it alone; plan_run's is the same.
std::uint64_t input_limit(std::uint64_t memory_budget);

/// The work of a block, in bytes: a measure of the memory working on it
/// takes, the larger of its stored and its decoded size. A false size field
/// only changes the order and the threads.
std::size_t block_work(const StoredBlock& block);

/// The plan of a run within `options` (its memory budget and the threads
/// asked for) over `input_size` bytes of input whose blocks have the work
/// `work` (block_work), on a machine that runs `machine_threads` at once
/// (std::thread::hardware_concurrency). Pure: the same arguments give the
/// same plan.
///
/// The room is what the budget leaves beside the input and its output. The
/// blocks in flight at once may hold the largest block's work and the
/// input's size besides, within the room: one thread holds the input, its
/// output, which is about as large, and the largest block, so that with any
/// number of threads the run holds at most about half as much again. The
/// threads are those asked for, or where none are, the machine's, or one
/// below LEAST_SHARED_WORK of input; never more than the blocks of most
/// work that fit in the work budget at once (a further thread could only
/// wait for room, and its allocator would still keep the memory of the
/// blocks it did).
RunPlan plan_run(const RunOptions& options, std::size_t input_size,
                 const std::vector<std::size_t>& work, std::size_t machine_threads);

/// Below this much input, starting a thread costs more than its share saves.
inline constexpr std::size_t LEAST_SHARED_WORK = std::size_t{256} * 1024;

/// Whether `work` more may start while `held` is in flight within
/// `work_budget`: within it, or alone. The one rule of the loop's admission
/// and of the plan's thread count; no sum in it can wrap around.
constexpr bool fits_in_budget(std::size_t held, std::size_t work, std::size_t work_budget) {
  return held == 0 || (held <= work_budget && work <= work_budget - held);
}

#endif  // PRAY_RESURRECT_MAIN_RUN_PLAN_H_
