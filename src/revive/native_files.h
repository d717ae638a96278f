// Files by name, for pray-revive: reading a file, listing a folder, and a
// new file that appears only complete and never over another. Names are the
// system's own: bytes on POSIX, UTF-16 on Windows (where paths of any length
// work). Error codes as the stream layer's: errno values, on Windows Win32
// error codes, 0 for success. A body per platform.
#ifndef PRAY_RESURRECT_REVIVE_NATIVE_FILES_H_
#define PRAY_RESURRECT_REVIVE_NATIVE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "parsers/bytes.h"

/// A name as the system takes it: std::filesystem::path is bytes on POSIX
/// and UTF-16 on Windows.
using SystemPath = std::filesystem::path;

enum class EntryKind { File, Folder, Other };

/// One file, wherever it is named from: the device and inode, on Windows
/// the volume and file index.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
    return std::tie(a.device, a.index) < std::tie(b.device, b.index);
  }
};

/// What `path` names, following links; `error` is set where it cannot be
/// looked at (missing, no permission).
struct EntryLook {
  int error = 0;
  EntryKind kind = EntryKind::Other;
};
EntryLook look_at(const SystemPath& path);

/// A file open for reading, as one regular file: other readers may share
/// it, a writer may not (on Windows, one that holds it open for writing
/// makes the open fail as locked).
class InputFile {
 public:
  /// Opens `path`; `error()` tells whether it failed. A name that is not a
  /// regular file fails as the system says it (a folder: EISDIR, on
  /// Windows ERROR_ACCESS_DENIED), or as NOT_REGULAR_FILE.
  explicit InputFile(const SystemPath& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int error() const { return error_; }
  std::uint64_t size() const { return size_; }
  FileIdentity identity() const { return identity_; }
  /// Reads exactly `count` bytes from where the last read ended; a file
  /// that ends first fails as FILE_CHANGED.
  int read_exactly(std::uint8_t* into, std::size_t count) const;

 private:
  std::intptr_t handle_;
  int error_ = 0;
  std::uint64_t size_ = 0;
  FileIdentity identity_;
};

/// The error code of a name that is no regular file, nor a folder.
extern const int NOT_REGULAR_FILE;
/// The error code of a file that ended before its size.
extern const int FILE_CHANGED;

/// The entries directly inside `folder`, each as `folder / name`, in the
/// order of their names' bytes (on Windows, UTF-16 code units); "." and ".."
/// left out. Returns 0 or the error code that stopped the listing.
int list_folder(const SystemPath& folder, std::vector<SystemPath>& entries);

/// A file written under a temporary name in the folder it will be placed
/// in; removed, if it was not placed, when it goes.
class NewFile {
 public:
  /// Creates the temporary file in the folder of `beside`, exclusively, under
  /// a name no other file has: ".pray-revive-N.tmp" for the first free N,
  /// short, so that any name that fits beside it fits there.
  explicit NewFile(const SystemPath& beside);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int error() const { return error_; }
  FileIdentity identity() const { return identity_; }
  /// Writes all of `bytes`, then flushes them to the disk and closes the
  /// file; returns 0 or an error code.
  int write_and_close(ByteView bytes);
  /// Gives the written file the name `target`, only where no file has that
  /// name: returns 0, ALREADY_EXISTS where one has, or another error code.
  int place_as(const SystemPath& target);

 private:
  SystemPath temporary_;
  std::intptr_t handle_;
  int error_ = 0;
  /// Whether the temporary file exists, and is not yet placed.
  bool created_ = false;
  bool placed_ = false;
  FileIdentity identity_;
};

/// The error code of a name that is taken.
extern const int ALREADY_EXISTS;

/// Sets the allocator up for one run of the filter after another in this
/// process. glibc raises its thresholds for mapping and for giving memory
/// back to the largest block freed, so that after the first file every
/// buffer stays on the heap and the heap is kept at its largest: held at
/// its starting values, each file's buffers go back to the system.
void prepare_many_runs();

/// What an error code means to a player, for the words of their line.
enum class ErrorKind {
  /// Another program holds the file (a sharing or lock violation, a busy
  /// file).
  InUse,
  /// The user may not read or write there.
  NotAllowed,
  /// The file or folder is not there.
  Missing,
  DiskFull,
  Other,
};
ErrorKind kind_of_error(int code);

/// The languages the user reads, most wanted first, as the system names
/// them: on Windows the user's interface language ("de-DE"); elsewhere
/// LANGUAGE ("fr:en") where it is set, then the first that is set of
/// LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8").
std::vector<std::string> user_languages();

/// `path` as text to show: its bytes on POSIX, UTF-8 on Windows.
std::string shown_name(const SystemPath& path);

/// Writes UTF-8 `text` to standard output: on a Windows console as UTF-16,
/// so that every script shows, otherwise as its bytes. Returns 0 or an
/// error code.
int write_text(std::string_view text);

#endif  // PRAY_RESURRECT_REVIVE_NATIVE_FILES_H_
