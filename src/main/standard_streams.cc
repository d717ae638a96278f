#include "main/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

/// The descriptor of standard input.
constexpr int STDIN_FD = 0;
/// The descriptor of standard output.
constexpr int STDOUT_FD = 1;
/// The descriptor of standard error.
constexpr int STDERR_FD = 2;

/// Initial room for input whose size is not known in advance.
constexpr std::size_t READ_CHUNK = std::size_t{64} * 1024;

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
  return READ_CHUNK;
}

}  // namespace

void prepare_standard_streams() { (void)std::signal(SIGPIPE, SIG_IGN); }

Expected<Bytes, RunError> read_all(int fd) {
  Bytes input(expected_input_size(fd));
  std::size_t filled = 0;
  for (;;) {
    if (filled == input.size()) input.resize(input.size() * 2);
    const ssize_t count = read(fd, input.data() + filled, input.size() - filled);
    if (count == 0) break;
    if (count > 0) {
      filled += static_cast<std::size_t>(count);
      continue;
    }
    int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) error = wait_until_ready(fd, POLLIN);
    if (error == EBADF && is_not_open(fd)) break;
    if (error != 0) return RunError::from_os_error(error);
  }
  input.resize(filled);
  return input;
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

ProcessStreams own_process_streams() {
  return {
      .read_input = [] { return read_all(STDIN_FD); },
      .write_output = [](ByteView bytes) { return write_all(STDOUT_FD, bytes); },
      .write_error = [](ByteView bytes) { return write_all(STDERR_FD, bytes); },
      .end = [](int status) { std::_Exit(status); },
  };
}

ProcessStreams& process_streams() {
  static ProcessStreams streams = own_process_streams();
  return streams;
}

void end_process_with(int status) {
  process_streams().end(status);
  // Only reached if a stand-in returned: the process still ends here.
  std::_Exit(status);
}

int write_to_stderr(std::string_view text) {
  return process_streams().write_error(
      ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

BufferedOutput::BufferedOutput(ByteWriter writer) : writer_(std::move(writer)) {
  buffer_.reserve(CAPACITY);
}

Status BufferedOutput::write(ByteView bytes) {
  if (buffer_.size() + bytes.size() <= CAPACITY) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return {};
  }
  if (Status flushed = flush(); !flushed.has_value()) return flushed;
  if (bytes.size() >= CAPACITY) {
    // Large blocks go straight out rather than through the buffer.
    if (const int error = writer_(bytes); error != 0) {
      return RunError::from_os_error(error);
    }
    return {};
  }
  buffer_.assign(bytes.begin(), bytes.end());
  return {};
}

Status BufferedOutput::flush() {
  const int error = writer_(buffer_);
  buffer_.clear();
  if (error != 0) return RunError::from_os_error(error);
  return {};
}

BufferedOutput& standard_output() {
  static BufferedOutput output(
      [](ByteView bytes) { return process_streams().write_output(bytes); });
  return output;
}
