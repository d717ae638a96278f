// pray-revive's work: each file named, and each file directly inside a
// folder named, revived beside itself by the filter run in memory, with a
// line in a player's words on what came of it.
#ifndef PRAY_RESURRECT_REVIVE_REVIVE_FILES_H_
#define PRAY_RESURRECT_REVIVE_REVIVE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "main/run_plan.h"
#include "revive/native_files.h"
#include "texts/texts.h"

/// Where place_revived put a revived file, or the error code that stopped
/// it.
struct Placement {
  int error = 0;
  SystemPath target;
  FileIdentity identity;
};

/// Writes `output` as the revived file of `input`, with `permissions`
/// (InputFile::permissions), under the first of its revived names
/// (revived_name) that no file has, without ever replacing one: as a new
/// file in the same folder (NewFile), flushed, then given its name. A
/// failure, or a run stopped on the way, leaves nothing behind.
Placement place_revived(const SystemPath& input, std::uint32_t permissions, ByteView output);

/// How many files came to each verdict.
struct ReviveCounts {
  std::size_t revived = 0;
  std::size_t nothing_to_revive = 0;
  std::size_t failed = 0;
};

/// Revives files one at a time, each into a new file beside it that
/// appears only complete, holding the filter's output byte for byte, and
/// only where verdict_of says Revived. Nothing is ever written over, and a
/// failure leaves no file behind.
class Reviver {
 public:
  /// `print` takes each line, with its line end; `options` are the
  /// filter's, for every file (on_notes is its own).
  /// `texts` are the player's language's. With `console_columns`, the lines
  /// are for a console that wide: each file is named without its folder,
  /// which stands on a line of its own where it changes, and lines break
  /// at words. Without, each line names its file whole, one line a file.
  Reviver(RunOptions options, const Catalog& texts, std::function<void(std::string_view)> print,
          std::optional<std::size_t> console_columns = std::nullopt);

  /// Revives the file at `path`, or every file directly inside the folder
  /// at `path`, in the order of their names.
  void revive_path(const SystemPath& path);
  /// Prints the summary where more than one file came to a verdict.
  void print_summary();
  const ReviveCounts& counts() const { return counts_; }
  /// Has `after_read` called with each file's path once the file is read
  /// and run over, while it is still open and before it is looked at again
  /// for a change: where a test writes it as another program would.
  void call_after_read(std::function<void(const SystemPath&)> after_read) {
    after_read_ = std::move(after_read);
  }

 private:
  /// Reads the file, runs the filter over it, places the revived file and
  /// prints its line, in that order.
  void revive_file(const SystemPath& path);
  /// Prints the line of the file at `path`, and under it `details` where
  /// there are any.
  void print_line(const SystemPath& path, std::string_view text, std::string_view details = {});
  void print_note(std::string_view note);
  /// Prints `line` (without its line end), broken at words for a console
  /// but for its first `unbroken` bytes; rows after the first begin with
  /// `indent`.
  void print_wrapped(std::string_view line, std::string_view indent, std::size_t unbroken = 0);

  RunOptions options_;
  const Catalog& texts_;
  std::function<void(std::string_view)> print_;
  std::optional<std::size_t> console_columns_;
  /// The folder whose line was printed last, for a console.
  std::optional<SystemPath> shown_folder_;
  std::function<void(const SystemPath&)> after_read_;
  ReviveCounts counts_;
  /// The files read, and the files written, in this run.
  std::set<FileIdentity> read_;
  std::set<FileIdentity> written_;
};

/// pray-revive over its arguments: the hint to drop files onto it where
/// there are none. Returns the exit code: 0 where every file was revived
/// or had nothing to revive, otherwise 1.
int revive_paths(std::span<const SystemPath> paths, const RunOptions& options,
                 const Catalog& texts, const std::function<void(std::string_view)>& print,
                 std::optional<std::size_t> console_columns = std::nullopt);

#endif  // PRAY_RESURRECT_REVIVE_REVIVE_FILES_H_
