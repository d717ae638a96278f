// Files by name on Windows: UTF-16 names through the wide file functions,
// each made absolute and given the \\?\ prefix, so that paths past
// MAX_PATH (260 characters) work and no character is read as the shell's.
// A NewFile has a temporary name and is marked for deletion
// (FileDispositionInfo) until it is renamed through its handle without
// replacing (FileRenameInfo), so that the system deletes it however the
// process ends; where the mark cannot be set, the console's stop events
// remove it by name.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
/// The system's own form of the prefix that takes a path as it is, which
/// a rename through a handle is given.
constexpr std::wstring_view SYSTEM_PREFIX = L"\\??\\";

/// FILETIME's ticks, each a tenth of a microsecond.
constexpr std::uint64_t TICKS_PER_SECOND = 10'000'000;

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

std::uint64_t ticks_of(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

FileVersion version_of(const BY_HANDLE_FILE_INFORMATION& information) {
  return {identity_of(information),
          (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow,
          ticks_of(information.ftLastWriteTime), 0};
}

/// Whether `found`, a temporary file of this program's, was last written
/// longer than STALE_TEMPORARY_AGE ago.
bool is_stale(const WIN32_FIND_DATAW& found) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t written = ticks_of(found.ftLastWriteTime);
  const auto age = static_cast<std::uint64_t>(STALE_TEMPORARY_AGE.count());
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && ticks_of(now) > written &&
         ticks_of(now) - written > age * TICKS_PER_SECOND;
}

/// Whether `path` names an entry of its folder, as a listing finds it: a
/// file that is being deleted, which no one may open any more, is found.
bool is_listed(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

/// Has the system delete the file open as `handle` when its last handle
/// closes, or not.
bool set_deleted_on_close(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

/// Renames the file open as `handle` to `target` (as long_path gives it)
/// only where no file has that name; returns 0 or an error code.
int rename_without_replacing(HANDLE handle, const std::wstring& target) {
  const std::wstring name = target.starts_with(VERBATIM_PREFIX)
                                ? std::wstring(SYSTEM_PREFIX) + target.substr(VERBATIM_PREFIX.size())
                                : target;
  const std::size_t name_bytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename->FileName, name.data(), name_bytes);
  if (SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != 0) {
    return 0;
  }
  return failure_code();
}

/// The named temporary file that the system could not be left to delete,
/// for the console's stop handler; null while there is none.
SRWLOCK named_temporary_lock = SRWLOCK_INIT;
const wchar_t* named_temporary = nullptr;

/// Marks the named temporary file for deletion, which the handle's closing
/// as the process ends carries out, and keeps the lock: the file is never
/// placed after that.
BOOL WINAPI remove_temporary_on_stop(DWORD) {
  AcquireSRWLockExclusive(&named_temporary_lock);
  if (named_temporary != nullptr) DeleteFileW(named_temporary);
  // The next handler, the system's, ends the process.
  return FALSE;
}

/// Sets, or with null clears, the name that remove_temporary_on_stop
/// removes.
void set_named_temporary(const wchar_t* name) {
  static const bool handled = SetConsoleCtrlHandler(remove_temporary_on_stop, TRUE) != 0;
  (void)handled;
  AcquireSRWLockExclusive(&named_temporary_lock);
  named_temporary = name;
  ReleaseSRWLockExclusive(&named_temporary_lock);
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
    opened_ = version_of(information);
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

int InputFile::unchanged_since_opened() const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(as_handle(handle_), &information) == 0) return failure_code();
  return version_of(information) == opened_ ? 0 : FILE_CHANGED;
}

int list_folder(const SystemPath& folder, std::vector<SystemPath>& entries) {
  entries.clear();
  WIN32_FIND_DATAW found{};
  std::wstring pattern = long_path(folder);
  // The top folder of a drive ends in its separator already.
  if (!pattern.ends_with(L'\\')) pattern += L'\\';
  HANDLE search = FindFirstFileW((pattern + L'*').c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = failure_code();
    // A drive's top folder has no "." to find.
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  std::vector<std::wstring> names;
  std::vector<std::wstring> stale;
  int error = 0;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!is_temporary_name(name)) {
      names.push_back(name);
    } else if (is_stale(found)) {
      stale.push_back(name);
    }
  } while (FindNextFileW(search, &found) != 0);
  if (GetLastError() != ERROR_NO_MORE_FILES) error = failure_code();
  FindClose(search);
  for (const std::wstring& name : stale) DeleteFileW(long_path(folder / name).c_str());
  if (error != 0) return error;
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) entries.push_back(folder / name);
  return 0;
}

