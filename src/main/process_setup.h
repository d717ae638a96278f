// Setting up the process for a run, once, before the first.
#ifndef PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_
#define PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_

#include <cstdint>

/// Stream failures come back as error codes: a reader that has gone away,
/// or a file-size limit, fails the write rather than killing the process,
/// and on Windows no byte of the standard streams is translated. Threads
/// start with a modest stack, and under an address-space limit the
/// allocator keeps to one arena, so that the limit is left for data.
/// Memory is also set aside for std::bad_alloc to be thrown with where an
/// allocation fails. False when even that could not be had: the run cannot
/// report running out of memory as it goes, and must not start.
[[nodiscard]] bool prepare_process();

/// The part of prepare_process that each platform does its own way.
void prepare_platform();

/// The most memory a run may come to hold, in bytes, decided once before
/// it: the least of the process's address-space and data limits, the room
/// its control group leaves (its limit less its usage, at every level), and
/// the machine's memory and swap. Under overcommit (Linux), a run that went
/// past it would be killed as it filled its buffers instead of failing; in
/// WebAssembly, what the module's memory can still grow by.
std::uint64_t memory_budget();

#endif  // PRAY_RESURRECT_MAIN_PROCESS_SETUP_H_
