// Runs of the filter over memory, and the promises it keeps, as checks that
// the suite and the fuzz targets share.
#ifndef PRAY_RESURRECT_TESTS_FILTER_PROPERTIES_H_
#define PRAY_RESURRECT_TESTS_FILTER_PROPERTIES_H_

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include "parsers/bytes.h"

/// How a run over memory ended, and what it wrote.
struct MemoryRun {
  /// The exit code the process would have ended with.
  int exit_code = -1;
  Bytes out;
  std::string err;
};

/// Standard output without a limit on what it takes.
inline constexpr std::size_t UNLIMITED_OUTPUT = std::numeric_limits<std::size_t>::max();

/// Runs `body`, which returns an exit code, with standard input holding
/// `input` and both output streams in memory. Where the process would end
/// inside `body`, the run ends there with that exit code. Standard output takes
/// `output_budget` bytes; a write past them fails whole, as a reader that has
/// gone away.
MemoryRun run_in_memory(ByteView input, const std::function<int()>& body,
                        std::size_t output_budget = UNLIMITED_OUTPUT);

/// Runs the whole filter over `input` as the process would.
MemoryRun run_filter_in_memory(ByteView input,
                               std::size_t output_budget = UNLIMITED_OUTPUT);

/// What is wrong with the filter's run over `input`, or "" when it kept its
/// promises: exit code 0, 1 or 101; after 0, the input's blocks read back
/// with only each creature's state and locus changed and the notes that say
/// so; after a failure, "PRAY" and complete blocks only on standard output
/// and exactly one report on standard error.
std::string check_filter_run(ByteView input,
                             std::size_t output_budget = UNLIMITED_OUTPUT);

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
