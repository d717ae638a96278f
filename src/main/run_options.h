// RunOptions: what a run is told besides its streams.
#ifndef PRAY_RESURRECT_MAIN_RUN_OPTIONS_H_
#define PRAY_RESURRECT_MAIN_RUN_OPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "main/resurrection.h"

struct RunOptions {
  /// How many threads work on the blocks; 0 lets the run choose by the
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
/// number of threads; anything else leaves the choice to the run.
RunOptions options_from_environment();

#endif  // PRAY_RESURRECT_MAIN_RUN_OPTIONS_H_
