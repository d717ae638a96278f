// Files by name on POSIX: names are bytes, taken as they are.
#include <dirent.h>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "revive/native_files.h"
#include "main/run_plan.h"
#include "main/stream_io.h"

const int NOT_REGULAR_FILE = ENODEV;
const int FILE_CHANGED = ESPIPE;
const int ALREADY_EXISTS = EEXIST;

namespace {

constexpr std::intptr_t NO_DESCRIPTOR = -1;

/// Permissions of a new file, less the umask, as a shell's > gives them.
constexpr mode_t NEW_FILE_MODE = 0666;

FileIdentity identity_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

/// Closes `fd`, retrying nothing: after EINTR the descriptor is gone on
/// Linux and the BSDs.
int close_descriptor(int fd) { return close(fd) == 0 ? 0 : errno; }

/// Renames `from` to `to` only where `to` does not exist.
int rename_without_replacing(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // A file system without the flag: a link, which never replaces, then the
  // old name's removal.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  if (link(from, to) != 0) return errno;
  (void)unlink(from);
  return 0;
}

}  // namespace

EntryLook look_at(const SystemPath& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {errno, EntryKind::Other};
  if (S_ISREG(status.st_mode)) return {0, EntryKind::File};
  if (S_ISDIR(status.st_mode)) return {0, EntryKind::Folder};
  return {0, EntryKind::Other};
}

InputFile::InputFile(const SystemPath& path) : handle_(NO_DESCRIPTOR) {
  // Not blocking, so that a FIFO put in a file's place cannot hold the run.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  handle_ = fd;
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    error_ = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error_ = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    error_ = NOT_REGULAR_FILE;
  } else {
    size_ = static_cast<std::uint64_t>(status.st_size);
    identity_ = identity_of(status);
  }
}

InputFile::~InputFile() {
  if (handle_ != NO_DESCRIPTOR) (void)close_descriptor(descriptor(handle_));
}

int InputFile::read_exactly(std::uint8_t* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const Transfer read = read_some(descriptor(handle_), into + done, count - done);
    if (read.error != 0) return read.error;
    if (read.count == 0) return FILE_CHANGED;
    done += read.count;
  }
  return 0;
}

int list_folder(const SystemPath& folder, std::vector<SystemPath>& entries) {
  entries.clear();
  DIR* const listing = opendir(folder.c_str());
  if (listing == nullptr) return errno;
  std::vector<std::string> names;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* const entry = readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  if (error != 0) return error;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) entries.push_back(folder / name);
  return 0;
}

NewFile::NewFile(const SystemPath& beside) : handle_(NO_DESCRIPTOR) {
  for (unsigned number = 1;; ++number) {
    temporary_ = beside.parent_path() / (".pray-revive-" + std::to_string(number) + ".tmp");
    const int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd >= 0) {
      handle_ = fd;
      created_ = true;
      break;
    }
    if (errno != EEXIST) {
      error_ = errno;
      return;
    }
  }
  struct stat status {};
  if (fstat(descriptor(handle_), &status) != 0) {
    error_ = errno;
  } else {
    identity_ = identity_of(status);
  }
}

NewFile::~NewFile() {
  if (handle_ != NO_DESCRIPTOR) (void)close_descriptor(descriptor(handle_));
  if (created_ && !placed_) (void)unlink(temporary_.c_str());
}

int NewFile::write_and_close(ByteView bytes) {
  const int fd = descriptor(handle_);
  int error = write_all(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  handle_ = NO_DESCRIPTOR;
  const int closed = close_descriptor(fd);
  return error != 0 ? error : closed;
}

int NewFile::place_as(const SystemPath& target) {
  const int error = rename_without_replacing(temporary_.c_str(), target.c_str());
  placed_ = error == 0;
  return error;
}

void prepare_many_runs() {
#ifdef __GLIBC__
  // Set by mallopt, a threshold no longer rises with the blocks freed.
  (void)mallopt(M_MMAP_THRESHOLD, MANY_RUNS_MMAP_THRESHOLD);
  (void)mallopt(M_TRIM_THRESHOLD, MANY_RUNS_TRIM_THRESHOLD);
#endif
}

ErrorKind kind_of_error(int code) {
  switch (code) {
    case EBUSY:
    case ETXTBSY:
      return ErrorKind::InUse;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::NotAllowed;
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::Missing;
    case ENOSPC:
    case EDQUOT:
      return ErrorKind::DiskFull;
    default:
      return ErrorKind::Other;
  }
}

std::vector<std::string> user_languages() {
  const auto setting = [](const char* variable) {
    const char* value = std::getenv(variable);
    return std::string(value != nullptr ? value : "");
  };
  // LANGUAGE lists languages in the order wanted; of the others, the first
  // that is set decides, as it does every other message of the system.
  std::vector<std::string> languages;
  if (std::string list = setting("LANGUAGE"); !list.empty()) languages.push_back(std::move(list));
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (std::string value = setting(variable); !value.empty()) {
      languages.push_back(std::move(value));
      break;
    }
  }
  return languages;
}

std::string shown_name(const SystemPath& path) { return path.native(); }

int write_text(std::string_view text) { return write_all(STANDARD_OUTPUT_FD, text_bytes(text)); }
