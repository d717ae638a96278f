// memory_could_hold on POSIX systems: Linux is asked for its memory and swap;
// the others fail an allocation that cannot be had.
#include "parsers/memory_probe.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/sysinfo.h>
#endif

bool memory_could_hold(std::uint64_t bytes) {
#ifdef __linux__
  // Asking the system costs two calls; small buffers cannot matter.
  constexpr std::uint64_t CHECKED_SIZE = std::uint64_t{1} << 20;
  constexpr std::uint64_t KILOBYTE = 1024;
  if (bytes < CHECKED_SIZE) return true;
  struct sysinfo system {};
  rusage usage{};
  if (sysinfo(&system) != 0 || getrusage(RUSAGE_SELF, &usage) != 0) return true;
  // All the memory and swap there is, less the most this process has held:
  // a bound no run can pass, whatever else the machine is doing.
  const std::uint64_t total =
      (std::uint64_t{system.totalram} + std::uint64_t{system.totalswap}) * system.mem_unit;
  const std::uint64_t held = static_cast<std::uint64_t>(usage.ru_maxrss) * KILOBYTE;
  return held < total && bytes <= total - held;
#else
  (void)bytes;
  return true;
#endif
}
