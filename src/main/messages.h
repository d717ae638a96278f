// Every text the program writes for its user: the notes, the list of
// failures with the text of each, and the pieces of their reports. Each is
// written here once; the README and the manual page list them all, and a
// test holds them to it.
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
  /// A fixed byte sequence did not match; the bytes it was checked on follow.
  WrongTag,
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

/// How a failure's report begins: its frame, and the text that comes first.
struct FailureText {
  Failure failure;
  /// Whether the run ends in the fatal stop, exit code 101, instead of the
  /// "Error: " report.
  bool fatal;
  std::string_view text;
};

/// The text of every failure, in the order of Failure.
inline constexpr FailureText FAILURE_TEXTS[] = {
    {Failure::WrongTag, false, "error Tag at: "},
    {Failure::MissingRecord, false, "Unable to locate LifeFaculty"},
    {Failure::CutShortRecord, false, "LifeFaculty record is cut short"},
    {Failure::CutShortFile, false, "the file is cut short (incomplete): it ends inside its "},
    // A terminal on standard input means the file was not given with <; read,
    // the run would wait for typing.
    {Failure::InputTerminal, false,
     "standard input is a terminal; give the file with <: "
     "pray-resurrect < dead.creature > alive.creature"},
    // A terminal on standard output would show the file as text, and turn
    // every LF it holds into CR LF for whoever captures it.
    {Failure::OutputTerminal, false,
     "standard output is a terminal; send it to a file: "
     "pray-resurrect < dead.creature > alive.creature"},
    // With >>, the output would be appended to the input.
    {Failure::SameFile, false,
     "standard input and standard output are the same file; send the output to a new file: "
     "pray-resurrect < dead.creature > alive.creature"},
    // With >, the shell emptied the file before the program started: the
    // creature in it is already lost.
    {Failure::SameFileEmptied, false,
     "standard input and standard output are the same file, which the shell emptied for > "
     "before this program could read it: the creature in it is gone; restore the file from a "
     "copy, then send the output to a new file: pray-resurrect < dead.creature > alive.creature"},
    {Failure::OutOfMemory, false, "out of memory"},
    {Failure::DecodedTooLarge, false, "decoded data is too large for a 32-bit size field"},
    {Failure::DataTooLarge, false, "block data is too large for a 32-bit size field"},
    {Failure::StreamTooLarge, false, "compressed block is too large for a 32-bit size field"},
    {Failure::CompressorSetup, false, "compressor could not be set up"},
    {Failure::CompressionFailed, false, "compression failed: "},
    {Failure::OsError, false, ""},
    {Failure::DamagedStream, true, "Unable to decompress data!: corrupt deflate stream"},
    {Failure::FailedPrinting, true, "failed printing to stderr: "},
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
/// in quotes, CUT_SHORT_COUNT_TEXT, AT_LEAST_TEXT where only the least is
/// known, the count and CUT_SHORT_END_TEXT.
inline constexpr std::string_view CUT_SHORT_BLOCK_TEXT = " block, type ";
inline constexpr std::string_view CUT_SHORT_NAME_TEXT = ", name ";
inline constexpr std::string_view CUT_SHORT_COUNT_TEXT = ", with ";
inline constexpr std::string_view AT_LEAST_TEXT = "at least ";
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
