// The stream layer's primitives on Win32 handles. The descriptors only lead
// to the handles, which are read and written directly: the C runtime's text
// mode would turn CR LF into LF, LF into CR LF, and stop reading at 0x1A.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "main/stream_io.h"

namespace {

/// What _get_osfhandle gives for a descriptor with no handle behind it: the
/// process was started without that stream.
constexpr std::intptr_t NO_HANDLE = -1;
/// The same, as newer C runtimes mark a standard stream that has no handle.
constexpr std::intptr_t NO_CONSOLE_HANDLE = -2;

/// Most bytes one ReadFile or WriteFile call is asked to move; consoles of
/// older Windows versions fail larger requests.
constexpr std::size_t MAX_TRANSFER = std::size_t{64} * 1024;

/// Capacity for the longest description the system gives of an error code.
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

Transfer read_some(int fd, std::uint8_t* into, std::size_t capacity) {
  // A missing handle reads as empty, and a pipe whose writer has gone has
  // reached its end.
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return {0, 0};
  const auto wanted = static_cast<DWORD>(std::min(capacity, MAX_TRANSFER));
  DWORD count = 0;
  if (ReadFile(handle, into, wanted, &count, nullptr) == 0) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
    return {0, last_error()};
  }
  return {count, 0};
}

Transfer write_some(int fd, ByteView bytes) {
  // A missing handle takes every write.
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return {bytes.size(), 0};
  const auto wanted = static_cast<DWORD>(std::min(bytes.size(), MAX_TRANSFER));
  DWORD count = 0;
  if (WriteFile(handle, bytes.data(), wanted, &count, nullptr) == 0) return {0, last_error()};
  // A device that takes nothing would otherwise be retried forever.
  if (count == 0) return {0, ERROR_WRITE_FAULT};
  return {count, 0};
}

std::size_t input_size_hint(int fd) {
  HANDLE handle = handle_of(fd);
  LARGE_INTEGER size{};
  if (handle != nullptr && GetFileType(handle) == FILE_TYPE_DISK &&
      GetFileSizeEx(handle, &size) != 0 && size.QuadPart > 0) {
    return static_cast<std::size_t>(size.QuadPart);
  }
  return 0;
}

bool is_terminal(int fd) {
  // A console handle takes console modes; a pipe or a file does not.
  HANDLE handle = handle_of(fd);
  DWORD mode = 0;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

bool same_regular_file(int a, int b) {
  HANDLE first = handle_of(a);
  HANDLE second = handle_of(b);
  if (first == nullptr || second == nullptr || GetFileType(first) != FILE_TYPE_DISK ||
      GetFileType(second) != FILE_TYPE_DISK) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION first_info{};
  BY_HANDLE_FILE_INFORMATION second_info{};
  return GetFileInformationByHandle(first, &first_info) != 0 &&
         GetFileInformationByHandle(second, &second_info) != 0 &&
         first_info.dwVolumeSerialNumber == second_info.dwVolumeSerialNumber &&
         first_info.nFileIndexHigh == second_info.nFileIndexHigh &&
         first_info.nFileIndexLow == second_info.nFileIndexLow;
}

int close_stream(int fd) {
  // The handle is closed, not the descriptor: the C runtime never flushes
  // it, and its close would not report what the system says.
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return 0;
  if (CloseHandle(handle) == 0) return last_error();
  return 0;
}

std::string describe_system_error(int code) { return describe_win32_error(code); }

// The heap gives no way to drop pages inside a block, so the input stays
// until the run ends.
void release_input(ByteView /*done*/) {}
