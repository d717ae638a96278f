// Bringing the creature in a CREA block back to life.
#ifndef PRAY_RESURRECT_MAIN_RESURRECTION_H_
#define PRAY_RESURRECT_MAIN_RESURRECTION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "main/run_error.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"

/// The blocks that hold a creature archive.
inline constexpr std::array<std::uint8_t, 4> CREATURE_BLOCK_TYPE = {'C', 'R',
                                                                     'E', 'A'};

/// Marks the LifeFaculty record in a creature's payload: the length-prefixed
/// words "LifeFaculty" and "OBST".
inline constexpr std::array<std::uint8_t, 23> LIFE_FACULTY_SIGNATURE = {
    0x0B, 0x00, 0x00, 0x00, 'L', 'i', 'f', 'e', 'F', 'a', 'c', 'u',
    'l',  't',  'y',  0x04, 0x00, 0x00, 0x00, 'O', 'B', 'S', 'T'};

/// Bytes of the record, after the signature, up to the end of the state.
inline constexpr std::size_t LIFE_FACULTY_WINDOW_SIZE = 58;
/// Window offset of the death trigger locus, a little-endian float.
inline constexpr std::size_t DEATH_TRIGGER_LOCUS_OFFSET = 8;
/// Window offset of the state, a little-endian unsigned 16-bit integer.
inline constexpr std::size_t STATE_OFFSET = 56;
inline constexpr std::uint16_t DEAD_STATE = 5;
inline constexpr std::uint16_t REVIVED_STATE = 1;

inline constexpr std::string_view MISSING_RECORD_MESSAGE =
    "Unable to locate LifeFaculty";
/// The payload ends inside the LifeFaculty record.
inline constexpr std::string_view CUT_SHORT_RECORD_MESSAGE =
    "LifeFaculty record is cut short";

/// The bytes of a LifeFaculty record that follow its signature.
using LifeFacultyWindow = std::span<std::uint8_t, LIFE_FACULTY_WINDOW_SIZE>;

/// Decodes a CREA block's archive, revives the creature and encodes the
/// archive again; the result is the block's new data. Writes the notes on
/// what it found to standard error. A payload stream that cannot be decoded
/// is a fatal stop.
Expected<Bytes, RunError> resurrect_creature_block(ByteView data);

/// Sets a dead state to alive and clears a non-zero death trigger locus,
/// writing a note to standard error for a creature that is not dead and for
/// a locus it clears.
void patch_life_faculty(LifeFacultyWindow window);

#endif  // PRAY_RESURRECT_MAIN_RESURRECTION_H_
