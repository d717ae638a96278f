// Bringing the creature in a CREA block back to life: the LifeFaculty
// record in its payload, what reviving changes in it, the notes on what
// was found, and the revival of a whole block.
#ifndef PRAY_RESURRECT_MAIN_RESURRECTION_H_
#define PRAY_RESURRECT_MAIN_RESURRECTION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "main/messages.h"
#include "main/run_outcome.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/zlib_codec.h"

/// Marks the LifeFaculty record in a creature's payload: the length-prefixed
/// words "LifeFaculty" and "OBST".
inline constexpr std::array<std::uint8_t, 23> LIFE_FACULTY_SIGNATURE = {
    0x0B, 0x00, 0x00, 0x00, 'L', 'i', 'f', 'e', 'F', 'a', 'c', 'u',
    'l',  't',  'y',  0x04, 0x00, 0x00, 0x00, 'O', 'B', 'S', 'T'};

/// Bytes of the record, after the signature, up to the end of the state.
inline constexpr std::size_t LIFE_FACULTY_WINDOW_SIZE = 58;
/// Window offset of the death trigger locus, a little-endian float.
inline constexpr std::size_t DEATH_TRIGGER_LOCUS_OFFSET = 8;
/// Window offset of the life stage, a little-endian 32-bit integer.
inline constexpr std::size_t LIFE_STAGE_OFFSET = 44;
/// Window offset of the state, a little-endian unsigned 16-bit integer.
inline constexpr std::size_t STATE_OFFSET = 56;
inline constexpr std::uint16_t DEAD_STATE = 5;
inline constexpr std::uint16_t REVIVED_STATE = 1;
/// From this life stage on, the engine ends a creature's life: it died of
/// old age, and reviving it does not change that.
inline constexpr std::int32_t OLD_AGE_LIFE_STAGE = 7;

/// The bytes of a LifeFaculty record that follow its signature.
using LifeFacultyWindow = std::span<std::uint8_t, LIFE_FACULTY_WINDOW_SIZE>;

/// What reviving one creature found, for its notes.
struct CreatureNotes {
  /// The state was not 5; it was left as it was.
  bool not_dead = false;
  std::uint16_t state = 0;
  /// A non-zero death trigger locus was cleared.
  bool locus_cleared = false;
  /// The record's life stage, and whether it is one the game ends a
  /// creature's life at.
  std::int32_t life_stage = 0;
  bool old_age = false;

  bool empty() const { return !not_dead && !locus_cleared && !old_age; }
  /// Whether reviving changed the creature: it was dead, or its death
  /// trigger was set.
  bool revived() const { return !not_dead || locus_cleared; }
};

/// Where the LifeFaculty window of `payload` starts: right after the first
/// signature. Fails as MissingRecord when there is no signature, as
/// CutShortRecord when the whole window does not follow it.
Expected<std::size_t, PlainFailure> find_life_faculty_window(ByteView payload);

/// The life stage in a LifeFaculty window: 32-bit signed, little-endian.
std::int32_t read_life_stage(ByteView window);

/// Sets a dead state to alive and clears a non-zero death trigger locus;
/// reads the life stage.
CreatureNotes patch_life_faculty(LifeFacultyWindow window);

/// The note on a creature that is not dead, without its line end.
std::string not_dead_note(std::uint16_t state);

/// The notes for standard error, a line each: the state note, the locus
/// note, then the old-age note.
std::string notes_text(const CreatureNotes& notes);

/// What reviving the creature in a CREA block came to.
struct Revival {
  CreatureNotes notes;
  /// The block's new data, or why there is none.
  Expected<Bytes, RunError> data;
};

/// What a run over one file came to for its player. The page and pray-revive
/// both show it, and both take it from verdict_of, so that they cannot
/// disagree.
enum class Verdict {
  /// The run succeeded and changed at least one creature.
  Revived,
  /// The run succeeded and changed nothing: every creature was alive with
  /// its death trigger clear, or the file holds none. Its output is the same
  /// creatures as its input, so no revived file is offered.
  NothingToRevive,
  Failed,
};

/// The verdict on a run that ended in `result`, whose creatures' notes were
/// `creatures` (RunOptions::on_notes tells them).
Verdict verdict_of(const Status& result, std::span<const CreatureNotes> creatures);

/// What a decoder may decode to at most, and what set that, so that data
/// it stops at is reported as too large for a size field or as more than
/// the budget leaves room for. The run plan gives each decode its bound.
struct DecodeBound {
  std::uint64_t bytes = MAX_DECODED_SIZE;
  DecodeLimit set_by = DecodeLimit::SizeField;
};

/// Decodes a CREA block's archive, its payload within `bound`, revives the
/// creature and encodes the archive again. It takes the block's data so
/// that a report on a wrong archive header can list it without a copy. It
/// writes nothing, so that it can run on any thread.
Revival revive_creature(Bytes data, DecodeBound bound = {});

#endif  // PRAY_RESURRECT_MAIN_RESURRECTION_H_
