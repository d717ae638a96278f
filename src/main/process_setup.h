// Setting up the process for a run, once, before the first.
#ifndef PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_
#define PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_

#include "main/run_options.h"

/// Stream failures come back as error codes: a reader that has gone away,
/// or a file-size limit, fails the write rather than killing the process,
/// and on Windows no byte of the standard streams is translated. Threads
/// start with a modest stack, and under an address-space limit the
/// allocator keeps to one arena, so that the limit is left for data. Where
/// `options` may call for several threads, large buffers are given back to
/// the system as soon as they are freed.
void prepare_process(const RunOptions& options);

#endif  // PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_
