// The run of the filter, from standard input to standard output.
#ifndef PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_
#define PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_

#include "main/run_error.h"

/// Reads a PRAY file from standard input and writes it to standard output
/// with every creature revived. The process must have been prepared
/// (prepare_process) before the first run.
Status run_filter();

#endif  // PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_
