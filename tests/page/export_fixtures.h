// Builders of exported creatures as the game writes them: tag blocks, S16
// photographs and whole exports, with the facts the web page's card shows.
#ifndef PRAY_RESURRECT_TESTS_EXPORT_FIXTURES_H_
#define PRAY_RESURRECT_TESTS_EXPORT_FIXTURES_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "parsers/bytes.h"

using IntegerTags = std::vector<std::pair<std::string, std::uint32_t>>;
using StringTags = std::vector<std::pair<std::string, std::string>>;

/// A tag block holding `integers`, then `strings`, in order.
Bytes tag_block(const IntegerTags& integers, const StringTags& strings);

/// An S16 file of one image, `pixels` row by row, with the RGB565 flag set
/// or clear.
Bytes s16_file(std::uint16_t width, std::uint16_t height, const std::vector<std::uint16_t>& pixels,
               bool rgb565_flag = true);

/// The size of a creature's photograph.
inline constexpr std::uint16_t PHOTO_WIDTH = 119;
inline constexpr std::uint16_t PHOTO_HEIGHT = 139;

/// An RGB565 pixel from its 5-, 6- and 5-bit channels.
constexpr std::uint16_t rgb565(unsigned red, unsigned green, unsigned blue) {
  return static_cast<std::uint16_t>((red << 11) | (green << 5) | blue);
}

/// The RGB565 pixels of a photograph, 119 x 139: a face on a background of
/// the given colour.
std::vector<std::uint16_t> photo_pixels(std::uint16_t background);

/// What an export holds.
struct ExportShape {
  std::string moniker = "063-wind-gvqyh-ul36x-6hf64-rdnl2";
  /// The life stage in the LifeFaculty record.
  std::int32_t record_life_stage = 4;
  /// The information block's tags; no information block when both are empty.
  IntegerTags integers;
  StringTags strings;
  /// The background of each PHOT block's photograph, in file order.
  std::vector<std::uint16_t> photos;
  /// The dead creature's payload; empty for the fixtures' small one, whose
  /// LifeFaculty record takes record_life_stage.
  Bytes payload;
};

/// Lilo, a dead female Norn, adult, from a world whose name holds letters of
/// code page 1252 outside ASCII; with two photographs and an EXPC block that
/// holds every tag the game writes.
ExportShape lilo_export();

/// An exported creature: GLST (its history, a creature archive), CREA (dead),
/// GENE, the PHOT blocks, then EXPC, all stored compressed.
Bytes exported_creature(const ExportShape& shape);

#endif  // PRAY_RESURRECT_TESTS_EXPORT_FIXTURES_H_
