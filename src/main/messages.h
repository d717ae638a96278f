// Every text the program writes for its user: the notes, the list of
// failures with the text of each and the kind the web page is told, and the
// pieces of their reports. Each is written here once; the README and the
// manual page list every text, the page explains every kind, and a test
// holds them to it.
#ifndef PRAY_RESURRECT_MAIN_MESSAGES_H_
#define PRAY_RESURRECT_MAIN_MESSAGES_H_

#include <cstddef>
#include <iterator>
#include <string_view>

// The notes on a creature, each ending in a line feed.
/// Followed by the state, in decimal.
inline constexpr std::string_view NOT_DEAD_NOTE = "This creature is not dead! State: ";
inline constexpr std::string_view LOCUS_NOTE = "Clearing death trigger locus!";
/// After the other notes, on a creature whose life stage the game ends.
inline constexpr std::string_view OLD_AGE_NOTE =
    "This creature has reached old age: the game will end its life again as soon as it runs!";

// The frames of the two reports.
inline constexpr std::string_view REPORT_PREFIX = "Error: ";
inline constexpr std::string_view FATAL_PREFIX = "pray-resurrect: fatal: ";

/// Every way a run can fail: one value for each report the README lists.
enum class Failure {
  /// The input does not begin as a PRAY file; the bytes it was checked on,
  /// the whole input, follow.
  NotPrayFile,
  /// A CREA block's data does not begin as a creature archive; the block's
  /// data follows.
  NotCreatureArchive,
  MissingRecord,
  CutShortRecord,
  /// The file ends inside a block, which the report describes.
  CutShortFile,
  InputTerminal,
  OutputTerminal,
  SameFile,
  SameFileEmptied,
  OutOfMemory,
  DecodedTooLarge,
  DataTooLarge,
  StreamTooLarge,
  CompressorSetup,
  /// The compressor's own description follows.
  CompressionFailed,
  /// A read or write failed; the system's description and the code follow.
  OsError,
  /// A zlib stream that cannot be decoded: the fatal stop.
  DamagedStream,
  /// Text could not be written to standard error: the fatal stop. The
  /// system's description follows.
  FailedPrinting,
};

/// How a failure's report begins, and what the web page is told of it.
struct FailureText {
  Failure failure;
  /// Whether the run ends in the fatal stop, exit code 101, instead of the
  /// "Error: " report.
  bool fatal = false;
  std::string_view text;
  /// The name of the failure's kind that the web page is told; web/app.js's
  /// FAILURE_MEANINGS says in plain words what each kind means, and a test
  /// holds it to every kind named here. Failures that only the command line
  /// can meet are "other".
  std::string_view page_kind;
};

