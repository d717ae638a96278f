#include "main/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {

constexpr int STDOUT_FD = 1;
constexpr int STDERR_FD = 2;

/// Initial room for input whose size is not known in advance.
constexpr std::size_t READ_CHUNK = 64 * 1024;

/// Waits until a non-blocking descriptor is ready for `events`.
void wait_until_ready(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

/// Room to reserve for reading `fd`: its size where it is a regular file.
std::size_t expected_input_size(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // One byte more so that the read that finds the end needs no growth.
    return static_cast<std::size_t>(info.st_size) + 1;
  }
  return READ_CHUNK;
}

}  // namespace

void prepare_standard_streams() { std::signal(SIGPIPE, SIG_IGN); }

Expected<Bytes, RunError> read_all(int fd) {
  Bytes input(expected_input_size(fd));
  std::size_t filled = 0;
  for (;;) {
    if (filled == input.size()) input.resize(input.size() * 2);
    const ssize_t count = read(fd, input.data() + filled, input.size() - filled);
    if (count > 0) {
      filled += static_cast<std::size_t>(count);
    } else if (count == 0) {
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_until_ready(fd, POLLIN);
    } else if (errno == EBADF) {
      break;
    } else {
      return RunError::from_os_error(errno);
    }
  }
  input.resize(filled);
  return input;
}

int write_all(int fd, ByteView bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count =
        write(fd, bytes.data() + written, bytes.size() - written);
    if (count >= 0) {
      written += static_cast<std::size_t>(count);
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_until_ready(fd, POLLOUT);
    } else if (errno == EBADF) {
      return 0;
    } else {
      return errno;
    }
  }
  return 0;
}

int write_to_stderr(std::string_view text) {
  return write_all(STDERR_FD,
                   ByteView(reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size()));
}

BufferedOutput::BufferedOutput(int fd) : fd_(fd) { buffer_.reserve(CAPACITY); }

Status BufferedOutput::write(ByteView bytes) {
  if (buffer_.size() + bytes.size() <= CAPACITY) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return {};
  }
  if (Status flushed = flush(); !flushed.has_value()) return flushed;
  if (bytes.size() >= CAPACITY) {
    // Large blocks go straight out rather than through the buffer.
    if (const int error = write_all(fd_, bytes); error != 0) {
      return RunError::from_os_error(error);
    }
    return {};
  }
  buffer_.assign(bytes.begin(), bytes.end());
  return {};
}

Status BufferedOutput::flush() {
  const int error = write_all(fd_, buffer_);
  buffer_.clear();
  if (error != 0) return RunError::from_os_error(error);
  return {};
}

BufferedOutput& standard_output() {
  static BufferedOutput output(STDOUT_FD);
  return output;
}
