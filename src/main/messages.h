// Every text the program can print; the README and the manual page are checked against it.
#pragma once

#include <string_view>

inline constexpr std::string_view REPORT_PREFIX = "Error: ";
inline constexpr std::string_view FATAL_PREFIX = "pray-resurrect: fatal: ";
inline constexpr std::string_view FORMAT_FAILURE_TEXT = "error Tag at: ";
inline constexpr std::string_view MISSING_RECORD_MESSAGE = "Unable to locate LifeFaculty";
inline constexpr std::string_view CUT_SHORT_RECORD_MESSAGE = "LifeFaculty record is cut short";
inline constexpr std::string_view OUT_OF_MEMORY_MESSAGE = "out of memory";
inline constexpr std::string_view INPUT_TERMINAL_MESSAGE =
    "standard input is a terminal; give the file with <: "
    "pray-resurrect < dead.creature > alive.creature";
inline constexpr std::string_view OUTPUT_TERMINAL_MESSAGE =
    "standard output is a terminal; send it to a file: "
    "pray-resurrect < dead.creature > alive.creature";
inline constexpr std::string_view SAME_FILE_MESSAGE =
    "standard input and standard output are the same file; send the output to a new file: "
    "pray-resurrect < dead.creature > alive.creature";
inline constexpr std::string_view TOO_LARGE_TEXT = "decoded data is too large for a 32-bit size field";
inline constexpr std::string_view BLOCK_TOO_LARGE_MESSAGE = "block data is too large for a 32-bit size field";
inline constexpr std::string_view STREAM_TOO_LARGE_MESSAGE =
    "compressed block is too large for a 32-bit size field";
inline constexpr std::string_view COMPRESSOR_SETUP_MESSAGE = "compressor could not be set up";
inline constexpr std::string_view COMPRESSION_FAILED_MESSAGE = "compression failed: ";
inline constexpr std::string_view UNDECODABLE_MESSAGE = "Unable to decompress data!";
inline constexpr std::string_view CORRUPT_STREAM_TEXT = "corrupt deflate stream";
inline constexpr std::string_view FAILED_PRINTING_MESSAGE = "failed printing to stderr: ";
inline constexpr std::string_view NOT_DEAD_NOTE = "This creature is not dead! State: ";
inline constexpr std::string_view LOCUS_NOTE = "Clearing death trigger locus!";
inline constexpr std::string_view PRESS_ENTER_MESSAGE = "Press Enter to close this window.";
inline constexpr std::string_view OS_ERROR_FORM = " (os error ";
