// What a PRAY file says about its creature, for the web page's card: the
// tags of its information block, its last photograph and the life stage in
// its LifeFaculty record. Read beside the run, never part of it.
#ifndef PRAY_RESURRECT_PAGE_CREATURE_SUMMARY_H_
#define PRAY_RESURRECT_PAGE_CREATURE_SUMMARY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "page/s16_image.h"
#include "parsers/bytes.h"

/// The blocks that describe an exported creature with a tag block:
/// Creatures 3, Docking Station, one sent over the network, a starter
/// family.
inline constexpr std::array<std::array<std::uint8_t, 4>, 4> INFORMATION_BLOCK_TYPES = {{
    {'E', 'X', 'P', 'C'},
    {'D', 'S', 'E', 'X'},
    {'w', 'a', 'r', 'p'},
    {'S', 'F', 'A', 'M'},
}};
/// The blocks that hold a photograph, one S16 file each; the last is the
/// newest.
inline constexpr std::array<std::uint8_t, 4> PHOTO_BLOCK_TYPE = {'P', 'H', 'O', 'T'};

/// The blocks of agents, the game's objects: Creatures 3's and Docking
/// Station's. A file of them and no creature is an agent file.
inline constexpr std::array<std::array<std::uint8_t, 4>, 2> AGENT_BLOCK_TYPES = {{
    {'A', 'G', 'N', 'T'},
    {'D', 'S', 'A', 'G'},
}};

/// The tags the card shows.
inline constexpr std::string_view CREATURE_NAME_TAG = "Creature Name";
/// 1 Norn, 2 Grendel, 3 Ettin, 4 Geat.
inline constexpr std::string_view GENUS_TAG = "Genus";
/// 1 male, 2 female.
inline constexpr std::string_view GENDER_TAG = "Gender";
/// 0 baby, 1 child, 2 adolescent, 3 youth, 4 adult, 5 old, 6 senile.
inline constexpr std::string_view LIFE_STAGE_TAG = "Creature Life Stage";
inline constexpr std::string_view WORLD_NAME_TAG = "Exported From World Name";
/// Unix seconds.
inline constexpr std::string_view EXPORTED_AT_TAG = "Exported At Real Time";


/// What could be read; every part is missing where its block is missing,
/// damaged or lacks it. Strings are code page 1252, as the file holds them.
struct CreatureSummary {
  /// Whether an information block was there and could be decoded.
  bool has_information = false;
  std::optional<std::string> name;
  std::optional<std::uint32_t> genus;
  std::optional<std::uint32_t> gender;
  /// The life stage the information block gives.
  std::optional<std::uint32_t> life_stage;
  std::optional<std::string> world;
  std::optional<std::uint32_t> exported_at;
  /// The first image of the last PHOT block.
  std::optional<RgbaImage> photo;
  /// The life stage in the first CREA block's LifeFaculty record.
  std::optional<std::int32_t> record_life_stage;
  /// Whether the file holds an agent block.
  bool holds_agent = false;
};

/// Reads the summary of the whole PRAY file `file`: the first information
/// block, the last PHOT block and the first CREA block, each decoded on its
/// own. A block that cannot be read only leaves its part missing. An
/// ordinary allocation that fails throws std::bad_alloc.
CreatureSummary summarise_creature(ByteView file);

/// Whether the PRAY file `file` holds an agent block, by its blocks'
/// headers alone.
bool holds_agent(ByteView file);

/// The creature's name as the information block of `file` gives it, as the
/// file spells it (code page 1252), decoding that block alone; nothing where
/// the file gives none.
std::optional<std::string> read_creature_name(ByteView file);

#endif  // PRAY_RESURRECT_PAGE_CREATURE_SUMMARY_H_
