// The whole filter, from the bytes of standard input to those of its output
// streams, once with a reader that takes everything and once with one that
// goes away halfway.
#include <cstddef>
#include <cstdint>

#include "filter_properties.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView input(data, size);
  report_fault(check_filter_run(input));
  report_fault(check_filter_run(input, size / 2));
  return 0;
}
