// Sizes in the units of 1024 that Windows shows a player.
#include "page/file_sizes.h"

#include <array>
#include <cstddef>

#include "page/catalog.h"

namespace {

constexpr std::uint64_t UNIT = 1024;

}  // namespace

std::string size_in_words(std::uint64_t bytes, const Catalog& texts) {
  if (bytes < UNIT) {
    return filled(texts[bytes == 1 ? Text::SizeByte : Text::SizeBytes], {{"n", std::to_string(bytes)}});
  }
  const std::array<Text, 3> UNITS = {Text::SizeKb, Text::SizeMb, Text::SizeGb};
  std::size_t unit = 0;
  std::uint64_t scale = UNIT;
  while (unit + 1 < UNITS.size() && bytes >= scale * UNIT) {
    scale *= UNIT;
    ++unit;
  }
  // Tenths below ten of a unit, where they say something.
  const std::uint64_t whole = bytes / scale;
  std::string number = std::to_string(whole);
  if (whole < 10) {
    number.append(texts[Text::DecimalPoint]).append(std::to_string(bytes % scale * 10 / scale));
  }
  return filled(texts[UNITS[unit]], {{"n", number}});
}
