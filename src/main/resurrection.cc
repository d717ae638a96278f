// Reviving a creature: its archive decoded, its LifeFaculty record patched,
// the archive encoded again.
#include "main/resurrection.h"

#include <utility>

#include "parsers/creature_archive.h"

Revival revive_creature(Bytes data) {
  Expected<Bytes, FormatError> decoded = decode_archive(data);
  if (!decoded.has_value()) {
    return {{}, run_error_for(decoded.error(), std::move(data), FormatSource::CreatureArchive)};
  }
  data = Bytes();
  Bytes& payload = decoded.value();

  const Expected<std::size_t, std::string_view> window = find_life_faculty_window(payload);
  if (!window.has_value()) return {{}, RunError::from_message(window.error())};
  const CreatureNotes notes =
      patch_life_faculty(LifeFacultyWindow(payload.data() + window.value(), LIFE_FACULTY_WINDOW_SIZE));
  Expected<Bytes, FormatError> encoded = encode_archive(payload);
  if (!encoded.has_value()) return {notes, run_error_for(encoded.error())};
  return {notes, std::move(encoded.value())};
}
