// The whole filter, from the bytes of standard input to those of its output
// streams, within a memory budget and on threads the input chooses, and to a
// reader that goes away halfway (check_filter_fuzz_input).
#include <cstddef>
#include <cstdint>

#include "filter_properties.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_fault(check_filter_fuzz_input(ByteView(data, size)));
  return 0;
}
