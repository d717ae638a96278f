// Files by name on POSIX: names are bytes, taken as they are. A NewFile is,
// where the system and the file system have them, an unnamed O_TMPFILE file
// that linkat names through /proc/self/fd, which never replaces (a taken
// name fails as EEXIST); elsewhere a named temporary file, which a handler
// of the stopping signals removes, those signals held while its name
// changes.
#include <dirent.h>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

/// The bits of a mode that say who may read, write and run the file.
constexpr mode_t PERMISSION_BITS = 0777;

/// The signals that stop a run from outside: Ctrl+C in a terminal, kill's
/// default, and the terminal closing.
constexpr std::array<int, 3> STOPPING_SIGNALS = {SIGINT, SIGTERM, SIGHUP};

FileIdentity identity_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::uint64_t nanoseconds_of(const timespec& time) {
  constexpr std::uint64_t NANOSECONDS_PER_SECOND = 1'000'000'000;
  return static_cast<std::uint64_t>(time.tv_sec) * NANOSECONDS_PER_SECOND +
         static_cast<std::uint64_t>(time.tv_nsec);
}

FileVersion version_of(const struct stat& status) {
#ifdef __APPLE__
  const timespec& modified = status.st_mtimespec;
  const timespec& changed = status.st_ctimespec;
#else
  const timespec& modified = status.st_mtim;
  const timespec& changed = status.st_ctim;
#endif
  return {identity_of(status), static_cast<std::uint64_t>(status.st_size), nanoseconds_of(modified),
          nanoseconds_of(changed)};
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

/// The folder of `path`, as a name to open: "." for a name without one.
SystemPath folder_of(const SystemPath& path) {
  SystemPath folder = path.parent_path();
  return folder.empty() ? SystemPath(".") : folder;
}

/// The name under /proc of the file open as `fd`: linkat follows it to the
/// file, with no privilege (unlike AT_EMPTY_PATH).
std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

/// An unnamed file in `folder`, open for writing, that place_as can link
/// in; -1 where the system or the file system has none, or where /proc is
/// not there to link it through. Any refusal leaves it to the named file,
/// whose own error, where that fails too, is the one the player is told.
int open_unnamed(const SystemPath& folder, mode_t mode) {
#ifdef O_TMPFILE
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (access(descriptor_path(fd).c_str(), F_OK) == 0) return fd;
  (void)close_descriptor(fd);
#else
  (void)folder;
  (void)mode;
#endif
  return -1;
}

/// Flushes the folder that holds `path` to the disk, so that a name given
/// there outlasts a power cut. The file is in place by then: a failure
/// cannot undo that, and must not be told as a file not written.
void sync_folder_of(const SystemPath& path) {
  const int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  (void)close_descriptor(fd);
}

/// Removes the temporary file at `path` where it was last written longer
/// than STALE_TEMPORARY_AGE ago.
void remove_if_stale(const SystemPath& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (std::time(nullptr) - status.st_mtime > STALE_TEMPORARY_AGE.count()) (void)unlink(path.c_str());
}

/// The name of the named temporary file that this process holds now, for
/// the signal handler to remove; null while there is none.
std::atomic<const char*> named_temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read by a signal handler");

}  // namespace

extern "C" {
static void remove_temporary_and_stop(int signal) {
  if (const char* const name = named_temporary.load(); name != nullptr) (void)unlink(name);
  // The handler was reset as it was entered (SA_RESETHAND): raised again,
  // the signal takes its default action as soon as this returns.
  (void)raise(signal);
}
}

