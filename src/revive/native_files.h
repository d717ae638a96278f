// Files by name, for pray-revive: reading a file, listing a folder, and a
// new file that appears only complete, never over another, and leaves
// nothing behind however the run stops. Names are the system's own: bytes
// on POSIX, UTF-16 on Windows (where paths of any length work). Error codes
// as the stream layer's: errno values, on Windows Win32 error codes, 0 for
// success. A body per platform; native_files.cc holds what both share.
#ifndef PRAY_RESURRECT_REVIVE_NATIVE_FILES_H_
#define PRAY_RESURRECT_REVIVE_NATIVE_FILES_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// What tells one version of a file from another, as GNU tar tells a file
/// that changed as it was read: the file, its size, and when its data and
/// its record last changed (on POSIX st_mtim and st_ctim, in nanoseconds;
/// on Windows the last write time, in FILETIME's ticks, and no second
/// time, as no writer may share a file while it is read there).
struct FileVersion {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::uint64_t modified = 0;
  std::uint64_t changed = 0;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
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
  std::uint64_t size() const { return opened_.size; }
  FileIdentity identity() const { return opened_.identity; }
  /// Who may read and write the file, for its revived file to keep: on
  /// POSIX its permission bits (mode & 0777); on Windows 0, where a new
  /// file takes its folder's permissions as every file made there does.
  std::uint32_t permissions() const { return permissions_; }
  /// Reads exactly `count` bytes from where the last read ended; a file
  /// that ends first fails as FILE_CHANGED.
  int read_exactly(std::uint8_t* into, std::size_t count) const;
  /// Looks at the open file again: 0 where it is the version it was when
  /// opened, FILE_CHANGED where it was written since (rewritten in place,
  /// grown or cut), or the error code of the look. Bytes read between the
  /// open and a 0 here are of one version.
  int unchanged_since_opened() const;

 private:
  std::intptr_t handle_;
  int error_ = 0;
  FileVersion opened_;
  std::uint32_t permissions_ = 0;
};

/// The error code of a name that is no regular file, nor a folder.
extern const int NOT_REGULAR_FILE;
/// The error code of a file that ended before its size, or changed while
/// it was read.
extern const int FILE_CHANGED;

/// The entries directly inside `folder`, each as `folder / name`, in the
/// order of their names' bytes (on Windows, UTF-16 code units); "." and ".."
/// left out, and this program's temporary files (is_temporary_name) too:
/// those older than STALE_TEMPORARY_AGE, left by a crash or a power cut,
/// are removed. Returns 0 or the error code that stopped the listing.
int list_folder(const SystemPath& folder, std::vector<SystemPath>& entries);

/// The name of NewFile's `number`th choice (from 1) of a temporary file:
/// ".pray-revive-N.tmp", short, so that any name that fits beside it fits
/// there.
SystemPath temporary_name(unsigned number);
/// Whether `name`, a name in a folder, is one that temporary_name gives.
bool is_temporary_name(const SystemPath& name);
/// How old a temporary file of this program's is when list_folder removes
/// it: a run writes one within seconds, so it was left by a crash.
inline constexpr std::chrono::seconds STALE_TEMPORARY_AGE{std::chrono::hours(1)};

/// A new file in the folder it will be placed in, unseen until placed and
/// never left behind: an unnamed file where the system has them (Linux's
/// O_TMPFILE), linked in by name when placed; on Windows a file that the
/// system deletes as its handle closes, however the process ends, until it
/// is placed; elsewhere one under a temporary name (temporary_name, the
/// first free N), removed when the run is stopped (on POSIX by SIGINT,
/// SIGTERM or SIGHUP, on Windows by Ctrl+C, closing the window or logging
/// off) and when it goes unplaced. One at a time in a process.
class NewFile {
 public:
  /// Creates the file in the folder of `beside`, with the permissions of
  /// InputFile::permissions.
  NewFile(const SystemPath& beside, std::uint32_t permissions);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int error() const { return error_; }
  FileIdentity identity() const { return identity_; }
  /// Writes all of `bytes`, then flushes them to the disk; returns 0 or an
  /// error code. The file stays open until it goes.
  int write(ByteView bytes) const;
  /// Gives the written file the name `target`, in the same folder, only
  /// where no file has that name, and flushes the folder's record of it:
  /// returns 0, ALREADY_EXISTS where the name is taken, or another error
  /// code.
  int place_as(const SystemPath& target);

 private:
  /// The temporary name, where the file has one.
  SystemPath temporary_;
  std::intptr_t handle_;
  int error_ = 0;
  /// Whether the system removes the file, unplaced, as it is closed, however
  /// the process ends: an unnamed file, or one marked for deletion.
  bool deleted_on_close_ = false;
  bool placed_ = false;
  FileIdentity identity_;
};

/// The error code of a name that is taken.
extern const int ALREADY_EXISTS;

#ifdef _WIN32
/// The files and folders named on the process's command line, read by
/// split_command_line from GetCommandLineW, each short name (8.3) made long
/// so that a revived file is named as the game lists it.
std::vector<SystemPath> command_line_paths();
#endif

/// The arguments on a Windows command line after the program's name, read
/// as paths: a `"` opens or closes a quoted part, where spaces and tabs
/// are the argument's own, and is never part of an argument; a backslash is
/// always itself. Unlike the C runtime's rules, which read `\"` as a quote
/// in the argument, no Windows name holds a `"`: `"M:\"`, the top folder
/// of a drive, is `M:\`, and a path after it stays an argument of its own.
std::vector<std::wstring> split_command_line(std::wstring_view line);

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
  /// The name is longer than the folder can hold.
  NameTooLong,
  Other,
  /// The number of kinds: stays last.
  Count,
};
ErrorKind kind_of_error(int code);

/// The languages the user reads, most wanted first, as the system names
/// them: on Windows the user's interface language ("de-DE"); elsewhere
/// LANGUAGE ("fr:en") where it is set, then the first that is set of
/// LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8").
std::vector<std::string> user_languages();

/// `path` as text to show: its bytes on POSIX, UTF-8 on Windows.
std::string shown_name(const SystemPath& path);

/// The columns of the console or terminal that standard output shows in;
/// nothing where it goes to a file or a pipe, whose lines are read one per
/// file.
std::optional<std::size_t> console_columns();

/// Writes UTF-8 `text` to standard output: on a Windows console as UTF-16,
/// so that every script shows, otherwise as its bytes. Returns 0 or an
/// error code.
int write_text(std::string_view text);

#endif  // PRAY_RESURRECT_REVIVE_NATIVE_FILES_H_
