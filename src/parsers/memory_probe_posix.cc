// memory_could_hold on POSIX systems. Linux is asked for its memory and swap
// and for the limit of the process's control group, WebAssembly for the
// limit its memory grows to; the others fail an allocation that cannot be
// had.
#include "parsers/memory_probe.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#include <unistd.h>
#endif

#ifdef __linux__
namespace {

constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

/// The lines of a file, without their line ends; none when it cannot be
/// read. C's streams, not C++'s: iostreams would cost every run the start-up
/// of their locale.
std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return lines;
  std::string line;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  (void)std::fclose(file);
  return lines;
}

/// The first line of a file, or "" when it cannot be read.
std::string first_line(const std::string& path) {
  std::vector<std::string> lines = lines_of(path);
  return lines.empty() ? std::string() : std::move(lines.front());
}

/// A limit as a control group file states it: a number, or "max" for none.
std::uint64_t parse_limit(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end != text.data() ? value : NO_LIMIT;
}

/// The lowest memory limit on the way from the group at `path` (as
/// /proc/self/cgroup names it) up to the root, read from `file` in each
/// group's directory under `mount`.
std::uint64_t lowest_limit(const std::string& mount, std::string path, const char* file) {
  std::uint64_t lowest = NO_LIMIT;
  for (;;) {
    lowest = std::min(lowest, parse_limit(first_line(mount + path + "/" + file)));
    if (path.empty() || path == "/") return lowest;
    path.erase(path.find_last_of('/'));
  }
}

/// The memory limit of the process's control group, cgroup v2 or v1; found
/// once, since a process does not move between groups on its own.
std::uint64_t control_group_limit() {
  static const std::uint64_t limit = [] {
    std::uint64_t found = NO_LIMIT;
    for (const std::string& line : lines_of("/proc/self/cgroup")) {
      // hierarchy-ID:controller-list:path
      const std::size_t first = line.find(':');
      const std::size_t second = line.find(':', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      const std::string controllers = line.substr(first + 1, second - first - 1);
      const std::string path = line.substr(second + 1);
      if (controllers.empty()) {
        found = std::min(found, lowest_limit("/sys/fs/cgroup", path, "memory.max"));
      } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
        found = std::min(found,
                         lowest_limit("/sys/fs/cgroup/memory", path, "memory.limit_in_bytes"));
      }
    }
    return found;
  }();
  return limit;
}

}  // namespace
#endif

bool memory_could_hold(std::uint64_t bytes) {
#ifdef __linux__
  // Asking the system costs a few calls; small buffers cannot matter.
  constexpr std::uint64_t CHECKED_SIZE = std::uint64_t{1} << 20;
  constexpr std::uint64_t KILOBYTE = 1024;
  if (bytes < CHECKED_SIZE) return true;
  struct sysinfo system {};
  rusage usage{};
  if (sysinfo(&system) != 0 || getrusage(RUSAGE_SELF, &usage) != 0) return true;
  // All the memory and swap there is, or the group's limit if lower, less
  // the most this process has held: a bound no run can pass, whatever else
  // the machine is doing.
  const std::uint64_t total = std::min(
      (std::uint64_t{system.totalram} + std::uint64_t{system.totalswap}) * system.mem_unit,
      control_group_limit());
  const std::uint64_t held = static_cast<std::uint64_t>(usage.ru_maxrss) * KILOBYTE;
  return held < total && bytes <= total - held;
#elif defined(__EMSCRIPTEN__)
  // The limit also bounds any one buffer: a 32-bit module cannot even ask
  // for one past it.
  const std::uint64_t limit = emscripten_get_heap_max();
  const std::uint64_t held = reinterpret_cast<std::uintptr_t>(sbrk(0));
  return held < limit && bytes <= limit - held;
#else
  (void)bytes;
  return true;
#endif
}
