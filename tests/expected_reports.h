// The texts the filter writes on standard error, as the tests expect them:
// each written out once, here.
#ifndef PRAY_RESURRECT_TESTS_EXPECTED_REPORTS_H_
#define PRAY_RESURRECT_TESTS_EXPECTED_REPORTS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace expected {

inline const std::string LOCUS_NOTE = "Clearing death trigger locus!\n";
inline const std::string OLD_AGE_NOTE =
    "This creature has reached old age: the game will end its life again as soon as it runs!\n";
/// The note on a creature that is not dead, up to its state.
inline const std::string NOT_DEAD_NOTE = "This creature is not dead! State: ";

inline const std::string ERROR_PREFIX = "Error: ";
inline const std::string FATAL_PREFIX = "pray-resurrect: fatal: ";

inline const std::string MISSING_RECORD = "Unable to locate LifeFaculty";
inline const std::string CUT_SHORT_RECORD = "LifeFaculty record is cut short";
inline const std::string TOO_LARGE = "decoded data is too large for a 32-bit size field";
inline const std::string OUT_OF_MEMORY = "out of memory";
inline const std::string INPUT_IS_TERMINAL =
    "standard input is a terminal; give the file with <: "
    "pray-resurrect < dead.creature > alive.creature";
inline const std::string OUTPUT_IS_TERMINAL =
    "standard output is a terminal; send it to a file: "
    "pray-resurrect < dead.creature > alive.creature";
inline const std::string SAME_FILE =
    "standard input and standard output are the same file; send the output to a new file: "
    "pray-resurrect < dead.creature > alive.creature";
inline const std::string SAME_FILE_EMPTIED =
    "standard input and standard output are the same file, which the shell emptied for > "
    "before this program could read it: the creature in it is gone; restore the file from a "
    "copy, then send the output to a new file: pray-resurrect < dead.creature > alive.creature";
/// What the report on a file that ends inside a block begins and ends with.
inline const std::string CUT_SHORT_START = "the file is cut short (incomplete): it ends inside its ";
inline const std::string CUT_SHORT_END = " bytes missing; a complete copy of the file is needed";

/// The message on a file that ends inside its `place` block ("2nd"), of type
/// `type` and name `name` as the report quotes them, at least `missing`
/// bytes short.
inline std::string cut_short(std::string_view place, std::string_view type,
                             std::string_view name, std::uint64_t missing) {
  return CUT_SHORT_START + std::string(place) + " block, type \"" + std::string(type) +
         "\", name \"" + std::string(name) + "\", with at least " + std::to_string(missing) +
         CUT_SHORT_END;
}

/// The decoder's error for every stream it cannot decode.
inline const std::string CORRUPT_STREAM = "corrupt deflate stream";
/// What a Tag report's message begins with.
inline const std::string TAG_FAILURE = "error Tag at: ";

inline const std::string UNDECODABLE_REPORT =
    FATAL_PREFIX + "Unable to decompress data!: " + CORRUPT_STREAM + "\n";

/// The message of a Tag report on `bytes`: each byte in decimal on a line
/// of its own.
inline std::string tag_failure(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return TAG_FAILURE + "[]";
  std::string message = TAG_FAILURE + "[\n";
  for (const std::uint8_t byte : bytes) message += "    " + std::to_string(byte) + ",\n";
  return message + "]";
}

inline std::string not_dead_note(unsigned state) {
  return NOT_DEAD_NOTE + std::to_string(state) + "\n";
}

/// The whole "Error: " report with `message`.
inline std::string error_report(std::string_view message) {
  return ERROR_PREFIX + std::string(message) + "\n";
}

}  // namespace expected

#endif  // PRAY_RESURRECT_TESTS_EXPECTED_REPORTS_H_
