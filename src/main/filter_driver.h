// The run of the filter, from standard input to standard output.
#ifndef PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_
#define PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_

#include "main/stream_io.h"
#include "main/run_outcome.h"
#include "main/run_plan.h"

/// Reads a PRAY file from standard input and writes it to standard output
/// with every creature revived, the notes on standard error. Every failure
/// comes back as the RunError that finish_run reports; whatever was written
/// before it has been flushed, and standard output closed. The process must
/// have been set up (prepare_process) before the first run.
Status run_filter(ProcessStreams& streams, const RunOptions& options);

#endif  // PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_
