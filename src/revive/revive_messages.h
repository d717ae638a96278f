// Every text pray-revive writes but the failures' own (failures.h): each
// file's line, the line of details under it, the notes and the summary, in
// a player's words. Each is written here once; the README and the manual
// page list every text, and a test holds them to it.
#ifndef PRAY_RESURRECT_REVIVE_REVIVE_MESSAGES_H_
#define PRAY_RESURRECT_REVIVE_REVIVE_MESSAGES_H_

#include <string_view>

// Each file's line is its name, REVIVE_NAME_END and one of the texts that
// follow it. Under it, indented by REVIVE_INDENT, may come a note or, after
// DETAILS, what someone helping the player needs: the system's description
// of an error and its code, or the filter's report.
inline constexpr std::string_view REVIVE_NAME_END = ": ";
inline constexpr std::string_view REVIVE_INDENT = "  ";
inline constexpr std::string_view DETAILS = "details: ";

/// Started in a window of its own, by a double-click: it was given no file.
inline constexpr std::string_view REVIVE_DROP_HINT =
    "To revive a creature, drop its file, or a folder of creature files, onto pray-revive.";
/// Started in a terminal with no argument.
inline constexpr std::string_view REVIVE_USAGE = "usage: pray-revive FILE-OR-FOLDER...";

/// Followed by the new file's name, then, where the file names its
/// creature, CREATURE_NAME_START, the name and CREATURE_NAME_END.
inline constexpr std::string_view REVIVED_INTO = "revived into ";
inline constexpr std::string_view CREATURE_NAME_START = " (";
inline constexpr std::string_view CREATURE_NAME_END = ")";
inline constexpr std::string_view ALIVE_ONE =
    "nothing to revive: the creature in it is alive; no file written";
inline constexpr std::string_view ALIVE_ALL =
    "nothing to revive: every creature in it is alive; no file written";
inline constexpr std::string_view NO_CREATURE =
    "nothing to revive: it holds no creature; no file written";
/// The note under a revived creature of the life stage the game ends, and
/// under one that was alive at that stage.
inline constexpr std::string_view REVIVED_OLD_AGE_NOTE =
    "This creature died of old age: the game will end its life again as soon as it runs.";
inline constexpr std::string_view ALIVE_OLD_AGE_NOTE =
    "This creature has reached old age: the game will end its life as soon as it runs.";

/// Followed by the reason: one of the texts below, or the failure's own
/// (FailureRow::player).
inline constexpr std::string_view NOT_REVIVED = "not revived, no file written: ";
/// Why a file cannot be read, and why its revived file cannot be written,
/// in the order of ErrorKind: in use, not allowed, not there, disk full,
/// anything else.
inline constexpr std::string_view CANNOT_READ[] = {
    "it is in use by another program; close the game or the editor, then drop it again",
    "pray-revive may not read it where it is; copy it to the desktop and drop the copy",
    "it is not there any more; it may have been moved or deleted",
    "it cannot be read; copy it to the desktop and drop the copy",
    "it cannot be read; copy it to the desktop and drop the copy",
};
inline constexpr std::string_view CANNOT_WRITE[] = {
    "the revived file cannot be written beside it; copy it to the desktop and drop the copy",
    "the revived file may not be written in its folder; copy it to the desktop and drop the "
    "copy",
    "its folder is not there any more; it may have been moved or deleted",
    "the disk is full; make room on it, then drop it again",
    "the revived file cannot be written beside it; copy it to the desktop and drop the copy",
};
inline constexpr std::string_view CHANGED_WHILE_READ =
    "it changed while it was read; wait until nothing is writing it, then drop it again";
inline constexpr std::string_view NOT_A_FILE = "it is neither a file nor a folder";
/// Why a folder cannot be listed, in the order of ErrorKind.
inline constexpr std::string_view CANNOT_LIST[] = {
    "not revived: the folder is in use by another program; close it, then drop the folder "
    "again",
    "not revived: pray-revive may not read this folder; copy it to the desktop and drop the "
    "copy",
    "not revived: the folder is not there any more; it may have been moved or deleted",
    "not revived: the folder cannot be read; copy it to the desktop and drop the copy",
    "not revived: the folder cannot be read; copy it to the desktop and drop the copy",
};
inline constexpr std::string_view EMPTY_FOLDER = "the folder holds no file";
inline constexpr std::string_view SKIPPED_FOLDER =
    "skipped: a folder inside a folder; drop it itself to revive the files in it";
inline constexpr std::string_view SKIPPED_SAME_FILE = "skipped: this file was already given";
inline constexpr std::string_view SKIPPED_OUTPUT =
    "skipped: this is a revived file that this run has just written";

/// The summary after several files: the count revived, SUMMARY_REVIVED,
/// the count with nothing to revive, SUMMARY_NOTHING, the count not
/// revived and SUMMARY_NOT_REVIVED.
inline constexpr std::string_view SUMMARY_REVIVED = " revived, ";
inline constexpr std::string_view SUMMARY_NOTHING = " with nothing to revive, ";
inline constexpr std::string_view SUMMARY_NOT_REVIVED = " not revived";

#endif  // PRAY_RESURRECT_REVIVE_REVIVE_MESSAGES_H_
