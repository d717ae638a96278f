// Process set-up on POSIX systems: signals, glibc's thread stacks and
// malloc arenas, and the memory a run may hold: on Linux its resource
// limits, its control group and the machine's memory and swap, in
// WebAssembly the limit its memory grows to.
#include <csignal>

#include <cstddef>
#include <cstdint>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#endif

#ifdef __linux__
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#include <unistd.h>
#endif

#include "main/process_setup.h"
#include "main/run_plan.h"

namespace {

#ifdef __linux__
constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

/// Room for a control group file's contents, and for a path: the budget is
/// found before the run, where nothing catches an allocation that fails, so
/// it allocates nothing.
constexpr std::size_t TEXT_CAPACITY = 4096;

/// The start of a file, without the line end after it; empty when it cannot
/// be read. C's streams, not C++'s: iostreams would cost every run the
/// start-up of their locale.
std::string_view read_text(const char* path, std::array<char, TEXT_CAPACITY>& text) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return {};
  const std::size_t read = std::fread(text.data(), 1, text.size(), file);
  (void)std::fclose(file);
  return {text.data(), read};
}

/// A limit or usage as a control group file states it: a number, or "max"
/// for none.
std::uint64_t parse_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end != text.data() ? value : NO_LIMIT;
}

/// The number in the file `name` of the directory `mount` + `group`.
std::uint64_t group_number(std::string_view mount, std::string_view group, const char* name) {
  std::array<char, TEXT_CAPACITY> path{};
  const int length = std::snprintf(path.data(), path.size(), "%.*s%.*s/%s",
                                   static_cast<int>(mount.size()), mount.data(),
                                   static_cast<int>(group.size()), group.data(), name);
  if (length < 0 || static_cast<std::size_t>(length) >= path.size()) return NO_LIMIT;
  std::array<char, TEXT_CAPACITY> text{};
  return parse_number(read_text(path.data(), text));
}

/// The least room left on the way from the group `group` (as
/// /proc/self/cgroup names it) up to the root: each group's limit, read
/// from `limit_file` in its directory under `mount`, less its usage, read
/// from `usage_file`.
std::uint64_t least_room(std::string_view mount, std::string_view group, const char* limit_file,
                         const char* usage_file) {
  std::uint64_t least = NO_LIMIT;
  for (;;) {
    const std::uint64_t limit = group_number(mount, group, limit_file);
    if (limit != NO_LIMIT) {
      const std::uint64_t usage = group_number(mount, group, usage_file);
      least = std::min(least, usage == NO_LIMIT || usage >= limit ? 0 : limit - usage);
    }
    const std::size_t parent = group.find_last_of('/');
    if (parent == std::string_view::npos || group.size() <= 1) return least;
    group = group.substr(0, parent);
  }
}

/// The room the process's control group, cgroup v2 or v1, leaves.
std::uint64_t control_group_room() {
  std::array<char, TEXT_CAPACITY> text{};
  std::string_view lines = read_text("/proc/self/cgroup", text);
  std::uint64_t room = NO_LIMIT;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    // hierarchy-ID:controller-list:path
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view group = line.substr(second + 1);
    bool memory = false;
    for (std::string_view rest = controllers; !rest.empty();) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      memory = memory || rest.substr(0, comma) == "memory";
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    if (controllers.empty()) {
      room = std::min(room, least_room("/sys/fs/cgroup", group, "memory.max", "memory.current"));
    } else if (memory) {
      room = std::min(room, least_room("/sys/fs/cgroup/memory", group, "memory.limit_in_bytes",
                                       "memory.usage_in_bytes"));
    }
  }
  return room;
}

/// A resource limit of the process, or NO_LIMIT.
std::uint64_t resource_limit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NO_LIMIT;
  return limit.rlim_cur;
}
#endif

}  // namespace

void prepare_platform() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
  // std::thread takes no stack size; glibc's default for new threads is the
  // one setting it reads.
  pthread_attr_t defaults{};
  if (pthread_attr_init(&defaults) == 0) {
    if (pthread_attr_setstacksize(&defaults, THREAD_STACK_SIZE) == 0) {
      (void)pthread_setattr_default_np(&defaults);
    }
    (void)pthread_attr_destroy(&defaults);
  }
  if (resource_limit(RLIMIT_AS) != NO_LIMIT) {
    (void)mallopt(M_ARENA_MAX, ARENAS_UNDER_ADDRESS_LIMIT);
  }
#endif
}

std::uint64_t memory_budget() {
#ifdef __linux__
  std::uint64_t budget = std::min({resource_limit(RLIMIT_AS), resource_limit(RLIMIT_DATA),
                                   control_group_room()});
  struct sysinfo system {};
  if (sysinfo(&system) == 0) {
    // All the memory and swap there is: a bound no run can pass, whatever
    // else the machine is doing.
    budget = std::min(budget, (std::uint64_t{system.totalram} + system.totalswap) * system.mem_unit);
  }
  return budget;
#elif defined(__EMSCRIPTEN__)
  // A 32-bit module cannot even ask for memory past its limit.
  const std::uint64_t limit = emscripten_get_heap_max();
  const std::uint64_t held = reinterpret_cast<std::uintptr_t>(sbrk(0));
  return held < limit ? limit - held : 0;
#else
  // Elsewhere an allocation that cannot be had fails by itself.
  return std::numeric_limits<std::uint64_t>::max();
#endif
}
