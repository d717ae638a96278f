// The stream layer's primitives on POSIX descriptors, and giving the system back
// the pages of input that has been read for good.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "main/stream_io.h"

namespace {

/// Waits until a non-blocking descriptor is ready for `events`; returns 0 or
/// the errno value of a failed wait.
int wait_until_ready(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

/// True when `fd` is no open descriptor at all. EBADF also comes back for a
/// descriptor open in the wrong direction, which is a real failure.
bool is_not_open(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

Transfer read_some(int fd, std::uint8_t* into, std::size_t capacity) {
  for (;;) {
    const ssize_t count = read(fd, into, capacity);
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) error = wait_until_ready(fd, POLLIN);
    if (error == 0) continue;
    if (error == EBADF && is_not_open(fd)) return {0, 0};
    return {0, error};
  }
}

Transfer write_some(int fd, ByteView bytes) {
  for (;;) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count > 0) return {static_cast<std::size_t>(count), 0};
    // A device that takes nothing would otherwise be retried forever.
    int error = count == 0 ? EIO : errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) error = wait_until_ready(fd, POLLOUT);
    if (error == 0) continue;
    if (error == EBADF && is_not_open(fd)) return {bytes.size(), 0};
    return {0, error};
  }
}

std::size_t input_size_hint(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    return static_cast<std::size_t>(info.st_size);
  }
  return 0;
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool same_regular_file(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISREG(first.st_mode) &&
         S_ISREG(second.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int close_stream(int fd) {
  if (close(fd) == 0 || errno == EBADF) return 0;
  // After EINTR the descriptor is gone on Linux and unknown elsewhere; either
  // way the data may not have arrived, which is what a caller must hear.
  return errno;
}

std::string describe_system_error(int code) { return std::generic_category().message(code); }

void release_input(ByteView done) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(done.data());
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + done.size()) / page * page;
  if (first >= end) return;
  // The buffer is the caller's own, writable memory; only the view is const.
  auto* pages = const_cast<std::uint8_t*>(done.data()) + (first - start);
  // Only a hint: where it fails, the pages stay and cost what they did.
  (void)madvise(pages, end - first, MADV_DONTNEED);
}
