#include "main/standard_streams.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include <algorithm>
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

#ifdef _WIN32
// On Windows the descriptors only lead to the Win32 handles, which are read
// and written directly: the C runtime's text mode would turn CR LF into LF,
// LF into CR LF, and stop reading at the first 0x1A.

/// The descriptors of standard input, output and error.
constexpr int STANDARD_FDS[] = {STDIN_FD, STDOUT_FD, STDERR_FD};

/// What _get_osfhandle gives for a descriptor with no handle behind it: the
/// process was started without that stream.
constexpr std::intptr_t NO_HANDLE = -1;
/// The same, as newer C runtimes mark a standard stream that has no handle.
constexpr std::intptr_t NO_CONSOLE_HANDLE = -2;

/// Most bytes one ReadFile or WriteFile call is asked to move; consoles of
/// older Windows versions fail larger requests.
constexpr std::size_t MAX_TRANSFER = 64 * 1024;

/// The Win32 handle behind `fd`, or nullptr when there is none.
HANDLE handle_of(int fd) {
  const std::intptr_t handle = _get_osfhandle(fd);
  if (handle == NO_HANDLE || handle == NO_CONSOLE_HANDLE || handle == 0) {
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(handle);
}

/// The Win32 error code of the call that just failed; never 0, so that a
/// failure can never pass for success.
int last_error() {
  const DWORD code = GetLastError();
  return static_cast<int>(code == ERROR_SUCCESS ? ERROR_GEN_FAILURE : code);
}

/// Room to reserve for reading `handle`: its size where it is a file.
std::size_t expected_input_size(HANDLE handle) {
  LARGE_INTEGER size{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
      size.QuadPart > 0) {
    // One byte more so that the read that finds the end needs no growth.
    return static_cast<std::size_t>(size.QuadPart) + 1;
  }
  return READ_CHUNK;
}

/// read_all for Windows: a missing handle reads as empty, and a pipe whose
/// writer has gone has reached its end.
Expected<Bytes, RunError> read_all_windows(int fd) {
  const HANDLE handle = handle_of(fd);
  if (handle == nullptr) return Bytes{};
  Bytes input(expected_input_size(handle));
  std::size_t filled = 0;
  for (;;) {
    if (filled == input.size()) input.resize(input.size() * 2);
    const DWORD wanted =
        static_cast<DWORD>(std::min(input.size() - filled, MAX_TRANSFER));
    DWORD count = 0;
    if (!ReadFile(handle, input.data() + filled, wanted, &count, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      return RunError::from_os_error(last_error());
    }
    if (count == 0) break;
    filled += count;
  }
  input.resize(filled);
  return input;
}

/// write_all for Windows: a missing handle takes every write.
int write_all_windows(int fd, ByteView bytes) {
  const HANDLE handle = handle_of(fd);
  if (handle == nullptr) return 0;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const DWORD wanted =
        static_cast<DWORD>(std::min(bytes.size() - written, MAX_TRANSFER));
    DWORD count = 0;
    if (!WriteFile(handle, bytes.data() + written, wanted, &count, nullptr)) {
      return last_error();
    }
    // A device that takes nothing would otherwise be retried forever.
    if (count == 0) return ERROR_WRITE_FAULT;
    written += count;
  }
  return 0;
}

#else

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

#endif

}  // namespace

void prepare_standard_streams() {
#ifdef _WIN32
  // Windows has no SIGPIPE; a reader that has gone fails the write instead.
  // Binary mode is set as well, for anything that reaches the streams through
  // the C runtime.
  for (const int fd : STANDARD_FDS) _setmode(fd, _O_BINARY);
#else
  (void)std::signal(SIGPIPE, SIG_IGN);
#endif
}

Expected<Bytes, RunError> read_all(int fd) {
#ifdef _WIN32
  return read_all_windows(fd);
#else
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
#endif
}

int write_all(int fd, ByteView bytes) {
#ifdef _WIN32
  return write_all_windows(fd, bytes);
#else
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
#endif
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
