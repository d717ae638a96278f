// The name of a revived file, the one rule of pray-revive's files beside
// the originals and of the page's downloads and paths in its .zip:
// NAME-alive.EXT, then NAME-alive-2.EXT and on, never a name already taken.
#ifndef PRAY_RESURRECT_PAGE_FILE_NAMES_H_
#define PRAY_RESURRECT_PAGE_FILE_NAMES_H_

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

/// The `number`th choice (from 1) of name for the revived file of
/// `original`, beside it: NAME-alive.EXT, then NAME-alive-2.EXT and so on,
/// EXT being the extension of its last part.
std::filesystem::path revived_name(const std::filesystem::path& original, std::size_t number);

/// The names of the files a player already has or is offered beside the
/// revived ones: for the page, its downloads, or the paths in its .zip.
/// pray-revive asks the folder instead, whose file system tells names apart
/// as it does; the page cannot know where a player saves its files, so it
/// tells them apart without regard to case, as the file systems of Windows
/// and macOS do: letters of the Latin, Greek and Cyrillic alphabets in
/// either case are one, other characters only themselves.
class TakenNames {
 public:
  /// Takes `name` (UTF-8): a file chosen takes its own.
  void take(std::string_view name);
  /// The first of the revived names of `path` (UTF-8, its parts split by
  /// "/"; revived_name) that is not taken, taken from then on.
  std::string take_revived(std::string_view path);

 private:
  /// Each name taken, in lower case.
  std::set<std::string> taken_;
};

#endif  // PRAY_RESURRECT_PAGE_FILE_NAMES_H_
