// The stream layer on POSIX descriptors.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>

#include "main/standard_streams.h"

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

/// Room to reserve for reading `fd`: its size where it is a regular file.
std::size_t expected_input_size(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // One byte more so that the read that finds the end needs no growth.
    return static_cast<std::size_t>(info.st_size) + 1;
  }
  return InputBuffer::LEAST_STEP;
}

}  // namespace

const int OUT_OF_MEMORY_CODE = ENOMEM;

void prepare_standard_streams() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

int read_all(int fd, InputBuffer& input) {
  input.clear();
  if (!input.reserve(expected_input_size(fd))) return OUT_OF_MEMORY_CODE;
  for (;;) {
    if (!input.make_room()) {
      input.clear();
      return OUT_OF_MEMORY_CODE;
    }
    const ssize_t count = read(fd, input.free_room(), input.capacity() - input.size());
    if (count == 0) break;
    if (count > 0) {
      input.commit(static_cast<std::size_t>(count));
      continue;
    }
    int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) error = wait_until_ready(fd, POLLIN);
    if (error == EBADF && is_not_open(fd)) break;
    if (error != 0) {
      input.clear();
      return error;
    }
  }
  return 0;
}

int write_all(int fd, ByteView bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count =
        write(fd, bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    // A device that takes nothing would otherwise be retried forever.
    int error = count == 0 ? EIO : errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) error = wait_until_ready(fd, POLLOUT);
    if (error == EBADF && is_not_open(fd)) return 0;
    if (error != 0) return error;
  }
  return 0;
}

int close_stream(int fd) {
  if (close(fd) == 0 || errno == EBADF) return 0;
  // After EINTR the descriptor is gone on Linux and unknown elsewhere; either
  // way the data may not have arrived, which is what a caller must hear.
  return errno;
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

std::string describe_os_error(int code) {
  return std::generic_category().message(code) + " (os error " + std::to_string(code) + ")";
}
