// Both encoders over any data: each must write a level 6 stream that decodes
// back to it.
#include <cstddef>
#include <cstdint>

#include "codec_differential.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_fault(encoding_difference(ByteView(data, size)).value_or(""));
  return 0;
}
