// Decoding a creature archive, reviving the creature and encoding it again.
#include <cstddef>
#include <cstdint>

#include "filter_properties.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_fault(check_creature_revival(ByteView(data, size)));
  return 0;
}
