// Files by name on Windows: UTF-16 names through the wide file functions,
// each made absolute and given the \\?\ prefix, so that paths past
// MAX_PATH (260 characters) work and no character is read as the shell's.
#include <windows.h>

#include <algorithm>
#include <string>

#include "revive/native_files.h"
#include "main/stream_io.h"

const int NOT_REGULAR_FILE = ERROR_BAD_FILE_TYPE;
const int FILE_CHANGED = ERROR_HANDLE_EOF;
const int ALREADY_EXISTS = ERROR_ALREADY_EXISTS;

namespace {

/// Most bytes or characters one ReadFile, WriteFile or WriteConsoleW call
/// is asked to move.
constexpr DWORD MAX_TRANSFER = 64 * 1024;

constexpr std::intptr_t NO_HANDLE = 0;

/// The prefixes that take a path as it is, past MAX_PATH, for a drive's
/// path and for a network share's.
constexpr std::wstring_view VERBATIM_PREFIX = L"\\\\?\\";
constexpr std::wstring_view VERBATIM_SHARE_PREFIX = L"\\\\?\\UNC\\";
constexpr std::wstring_view SHARE_PREFIX = L"\\\\";

/// The Win32 error code of the call that just failed, never 0.
int failure_code() {
  const DWORD code = GetLastError();
  return static_cast<int>(code == ERROR_SUCCESS ? ERROR_GEN_FAILURE : code);
}

HANDLE as_handle(std::intptr_t handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle kept as an integer.
  return reinterpret_cast<HANDLE>(handle);
}

/// `path` made absolute, with the prefix that lifts MAX_PATH.
std::wstring long_path(const SystemPath& path) {
  const std::wstring& given = path.native();
  if (given.starts_with(VERBATIM_PREFIX)) return given;
  const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return given;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
  full.resize(length < needed ? length : 0);
  if (full.empty()) return given;
  if (full.starts_with(SHARE_PREFIX)) {
    return std::wstring(VERBATIM_SHARE_PREFIX) + full.substr(SHARE_PREFIX.size());
  }
  return std::wstring(VERBATIM_PREFIX) + full;
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

/// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8_of(std::wstring_view wide) {
  const int length = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

EntryLook look_at(const SystemPath& path) {
  const DWORD attributes = GetFileAttributesW(long_path(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {failure_code(), EntryKind::Other};
  return {0, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::File};
}

InputFile::InputFile(const SystemPath& path) : handle_(NO_HANDLE) {
  // Other readers may share the file; a writer may not, nor may one open it
  // for writing while it is read.
  HANDLE handle = CreateFileW(long_path(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_ = failure_code();
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    error_ = NOT_REGULAR_FILE;
  } else if (GetFileInformationByHandle(handle, &information) == 0) {
    error_ = failure_code();
  } else {
    size_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    identity_ = identity_of(information);
  }
}

InputFile::~InputFile() {
  if (handle_ != NO_HANDLE) CloseHandle(as_handle(handle_));
}

int InputFile::read_exactly(std::uint8_t* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, MAX_TRANSFER));
    DWORD read = 0;
    if (ReadFile(as_handle(handle_), into + done, wanted, &read, nullptr) == 0) {
      return failure_code();
    }
    if (read == 0) return FILE_CHANGED;
    done += read;
  }
  return 0;
}

int list_folder(const SystemPath& folder, std::vector<SystemPath>& entries) {
  entries.clear();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((long_path(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = failure_code();
    // A drive's top folder has no "." to find.
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  std::vector<std::wstring> names;
  int error = 0;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found) != 0);
  if (GetLastError() != ERROR_NO_MORE_FILES) error = failure_code();
  FindClose(search);
  if (error != 0) return error;
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) entries.push_back(folder / name);
  return 0;
}

NewFile::NewFile(const SystemPath& beside) : handle_(NO_HANDLE) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned number = 1;; ++number) {
    temporary_ = beside.parent_path() / (L".pray-revive-" + std::to_wstring(number) + L".tmp");
    handle = CreateFileW(long_path(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    const int error = failure_code();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      error_ = error;
      return;
    }
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  created_ = true;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) == 0) {
    error_ = failure_code();
  } else {
    identity_ = identity_of(information);
  }
}

NewFile::~NewFile() {
  if (handle_ != NO_HANDLE) CloseHandle(as_handle(handle_));
  if (created_ && !placed_) DeleteFileW(long_path(temporary_).c_str());
}

int NewFile::write_and_close(ByteView bytes) {
  HANDLE handle = as_handle(handle_);
  int error = 0;
  for (std::size_t done = 0; error == 0 && done < bytes.size();) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, MAX_TRANSFER));
    DWORD written = 0;
    if (WriteFile(handle, bytes.data() + done, wanted, &written, nullptr) == 0) {
      error = failure_code();
    }
    done += written;
  }
  if (error == 0 && FlushFileBuffers(handle) == 0) error = failure_code();
  handle_ = NO_HANDLE;
  if (CloseHandle(handle) == 0 && error == 0) error = failure_code();
  return error;
}

int NewFile::place_as(const SystemPath& target) {
  // Without MOVEFILE_REPLACE_EXISTING, a name that is taken stays as it is.
  if (MoveFileExW(long_path(temporary_).c_str(), long_path(target).c_str(),
                  MOVEFILE_WRITE_THROUGH) == 0) {
    const int error = failure_code();
    return error == ERROR_FILE_EXISTS ? ALREADY_EXISTS : error;
  }
  placed_ = true;
  return 0;
}

// Windows' heap maps its large blocks one by one, and unmaps each as it is
// freed.
void prepare_many_runs() {}

ErrorKind kind_of_error(int code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::InUse;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return ErrorKind::NotAllowed;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return ErrorKind::Missing;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::DiskFull;
    default:
      return ErrorKind::Other;
  }
}

std::vector<std::string> user_languages() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
  return {utf8_of(name)};
}

std::string shown_name(const SystemPath& path) { return utf8_of(path.native()); }

int write_text(std::string_view text) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || GetConsoleMode(output, &mode) == 0) {
    return write_all(STANDARD_OUTPUT_FD, text_bytes(text));
  }
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  for (std::size_t done = 0; done < wide.size();) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, MAX_TRANSFER));
    DWORD written = 0;
    if (WriteConsoleW(output, wide.data() + done, wanted, &written, nullptr) == 0) {
      return failure_code();
    }
    done += written;
  }
  return 0;
}
