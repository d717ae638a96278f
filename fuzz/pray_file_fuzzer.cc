// Reading a PRAY file, and writing its blocks back.
#include <cstddef>
#include <cstdint>

#include "filter_properties.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_fault(check_pray_file_parse(ByteView(data, size)));
  return 0;
}