namespace {

/// Has each stopping signal remove the named temporary file before it stops
/// the process, once; a signal that is ignored (as nohup leaves SIGHUP), or
/// handled otherwise, is left so.
void remove_temporary_on_stop() {
  static const bool installed = [] {
    for (const int signal : STOPPING_SIGNALS) {
      struct sigaction action {};
      if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
      action.sa_handler = remove_temporary_and_stop;
      action.sa_flags = static_cast<int>(SA_RESETHAND);
      sigemptyset(&action.sa_mask);
      (void)sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

/// Holds the stopping signals back while the named temporary file and
/// named_temporary change together: the handler never removes a name that
/// another program may have taken, nor misses the one this run holds.
class StoppingSignalsHeld {
 public:
  StoppingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : STOPPING_SIGNALS) sigaddset(&held, signal);
    (void)pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~StoppingSignalsHeld() { (void)pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  StoppingSignalsHeld(const StoppingSignalsHeld&) = delete;
  StoppingSignalsHeld& operator=(const StoppingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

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
    opened_ = version_of(status);
    permissions_ = status.st_mode & PERMISSION_BITS;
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

int InputFile::unchanged_since_opened() const {
  struct stat status {};
  if (fstat(descriptor(handle_), &status) != 0) return errno;
  return version_of(status) == opened_ ? 0 : FILE_CHANGED;
}

int list_folder(const SystemPath& folder, std::vector<SystemPath>& entries) {
  entries.clear();
  DIR* const listing = opendir(folder.c_str());
  if (listing == nullptr) return errno;
  std::vector<std::string> names;
  std::vector<std::string> temporary;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* const entry = readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    (is_temporary_name(name) ? temporary : names).push_back(name);
  }
  closedir(listing);
  for (const std::string& name : temporary) remove_if_stale(folder / name);
  if (error != 0) return error;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) entries.push_back(folder / name);
  return 0;
}

NewFile::NewFile(const SystemPath& beside, std::uint32_t permissions) : handle_(NO_DESCRIPTOR) {
  const mode_t mode = static_cast<mode_t>(permissions) & PERMISSION_BITS;
  const SystemPath folder = folder_of(beside);
  int fd = open_unnamed(folder, mode);
  deleted_on_close_ = fd >= 0;
  if (!deleted_on_close_) remove_temporary_on_stop();
  for (unsigned number = 1; fd < 0; ++number) {
    temporary_ = folder / temporary_name(number);
    const StoppingSignalsHeld held;
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      named_temporary.store(temporary_.c_str());
    } else if (errno != EEXIST) {
      error_ = errno;
      temporary_.clear();
      return;
    }
  }
  handle_ = fd;
  // Made with the mode less the umask, never wider than the original's,
  // then given the original's bits whole; a file system that keeps no
  // permissions refuses, and the file stays as it was made.
  (void)fchmod(fd, mode);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    error_ = errno;
  } else {
    identity_ = identity_of(status);
  }
}

NewFile::~NewFile() {
  if (handle_ != NO_DESCRIPTOR) (void)close_descriptor(descriptor(handle_));
  if (!deleted_on_close_ && !temporary_.empty() && !placed_) {
    const StoppingSignalsHeld held;
    (void)unlink(temporary_.c_str());
    named_temporary.store(nullptr);
  }
}

int NewFile::write(ByteView bytes) const {
  const int fd = descriptor(handle_);
  if (const int error = write_all(fd, bytes); error != 0) return error;
  return fsync(fd) == 0 ? 0 : errno;
}

int NewFile::place_as(const SystemPath& target) {
  int error = 0;
  if (deleted_on_close_) {
    // A link never replaces: a taken name fails as EEXIST.
    error = linkat(AT_FDCWD, descriptor_path(descriptor(handle_)).c_str(), AT_FDCWD, target.c_str(),
                   AT_SYMLINK_FOLLOW) == 0
                ? 0
                : errno;
  } else {
    const StoppingSignalsHeld held;
    error = rename_without_replacing(temporary_.c_str(), target.c_str());
    if (error == 0) named_temporary.store(nullptr);
  }
  if (error != 0) return error;
  placed_ = true;
  sync_folder_of(target);
  return 0;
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
    case ENAMETOOLONG:
      return ErrorKind::NameTooLong;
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

std::optional<std::size_t> console_columns() {
  winsize size{};
  if (isatty(STANDARD_OUTPUT_FD) != 1 || ioctl(STANDARD_OUTPUT_FD, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size.ws_col;
}

int write_text(std::string_view text) { return write_all(STANDARD_OUTPUT_FD, text_bytes(text)); }
