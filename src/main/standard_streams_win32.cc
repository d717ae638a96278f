// The stream layer on Win32 handles. The descriptors only lead to the
// handles, which are read and written directly: the C runtime's text mode
// would turn CR LF into LF, LF into CR LF, and stop reading at the first 0x1A.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "main/standard_streams.h"

namespace {

constexpr int STANDARD_FDS[] = {STANDARD_INPUT_FD, STANDARD_OUTPUT_FD, STANDARD_ERROR_FD};

/// What _get_osfhandle gives for a descriptor with no handle behind it: the
/// process was started without that stream.
constexpr std::intptr_t NO_HANDLE = -1;
/// The same, as newer C runtimes mark a standard stream that has no handle.
constexpr std::intptr_t NO_CONSOLE_HANDLE = -2;

/// Most bytes one ReadFile or WriteFile call is asked to move; consoles of
/// older Windows versions fail larger requests.
constexpr std::size_t MAX_TRANSFER = std::size_t{64} * 1024;

/// Room for the longest description the system gives of an error code.
constexpr DWORD DESCRIPTION_CAPACITY = 1024;

/// The Win32 handle behind `fd`, or nullptr when there is none.
HANDLE handle_of(int fd) {
  const std::intptr_t handle = _get_osfhandle(fd);
  if (handle == NO_HANDLE || handle == NO_CONSOLE_HANDLE || handle == 0) {
    return nullptr;
  }
  // The C runtime hands handles over as integers.
  return reinterpret_cast<HANDLE>(handle);  // NOLINT(performance-no-int-to-ptr)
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
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) != 0 &&
      size.QuadPart > 0) {
    // One byte more so that the read that finds the end needs no growth.
    return static_cast<std::size_t>(size.QuadPart) + 1;
  }
  return InputBuffer::LEAST_STEP;
}

/// The system's description of a Win32 error code, in UTF-8 and on one line:
/// FormatMessage ends it, and sometimes breaks it, with CR LF, and a report
/// ends in one LF alone.
std::string describe_win32_error(int code) {
  wchar_t wide[DESCRIPTION_CAPACITY];
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, wide, DESCRIPTION_CAPACITY, nullptr);
  const int wide_length = static_cast<int>(length);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, nullptr,
                                       0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, utf8.data(), size, nullptr,
                      nullptr);

  std::string text;
  for (const char c : utf8) {
    const bool line_break = c == '\r' || c == '\n';
    if (!line_break) {
      text += c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? "Unknown error" : text;
}

}  // namespace

const int OUT_OF_MEMORY_CODE = ERROR_NOT_ENOUGH_MEMORY;

void prepare_standard_streams() {
  // Windows has no SIGPIPE; a reader that has gone fails the write instead.
  // Binary mode is set as well, for anything that reaches the streams through
  // the C runtime.
  for (const int fd : STANDARD_FDS) _setmode(fd, _O_BINARY);
}

int read_all(int fd, InputBuffer& input) {
  // A missing handle reads as empty, and a pipe whose writer has gone has
  // reached its end.
  input.clear();
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return 0;
  if (!input.reserve(expected_input_size(handle))) return OUT_OF_MEMORY_CODE;
  for (;;) {
    if (!input.make_room()) {
      input.clear();
      return OUT_OF_MEMORY_CODE;
    }
    const DWORD wanted =
        static_cast<DWORD>(std::min(input.capacity() - input.size(), MAX_TRANSFER));
    DWORD count = 0;
    if (ReadFile(handle, input.free_room(), wanted, &count, nullptr) == 0) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      input.clear();
      return last_error();
    }
    if (count == 0) break;
    input.commit(count);
  }
  return 0;
}

int write_all(int fd, ByteView bytes) {
  // A missing handle takes every write.
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return 0;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const DWORD wanted =
        static_cast<DWORD>(std::min(bytes.size() - written, MAX_TRANSFER));
    DWORD count = 0;
    if (WriteFile(handle, bytes.data() + written, wanted, &count, nullptr) == 0) {
      return last_error();
    }
    // A device that takes nothing would otherwise be retried forever.
    if (count == 0) return ERROR_WRITE_FAULT;
    written += count;
  }
  return 0;
}

int close_stream(int fd) {
  // The handle is closed, not the descriptor: the C runtime never flushes
  // it, and its close would not report what the system says.
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return 0;
  if (CloseHandle(handle) == 0) return last_error();
  return 0;
}

bool is_terminal(int fd) {
  // A console handle takes console modes; a pipe or a file does not.
  HANDLE handle = handle_of(fd);
  DWORD mode = 0;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

std::string describe_os_error(int code) {
  return describe_win32_error(code) + " (os error " + std::to_string(code) + ")";
}
