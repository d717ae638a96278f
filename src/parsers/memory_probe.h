// Whether the system could still give the process a buffer, asked before a
// large one is filled.
#ifndef PRAY_RESURRECT_PARSERS_MEMORY_PROBE_H_
#define PRAY_RESURRECT_PARSERS_MEMORY_PROBE_H_

#include <cstdint>

/// False when the system could never give the process `bytes` more than it
/// holds now. Under overcommit (Linux), such a buffer would otherwise get
/// the process killed as it is filled instead of failing; in WebAssembly
/// one past the module's memory limit cannot be asked for; elsewhere
/// allocating it fails by itself, and this says true.
bool memory_could_hold(std::uint64_t bytes);

#endif  // PRAY_RESURRECT_PARSERS_MEMORY_PROBE_H_
