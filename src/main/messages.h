// Every text the filter writes for its user but the failures' own (those
// are in failures.h): the notes, the frames of the reports and the pieces
// that follow a failure's text, and the console window's hint. Each is
// written here once; doc/pray-resurrect-messages.md and the manual page list
// every text, and a test holds them to it.
#ifndef PRAY_RESURRECT_MAIN_MESSAGES_H_
#define PRAY_RESURRECT_MAIN_MESSAGES_H_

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
/// such a start gave the program no file, so first the hint of how to, then
/// the web page's address, or where to find it in a build that was not told.
inline constexpr std::string_view HOLD_WINDOW_HINT =
    "To revive a creature, drop its file onto pray-revive.exe in the folder above this one, "
    "or use the web page: ";
inline constexpr std::string_view PAGE_ADDRESS_UNKNOWN =
    "its address is on the release page this program was downloaded from";
inline constexpr std::string_view PRESS_ENTER_MESSAGE = "Press Enter to close this window.";

#endif  // PRAY_RESURRECT_MAIN_MESSAGES_H_
