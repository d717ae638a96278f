// The decoder over any bytes: it must accept and refuse exactly what zlib's
// own inflate does, and decode the same bytes.
#include <cstddef>
#include <cstdint>

#include "decoder_differential.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_fault(decoding_difference(ByteView(data, size)).value_or(""));
  return 0;
}
