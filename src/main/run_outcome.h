// How a run ends: the exit code of each end, and the one report on standard
// error that a failure ends in.
#ifndef PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
#define PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_

#include "main/process_streams.h"
#include "main/run_error.h"

inline constexpr int SUCCESS_EXIT_CODE = 0;
/// After the "Error: " report.
inline constexpr int ERROR_EXIT_CODE = 1;
/// After the fatal report.
inline constexpr int FATAL_EXIT_CODE = 101;

/// Writes the report of a failed run to standard error and returns the exit
/// code the process ends with: the fatal report and 101 for a damaged
/// stream or text that could not be printed, otherwise "Error: ", the
/// message and 1. A report that cannot be written is itself fatal. The
/// report is rendered as it is written, allocating nothing but the
/// system's description of an error code, so that running out of memory
/// cannot cut it short, however large the input it lists.
int finish_run(ProcessStreams& streams, const Status& result);

#endif  // PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