/// Every failure, in the order of Failure: the one table to add a failure
/// to.
inline constexpr FailureText FAILURE_TEXTS[] = {
    {.failure = Failure::NotPrayFile, .text = "error Tag at: ", .page_kind = "not-pray-file"},
    {.failure = Failure::NotCreatureArchive,
     .text = "error Tag at: ",
     .page_kind = "not-creature-archive"},
    {.failure = Failure::MissingRecord,
     .text = "Unable to locate LifeFaculty",
     .page_kind = "no-life-faculty"},
    {.failure = Failure::CutShortRecord,
     .text = "LifeFaculty record is cut short",
     .page_kind = "life-faculty-cut-short"},
    {.failure = Failure::CutShortFile,
     .text = "the file is cut short (incomplete): it ends inside its ",
     .page_kind = "cut-short"},
    // A terminal on standard input means the file was not given with <; read,
    // the run would wait for typing.
    {.failure = Failure::InputTerminal,
     .text = "standard input is a terminal; give the file with <: "
             "pray-resurrect < dead.creature > alive.creature",
     .page_kind = "other"},
    // A terminal on standard output would show the file as text, and turn
    // every LF it holds into CR LF for whoever captures it.
    {.failure = Failure::OutputTerminal,
     .text = "standard output is a terminal; send it to a file: "
             "pray-resurrect < dead.creature > alive.creature",
     .page_kind = "other"},
    // With >>, the output would be appended to the input.
    {.failure = Failure::SameFile,
     .text = "standard input and standard output are the same file; send the output to a new "
             "file: pray-resurrect < dead.creature > alive.creature",
     .page_kind = "other"},
    // With >, the shell emptied the file before the program started: the
    // creature in it is already lost.
    {.failure = Failure::SameFileEmptied,
     .text = "standard input and standard output are the same file, which the shell emptied for "
             "> before this program could read it: the creature in it is gone; restore the file "
             "from a copy, then send the output to a new file: "
             "pray-resurrect < dead.creature > alive.creature",
     .page_kind = "other"},
    {.failure = Failure::OutOfMemory, .text = "out of memory", .page_kind = "out-of-memory"},
    {.failure = Failure::DecodedTooLarge,
     .text = "decoded data is too large for a 32-bit size field",
     .page_kind = "too-large"},
    {.failure = Failure::DataTooLarge,
     .text = "block data is too large for a 32-bit size field",
     .page_kind = "too-large"},
    {.failure = Failure::StreamTooLarge,
     .text = "compressed block is too large for a 32-bit size field",
     .page_kind = "too-large"},
    {.failure = Failure::CompressorSetup,
     .text = "compressor could not be set up",
     .page_kind = "compressor"},
    {.failure = Failure::CompressionFailed,
     .text = "compression failed: ",
     .page_kind = "compressor"},
    {.failure = Failure::OsError, .text = "", .page_kind = "os-error"},
    {.failure = Failure::DamagedStream,
     .fatal = true,
     .text = "Unable to decompress data!: corrupt deflate stream",
     .page_kind = "damaged-stream"},
    {.failure = Failure::FailedPrinting,
     .fatal = true,
     .text = "failed printing to stderr: ",
     .page_kind = "other"},
};

// FAILURE_TEXTS holds every failure, in order.
static_assert([] {
  for (std::size_t i = 0; i < std::size(FAILURE_TEXTS); ++i) {
    if (FAILURE_TEXTS[i].failure != static_cast<Failure>(i)) return false;
  }
  return std::size(FAILURE_TEXTS) == static_cast<std::size_t>(Failure::FailedPrinting) + 1;
}());

constexpr const FailureText& failure_text(Failure failure) {
  return FAILURE_TEXTS[static_cast<std::size_t>(failure)];
}

// The pieces that follow a failure's text.
/// After the text of CutShortFile: the block's place ("5th"),
/// CUT_SHORT_BLOCK_TEXT, its type in quotes, CUT_SHORT_NAME_TEXT, its name
/// in quotes, CUT_SHORT_COUNT_TEXT, the count and CUT_SHORT_END_TEXT. The
/// count is only ever the least: a PRAY file has no block count, so more
/// blocks may have followed the one it ends inside.
inline constexpr std::string_view CUT_SHORT_BLOCK_TEXT = " block, type ";
inline constexpr std::string_view CUT_SHORT_NAME_TEXT = ", name ";
inline constexpr std::string_view CUT_SHORT_COUNT_TEXT = ", with at least ";
inline constexpr std::string_view CUT_SHORT_END_TEXT =
    " bytes missing; a complete copy of the file is needed";
/// Follows the system's description of an error code, and the code.
inline constexpr std::string_view OS_ERROR_FORM = " (os error ";

/// After the report, in a console window that closes when the program ends:
/// such a start gave the program no file, so first the hint of how to.
inline constexpr std::string_view HOLD_WINDOW_HINT =
    "To revive a creature, drop its file onto revive.bat beside this program, "
    "or use the web page.";
inline constexpr std::string_view PRESS_ENTER_MESSAGE = "Press Enter to close this window.";

#endif  // PRAY_RESURRECT_MAIN_MESSAGES_H_
