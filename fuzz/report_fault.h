// How a fuzz target turns a broken promise into a crash the fuzzer keeps.
#ifndef PRAY_RESURRECT_FUZZ_REPORT_FAULT_H_
#define PRAY_RESURRECT_FUZZ_REPORT_FAULT_H_

#include <cstdio>
#include <cstdlib>
#include <string>

/// Crashes the fuzzer with `fault` when a check found one, so that it keeps
/// the input that broke a promise as it keeps a crashing one.
inline void report_fault(const std::string& fault) {
  if (fault.empty()) return;
  (void)std::fprintf(stderr, "broken promise: %s\n", fault.c_str());
  std::abort();
}

#endif  // PRAY_RESURRECT_FUZZ_REPORT_FAULT_H_
