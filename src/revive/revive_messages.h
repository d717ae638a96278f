// Every text pray-revive writes but the failures' own (failures.h): each
// file's line and the summary. Each is written here once; the README and
// the manual page list every text, and a test holds them to it.
#ifndef PRAY_RESURRECT_REVIVE_REVIVE_MESSAGES_H_
#define PRAY_RESURRECT_REVIVE_REVIVE_MESSAGES_H_

#include <string_view>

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
/// Followed by the reason: one of the texts below, or the failure's own
/// (FailureRow::player).
inline constexpr std::string_view NOT_REVIVED = "not revived, no file written: ";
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

#endif  // PRAY_RESURRECT_REVIVE_REVIVE_MESSAGES_H_