NewFile::NewFile(const SystemPath& beside, std::uint32_t) : handle_(NO_HANDLE) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned number = 1;; ++number) {
    // As the stop handler deletes it: whole, whatever the current folder.
    temporary_ = long_path(beside.parent_path() / temporary_name(number));
    // Shared for deletion alone, so that the stop handler can delete it by
    // name while it is open.
    handle = CreateFileW(temporary_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    const int error = failure_code();
    // Another run's file, being deleted as it is written, refuses every
    // open, as a folder that may not be written in does.
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       (error == ERROR_ACCESS_DENIED && is_listed(temporary_.native()));
    if (!taken) {
      error_ = error;
      temporary_.clear();
      return;
    }
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  // Deleted by the system as its handle closes, however the process ends,
  // until it is placed; where that cannot be had, by name.
  if (set_deleted_on_close(handle, true)) {
    deleted_on_close_ = true;
  } else {
    set_named_temporary(temporary_.c_str());
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) == 0) {
    error_ = failure_code();
  } else {
    identity_ = identity_of(information);
  }
}

NewFile::~NewFile() {
  if (!temporary_.empty() && !placed_ && !deleted_on_close_) {
    DeleteFileW(temporary_.c_str());
    set_named_temporary(nullptr);
  }
  if (handle_ != NO_HANDLE) CloseHandle(as_handle(handle_));
}

int NewFile::write(ByteView bytes) const {
  HANDLE handle = as_handle(handle_);
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, MAX_TRANSFER));
    DWORD written = 0;
    if (WriteFile(handle, bytes.data() + done, wanted, &written, nullptr) == 0) return failure_code();
    done += written;
  }
  return FlushFileBuffers(handle) != 0 ? 0 : failure_code();
}

int NewFile::place_as(const SystemPath& target) {
  HANDLE handle = as_handle(handle_);
  if (deleted_on_close_ && !set_deleted_on_close(handle, false)) return failure_code();
  if (!deleted_on_close_) AcquireSRWLockExclusive(&named_temporary_lock);
  const int error = rename_without_replacing(handle, long_path(target));
  if (!deleted_on_close_) {
    if (error == 0) named_temporary = nullptr;
    ReleaseSRWLockExclusive(&named_temporary_lock);
  }
  if (error != 0) {
    if (deleted_on_close_) (void)set_deleted_on_close(handle, true);
    if (error == ERROR_FILE_EXISTS) return ALREADY_EXISTS;
    // The folder is there while a file is open in it: a name not found
    // there is one it cannot hold, as wine answers for a name too long.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ERROR_INVALID_NAME;
    return error;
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
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ErrorKind::NameTooLong;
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

std::optional<std::size_t> console_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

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

std::vector<SystemPath> command_line_paths() {
  std::vector<SystemPath> paths;
  for (const std::wstring& given : split_command_line(GetCommandLineW())) {
    // Where the name cannot be made long (it is not there), as it was given.
    const DWORD needed = GetLongPathNameW(given.c_str(), nullptr, 0);
    std::wstring long_name(needed, L'\0');
    const DWORD length = needed == 0 ? 0 : GetLongPathNameW(given.c_str(), long_name.data(), needed);
    long_name.resize(length < needed ? length : 0);
    paths.emplace_back(long_name.empty() ? given : long_name);
  }
  return paths;
}
