// Reviving a creature: its archive decoded, its LifeFaculty record patched,
// the archive encoded again.
#include "main/resurrection.h"

#include <optional>
#include <utility>

#include "main/messages.h"
#include "parsers/byte_search.h"
#include "parsers/creature_archive.h"

Revival revive_creature(Bytes data) {
  Expected<Bytes, FormatError> decoded = decode_archive(data);
  if (!decoded.has_value()) {
    return {{}, run_error_for(decoded.error(), std::move(data), FormatSource::CreatureArchive)};
  }
  data = Bytes();
  Bytes& payload = decoded.value();

  const std::optional<std::size_t> signature = find_bytes(payload, LIFE_FACULTY_SIGNATURE);
  if (!signature) return {{}, RunError::from_message(MISSING_RECORD_MESSAGE)};
  const std::size_t window_start = *signature + LIFE_FACULTY_SIGNATURE.size();
  if (payload.size() - window_start < LIFE_FACULTY_WINDOW_SIZE) {
    return {{}, RunError::from_message(CUT_SHORT_RECORD_MESSAGE)};
  }
  const CreatureNotes notes =
      patch_life_faculty(LifeFacultyWindow(payload.data() + window_start, LIFE_FACULTY_WINDOW_SIZE));
  Expected<Bytes, FormatError> encoded = encode_archive(payload);
  if (!encoded.has_value()) return {notes, run_error_for(encoded.error())};
  return {notes, std::move(encoded.value())};
}
