// Setting up the process for a run, once, before the first.
#ifndef PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_
#define PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_

/// Stream failures come back as error codes: a reader that has gone away,
/// or a file-size limit, fails the write rather than killing the process,
/// and on Windows no byte of the standard streams is translated. Threads
/// start with a modest stack, and under an address-space limit the
/// allocator keeps to one arena, so that the limit is left for data.
void prepare_process();

#endif  // PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_
