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
/// such a start gave the program no file, so first the hint of how to, then
/// the web page's address, or where to find it in a build that was not told.
inline constexpr std::string_view HOLD_WINDOW_HINT =
    "To revive a creature, drop its file onto pray-revive.exe in the folder above this one, "
    "or use the web page: ";
inline constexpr std::string_view PAGE_ADDRESS_UNKNOWN =
    "its address is on the release page this program was downloaded from";
inline constexpr std::string_view PRESS_ENTER_MESSAGE = "Press Enter to close this window.";

// pray-revive's lines. Each file's line is its name, REVIVE_NAME_END and
// one of the texts that follow it; a second line, indented by
// REVIVE_INDENT, holds the old-age note where it applies.
inline constexpr std::string_view REVIVE_USAGE =
    "Drop creature files, or folders of them, onto pray-revive to revive them; "
    "in a terminal: pray-revive FILE-OR-FOLDER...";
inline constexpr std::string_view REVIVE_NAME_END = ": ";
inline constexpr std::string_view REVIVE_INDENT = "  ";
/// Followed by the new file's name, then, where the file names its
/// creature, CREATURE_NAME_START, the name and CREATURE_NAME_END.
inline constexpr std::string_view REVIVED_INTO = "revived into ";
inline constexpr std::string_view CREATURE_NAME_START = " (";
inline constexpr std::string_view CREATURE_NAME_END = ")";
/// Followed by the creatures' states, REVIVE_STATE_SEPARATOR between them,
/// and NOTHING_TO_REVIVE_END.
inline constexpr std::string_view NOTHING_TO_REVIVE =
    "nothing to revive, every creature in it is alive (state ";
inline constexpr std::string_view REVIVE_STATE_SEPARATOR = ", ";
inline constexpr std::string_view NOTHING_TO_REVIVE_END = "); no file written";
inline constexpr std::string_view NO_CREATURE = "nothing to revive, it holds no creature; no file written";
/// Followed by the reason: one of the texts below, or the filter's own
/// message on one line.
inline constexpr std::string_view NOT_REVIVED = "not revived, no file written: ";
inline constexpr std::string_view NOT_CREATURE_FILE = "it is not a creature file";
inline constexpr std::string_view NOT_CREATURE_ARCHIVE =
    "a creature in it is damaged (its data is not a creature archive)";
/// Followed by the filter's message on a damaged stream.
inline constexpr std::string_view DAMAGED_FILE = "it is damaged: ";
/// Followed by the system's description of the error and its code.
inline constexpr std::string_view CANNOT_READ = "it cannot be read: ";
inline constexpr std::string_view CHANGED_WHILE_READ =
    "it changed while it was read; try again once nothing is writing it";
inline constexpr std::string_view NOT_A_FILE = "it is neither a file nor a folder";
/// Followed by the system's description of the error and its code.
inline constexpr std::string_view CANNOT_WRITE = "the revived file cannot be written beside it: ";
/// Followed by the system's description of the error and its code.
inline constexpr std::string_view CANNOT_LIST = "not revived: the folder cannot be read: ";
inline constexpr std::string_view EMPTY_FOLDER = "the folder holds no file";
inline constexpr std::string_view SKIPPED_FOLDER =
    "skipped: a folder inside a folder; drop it itself to revive the files in it";
inline constexpr std::string_view SKIPPED_SAME_FILE = "skipped: this file was already given";
inline constexpr std::string_view SKIPPED_OUTPUT = "skipped: this run wrote it";
/// The summary after several files: the count revived, SUMMARY_REVIVED,
/// the count with nothing to revive, SUMMARY_NOTHING, the count not
/// revived and SUMMARY_NOT_REVIVED.
inline constexpr std::string_view SUMMARY_REVIVED = " revived, ";
inline constexpr std::string_view SUMMARY_NOTHING = " with nothing to revive, ";
inline constexpr std::string_view SUMMARY_NOT_REVIVED = " not revived";

#endif  // PRAY_RESURRECT_MAIN_MESSAGES_H_
