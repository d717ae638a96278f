// Reading what a PRAY file says about its creature.
#include "page/creature_summary.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "main/resurrection.h"
#include "page/tag_block.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"

namespace {

/// The decoded data of a stored block, or nothing when it cannot be decoded.
std::optional<Bytes> decoded_data(const StoredBlock& stored) {
  Expected<PrayBlock, FormatError> block = decode_pray_block(stored);
  if (!block.has_value()) return std::nullopt;
  return std::move(block.value().data);
}

// A block that decodes counts as information even if it lacks the tags looked up here;
// has_information tells that apart from a file with no readable block.
void read_information(ByteView data, CreatureSummary& summary) {
  const TagBlock tags = read_tag_block(data);
  summary.has_information = true;
  summary.name = tags.string(CREATURE_NAME_TAG);
  summary.genus = tags.integer(GENUS_TAG);
  summary.gender = tags.integer(GENDER_TAG);
  summary.life_stage = tags.integer(LIFE_STAGE_TAG);
  summary.world = tags.string(WORLD_NAME_TAG);
  summary.exported_at = tags.integer(EXPORTED_AT_TAG);
}

/// The life stage in the LifeFaculty record that the filter patches: the
/// first behind its signature in the archive's payload.
std::optional<std::int32_t> record_life_stage(ByteView archive) {
  // The creature block's data, already decoded once, is itself an archive, so its payload takes a
  // second decoding before the record can be searched for.
  Expected<Bytes, FormatError> payload = decode_archive(archive);
  if (!payload.has_value()) return std::nullopt;
  const Bytes& bytes = payload.value();
  const Expected<std::size_t, PlainFailure> window = find_life_faculty_window(bytes);
  if (!window.has_value()) return std::nullopt;
  // The window is an offset into the payload, and the view only borrows those bytes, so `payload`
  // has to live until the life stage is read.
  return read_life_stage(ByteView(bytes).subspan(window.value(), LIFE_FACULTY_WINDOW_SIZE));
}

/// The decoded data of the first information block among `blocks`, or
/// nothing where there is none or it cannot be decoded.
std::optional<Bytes> information_data(const std::vector<StoredBlock>& blocks) {
  // File order decides, not the order of INFORMATION_BLOCK_TYPES: a DSEX block ahead of an EXPC
  // block is the one taken. If it fails to decode, no later block is tried in its place.
  const auto information = std::find_if(blocks.begin(), blocks.end(), [](const StoredBlock& block) {
    return std::any_of(INFORMATION_BLOCK_TYPES.begin(), INFORMATION_BLOCK_TYPES.end(),
                       [&](const auto& type) { return block.has_type(type); });
  });
  if (information == blocks.end()) return std::nullopt;
  return decoded_data(*information);
}

bool any_agent(const std::vector<StoredBlock>& blocks) {
  return std::any_of(blocks.begin(), blocks.end(), [](const StoredBlock& block) {
    return std::any_of(AGENT_BLOCK_TYPES.begin(), AGENT_BLOCK_TYPES.end(),
                       [&](const auto& type) { return block.has_type(type); });
  });
}

}  // namespace

CreatureSummary summarise_creature(ByteView file) {
  // A file that cannot be scanned returns this summary untouched: both flags false and every
  // optional empty.
  CreatureSummary summary;
  Expected<PrayScan, FormatError> scan = scan_pray_file(file);
  if (!scan.has_value()) return summary;
  const std::vector<StoredBlock>& blocks = scan.value().blocks;
  const auto of_type = [](const auto& type) {
    // The type is captured by value, because the predicate is used after of_type has returned.
    return [type](const StoredBlock& block) { return block.has_type(type); };
  };

  if (std::optional<Bytes> data = information_data(blocks)) read_information(*data, summary);
  summary.holds_agent = any_agent(blocks);

  // Searching backwards finds the last photograph first. If that one is damaged the photo stays
  // missing; an older one is not shown instead.
  const auto photo = std::find_if(blocks.rbegin(), blocks.rend(), of_type(PHOTO_BLOCK_TYPE));
  if (photo != blocks.rend()) {
    if (std::optional<Bytes> data = decoded_data(*photo)) summary.photo = read_first_s16_image(*data);
  }

  const auto creature = std::find_if(blocks.begin(), blocks.end(), of_type(CREATURE_BLOCK_TYPE));
  if (creature != blocks.end()) {
    if (std::optional<Bytes> data = decoded_data(*creature)) {
      // Kept apart from life_stage, which comes from the information block's tag: the two are read
      // from different blocks, and either can be missing without the other.
      summary.record_life_stage = record_life_stage(*data);
    }
  }
  return summary;
}

bool holds_agent(ByteView file) {
  Expected<PrayScan, FormatError> scan = scan_pray_file(file);
  // The scan's value may be read only after has_value, so the order of the two operands matters.
  return scan.has_value() && any_agent(scan.value().blocks);
}

std::optional<std::string> read_creature_name(ByteView file) {
  Expected<PrayScan, FormatError> scan = scan_pray_file(file);
  if (!scan.has_value()) return std::nullopt;
  const std::optional<Bytes> data = information_data(scan.value().blocks);
  if (!data) return std::nullopt;
  return read_tag_block(*data).string(CREATURE_NAME_TAG);
}
