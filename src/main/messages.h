// Every text the program writes for its user: notes, reports and their
// pieces. Each is written here once; the README and the manual page list
// them all, and a test holds them to it.
#ifndef PRAY_RESURRECT_MAIN_MESSAGES_H_
#define PRAY_RESURRECT_MAIN_MESSAGES_H_

#include <string_view>

// The notes on a creature, each ending in a line feed.
/// Followed by the state, in decimal.
inline constexpr std::string_view NOT_DEAD_NOTE = "This creature is not dead! State: ";
inline constexpr std::string_view LOCUS_NOTE = "Clearing death trigger locus!";

// The frames of the two reports.
inline constexpr std::string_view REPORT_PREFIX = "Error: ";
inline constexpr std::string_view FATAL_PREFIX = "pray-resurrect: fatal: ";

// What follows "Error: ".
/// Followed by the failing bytes, as a list of decimal numbers.
inline constexpr std::string_view FORMAT_FAILURE_TEXT = "error Tag at: ";
inline constexpr std::string_view MISSING_RECORD_MESSAGE = "Unable to locate LifeFaculty";
/// The payload ends inside the LifeFaculty record.
inline constexpr std::string_view CUT_SHORT_RECORD_MESSAGE = "LifeFaculty record is cut short";
inline constexpr std::string_view OUT_OF_MEMORY_MESSAGE = "out of memory";
/// A terminal on standard input means the file was not given with <; read,
/// the run would wait for typing.
inline constexpr std::string_view INPUT_TERMINAL_MESSAGE =
    "standard input is a terminal; give the file with <: "
    "pray-resurrect < dead.creature > alive.creature";
/// A terminal on standard output would show the file as text, and turn
/// every LF it holds into CR LF for whoever captures it.
inline constexpr std::string_view OUTPUT_TERMINAL_MESSAGE =
    "standard output is a terminal; send it to a file: "
    "pray-resurrect < dead.creature > alive.creature";
/// The shell has already emptied the file for >, or would have the output
/// appended to the input for >>.
inline constexpr std::string_view SAME_FILE_MESSAGE =
    "standard input and standard output are the same file; send the output to a new file: "
    "pray-resurrect < dead.creature > alive.creature";
inline constexpr std::string_view DECODED_TOO_LARGE_MESSAGE =
    "decoded data is too large for a 32-bit size field";
inline constexpr std::string_view DATA_TOO_LARGE_MESSAGE =
    "block data is too large for a 32-bit size field";
inline constexpr std::string_view STREAM_TOO_LARGE_MESSAGE =
    "compressed block is too large for a 32-bit size field";
inline constexpr std::string_view COMPRESSOR_SETUP_MESSAGE = "compressor could not be set up";
/// Followed by the compressor's own description.
inline constexpr std::string_view COMPRESSION_FAILED_MESSAGE = "compression failed: ";
/// Follows the system's description of an error code, and the code.
inline constexpr std::string_view OS_ERROR_FORM = " (os error ";

// What follows the fatal prefix.
/// Followed by ": " and the decoder's error.
inline constexpr std::string_view UNDECODABLE_MESSAGE = "Unable to decompress data!";
inline constexpr std::string_view CORRUPT_STREAM_TEXT = "corrupt deflate stream";
/// Followed by the system's description of the error.
inline constexpr std::string_view FAILED_PRINTING_MESSAGE = "failed printing to stderr: ";

/// After the report, in a console window that closes when the program ends:
/// such a start gave the program no file, so first the hint of how to.
inline constexpr std::string_view HOLD_WINDOW_HINT =
    "To revive a creature, drop its file onto revive.bat beside this program, "
    "or use the web page.";
inline constexpr std::string_view PRESS_ENTER_MESSAGE = "Press Enter to close this window.";

#endif  // PRAY_RESURRECT_MAIN_MESSAGES_H_
