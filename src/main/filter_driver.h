#ifndef PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_
#define PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_

#include "main/run_outcome.h"

/// Reads a PRAY file from standard input and writes it to standard output
/// with every creature revived.
Status run_filter();

#endif  // PRAY_RESURRECT_MAIN_FILTER_DRIVER_H_
