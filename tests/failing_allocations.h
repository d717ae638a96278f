// A seam for running out of memory: the test program's operator new, which
// can be made to fail from a chosen allocation on, on every thread.
#ifndef PRAY_RESURRECT_TESTS_FAILING_ALLOCATIONS_H_
#define PRAY_RESURRECT_TESTS_FAILING_ALLOCATIONS_H_

#include <cstdint>

/// From the `n`th allocation after this call on (1 for the next one), every
/// allocation fails, as when memory has run out: operator new throws
/// std::bad_alloc, and its nothrow forms give null. 0 lets every allocation
/// succeed again. Allocations are counted either way.
void fail_allocations_from(std::uint64_t n);

/// How many allocations were asked for since the last fail_allocations_from.
std::uint64_t allocations_counted();

/// While one lives, allocations on its thread are neither counted nor
/// failed: for a test's own bookkeeping in the middle of a run, such as
/// gathering what the run writes.
class AllocationsAllowed {
 public:
  AllocationsAllowed();
  ~AllocationsAllowed();
  AllocationsAllowed(const AllocationsAllowed&) = delete;
  AllocationsAllowed& operator=(const AllocationsAllowed&) = delete;
};

#endif  // PRAY_RESURRECT_TESTS_FAILING_ALLOCATIONS_H_
