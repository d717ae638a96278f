// Reviving a creature: its archive decoded, its LifeFaculty record patched,
// the archive encoded again.
#include "main/resurrection.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "main/run_outcome.h"
#include "parsers/creature_archive.h"

namespace {

/// The sign bit of an IEEE 754 single-precision value.
constexpr std::uint32_t FLOAT_SIGN_BIT = 0x80000000U;

}  // namespace

void patch_life_faculty(LifeFacultyWindow window, std::string& notes) {
  const std::uint16_t state = read_u16_le(window, STATE_OFFSET);
  if (state == DEAD_STATE) {
    write_u16_le(window, STATE_OFFSET, REVIVED_STATE);
  } else {
    notes += "This creature is not dead! State: " + std::to_string(state) + "\n";
  }

  // A float equals zero exactly when all bits but the sign are clear; testing
  // the bits keeps subnormals non-zero whatever the FPU's flush mode.
  const std::uint32_t locus = read_u32_le(window, DEATH_TRIGGER_LOCUS_OFFSET);
  if ((locus & ~FLOAT_SIGN_BIT) != 0) {
    notes += "Clearing death trigger locus!\n";
    std::fill_n(window.begin() + DEATH_TRIGGER_LOCUS_OFFSET, sizeof locus, 0);
  }
}

Revival revive_creature(ByteView data) {
  Expected<Bytes, ReadFailure> decoded = decode_archive(data);
  if (!decoded.has_value()) return {"", RevivalFailure(std::move(decoded.error()))};
  Bytes& payload = decoded.value();

  const auto signature = std::search(
      payload.begin(), payload.end(),
      std::boyer_moore_horspool_searcher(LIFE_FACULTY_SIGNATURE.begin(),
                                         LIFE_FACULTY_SIGNATURE.end()));
  if (signature == payload.end()) {
    return {"", RevivalFailure(RunError::from_message(std::string(MISSING_RECORD_MESSAGE)))};
  }
  const auto window_start = signature + LIFE_FACULTY_SIGNATURE.size();
  if (payload.end() - window_start <
      static_cast<std::ptrdiff_t>(LIFE_FACULTY_WINDOW_SIZE)) {
    return {"", RevivalFailure(RunError::from_message(std::string(CUT_SHORT_RECORD_MESSAGE)))};
  }
  Revival revival{"", Bytes{}};
  // From a pointer: older standard libraries (emscripten's) lack span's
  // iterator constructor.
  patch_life_faculty(LifeFacultyWindow(std::to_address(window_start), LIFE_FACULTY_WINDOW_SIZE),
                     revival.notes);
  Expected<Bytes, RunError> encoded = encode_archive(payload);
  if (!encoded.has_value()) {
    revival.data = RevivalFailure(std::move(encoded.error()));
  } else {
    revival.data = std::move(encoded.value());
  }
  return revival;
}

RunError revival_run_error(RevivalFailure failure) {
  if (auto* read = std::get_if<ReadFailure>(&failure)) return run_error_for(std::move(*read));
  return std::move(std::get<RunError>(failure));
}

Expected<Bytes, RunError> resurrect_creature_block(ByteView data) {
  Revival revival = revive_creature(data);
  if (!revival.notes.empty()) print_to_stderr(revival.notes);
  if (!revival.data.has_value()) return revival_run_error(std::move(revival.data.error()));
  return std::move(revival.data.value());
}
