// Reviving a creature: its archive decoded, its LifeFaculty record patched,
// the archive encoded again; and the notes' text.
#include "main/resurrection.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "parsers/byte_search.h"
#include "parsers/creature_archive.h"

namespace {

/// The sign bit of an IEEE 754 single-precision value.
constexpr std::uint32_t FLOAT_SIGN_BIT = 0x80000000U;

}  // namespace

Expected<std::size_t, PlainFailure> find_life_faculty_window(ByteView payload) {
  const std::optional<std::size_t> signature = find_bytes(payload, LIFE_FACULTY_SIGNATURE);
  if (!signature) return PlainFailure(Failure::MissingRecord);
  const std::size_t start = *signature + LIFE_FACULTY_SIGNATURE.size();
  if (payload.size() - start < LIFE_FACULTY_WINDOW_SIZE) return PlainFailure(Failure::CutShortRecord);
  return start;
}

std::int32_t read_life_stage(ByteView window) {
  // Modular since C++20: the two's complement value the record holds.
  return static_cast<std::int32_t>(read_u32_le(window, LIFE_STAGE_OFFSET));
}

CreatureNotes patch_life_faculty(LifeFacultyWindow window) {
  CreatureNotes notes;
  notes.state = read_u16_le(window, STATE_OFFSET);
  if (notes.state == DEAD_STATE) {
    write_u16_le(window, STATE_OFFSET, REVIVED_STATE);
  } else {
    notes.not_dead = true;
  }

  // A float equals zero exactly when all bits but the sign are clear; testing
  // the bits keeps subnormals non-zero whatever the FPU's flush mode.
  const std::uint32_t locus = read_u32_le(window, DEATH_TRIGGER_LOCUS_OFFSET);
  if ((locus & ~FLOAT_SIGN_BIT) != 0) {
    notes.locus_cleared = true;
    std::fill_n(window.begin() + DEATH_TRIGGER_LOCUS_OFFSET, sizeof locus, 0);
  }

  notes.life_stage = read_life_stage(window);
  notes.old_age = notes.life_stage >= OLD_AGE_LIFE_STAGE;
  return notes;
}

std::string not_dead_note(std::uint16_t state) {
  return std::string(NOT_DEAD_NOTE) + std::to_string(state);
}

std::string notes_text(const CreatureNotes& notes) {
  std::string text;
  if (notes.not_dead) text.append(not_dead_note(notes.state)) += '\n';
  if (notes.locus_cleared) text.append(LOCUS_NOTE) += '\n';
  if (notes.old_age) text.append(OLD_AGE_NOTE) += '\n';
  return text;
}

Revival revive_creature(Bytes data, DecodeBound bound) {
  Expected<Bytes, FormatError> decoded = decode_archive(data, bound.bytes);
  if (!decoded.has_value()) {
    return {{}, run_error_for(decoded.error(), std::move(data), FormatSource::CreatureArchive,
                              bound.set_by)};
  }
  data = Bytes();
  Bytes& payload = decoded.value();

  const Expected<std::size_t, PlainFailure> window = find_life_faculty_window(payload);
  if (!window.has_value()) return {{}, RunError(window.error())};
  const CreatureNotes notes =
      patch_life_faculty(LifeFacultyWindow(payload.data() + window.value(), LIFE_FACULTY_WINDOW_SIZE));
  Expected<Bytes, FormatError> encoded = encode_archive(payload);
  if (!encoded.has_value()) return {notes, run_error_for(encoded.error())};
  return {notes, std::move(encoded.value())};
}

Verdict verdict_of(const Status& result, std::span<const CreatureNotes> creatures) {
  if (!result.has_value()) return Verdict::Failed;
  const bool changed = std::any_of(creatures.begin(), creatures.end(),
                                   [](const CreatureNotes& notes) { return notes.revived(); });
  return changed ? Verdict::Revived : Verdict::NothingToRevive;
}
