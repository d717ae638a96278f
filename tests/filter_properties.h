// Runs of the filter over memory, and the promises it keeps, as checks that
// the suite and the fuzz targets share.
#ifndef PRAY_RESURRECT_TESTS_FILTER_PROPERTIES_H_
#define PRAY_RESURRECT_TESTS_FILTER_PROPERTIES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "main/stream_io.h"
#include "main/run_outcome.h"
#include "main/run_plan.h"
#include "parsers/bytes.h"

/// The threads the property checks run the filter with besides one.
inline constexpr std::size_t SEVERAL_THREADS = 4;

/// How a run over memory ended, and what it wrote.
struct MemoryRun {
  /// The exit code the process would have ended with.
  int exit_code = -1;
  Bytes out;
  std::string err;
};

/// Standard output without a limit on what it takes.
inline constexpr std::size_t UNLIMITED_OUTPUT = std::numeric_limits<std::size_t>::max();

/// Runs `body`, which returns an exit code, over streams in memory: standard
/// input holds `input`, neither stream is a terminal nor one file with the
/// other, and both output streams are gathered. `body` may change the
/// streams before it uses them. Standard output takes `output_budget`
/// bytes; a write past them fails whole, as a reader that has gone away.
MemoryRun run_in_memory(ByteView input, const std::function<int(ProcessStreams&)>& body,
                        std::size_t output_budget = UNLIMITED_OUTPUT);

/// Runs the whole filter over `input` as the process would, and ends it as
/// finish_run does.
MemoryRun run_filter_in_memory(ByteView input, const RunOptions& options = {},
                               std::size_t output_budget = UNLIMITED_OUTPUT);

/// The text of the report `error` ends a run with, without its prefix
/// ("Error: " or the fatal one) and its line feed: finish_run's own report.
std::string report_message(const RunError& error);

/// What reviving the creature in a CREA block came to, as a run shows it.
struct CreatureRevival {
  /// The notes on standard error, then the report of a failure and its
  /// exit code; 0 after success.
  MemoryRun run;
  /// The block's new data, after success.
  std::optional<Bytes> data;
};

/// Revives the creature in `block_data` as the run does at that block's
/// turn: its notes are written, then its failure, if any, is reported.
CreatureRevival revive_in_memory(ByteView block_data);

/// A run's memory without a budget.
inline constexpr std::uint64_t UNLIMITED_MEMORY = std::numeric_limits<std::uint64_t>::max();

/// What is wrong with the filter's run over `input`, or "" when it kept its
/// promises: the same run, byte for byte, with one thread and with
/// `threads`, both within `memory_budget`; under a budget, the run without
/// one, or that run ended sooner by the out-of-memory report; exit code 0, 1 or 101; after 0, the input's blocks read back
/// with only each creature's state and locus changed and the notes that say
/// so; after a failure, "PRAY" and complete blocks only on standard output
/// and exactly one report on standard error.
std::string check_filter_run(ByteView input, std::size_t output_budget = UNLIMITED_OUTPUT,
                             std::uint64_t memory_budget = UNLIMITED_MEMORY,
                             std::size_t threads = SEVERAL_THREADS);

/// What check_filter_run finds wrong with the filter's runs over `input` as
/// its fuzz target makes them, or "": within a memory budget and on a number
/// of threads taken from the input's last byte, so that a finding replays
/// from its bytes alone (a quarter of the inputs without a budget, the rest
/// with 0 to 189 KiB of room beside the input, so that each thread's share
/// and the retry alone run; 2 to 8 threads), then without a budget to a
/// reader that goes away halfway.
std::string check_filter_fuzz_input(ByteView input);

/// What is wrong with reading `input` as a PRAY file, or "": it fails only
/// on a wrong magic or by ending the run with its report, and every block it
/// reads is written and read back unchanged. Reading is checked directly,
/// since it returns every failure.
std::string check_pray_file_parse(ByteView input);

/// What is wrong with reviving `block_data` as a CREA block's data, or "":
/// it fails only with its reports, and the archive it writes decodes to the
/// payload with only the state and the locus changed.
std::string check_creature_revival(ByteView block_data);

#endif  // PRAY_RESURRECT_TESTS_FILTER_PROPERTIES_H_
