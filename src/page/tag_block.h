// The tag block of an information block (EXPC, DSEX, warp, SFAM): named
// integers, then named strings.
#ifndef PRAY_RESURRECT_PAGE_TAG_BLOCK_H_
#define PRAY_RESURRECT_PAGE_TAG_BLOCK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parsers/bytes.h"

/// The tags of one block, in the order the block holds them. Names and
/// string values are the block's bytes, code page 1252, unconverted.
struct TagBlock {
  std::vector<std::pair<std::string, std::uint32_t>> integers;
  std::vector<std::pair<std::string, std::string>> strings;
  /// Whether every tag the counts promise was read; false when the block
  /// ended early or a length ran past its end.
  bool whole = false;

  /// The value of the first integer tag named `name`, if there is one.
  std::optional<std::uint32_t> integer(std::string_view name) const;
  /// The value of the first string tag named `name`, if there is one.
  std::optional<std::string> string(std::string_view name) const;
};

/// Reads a tag block: a u32 count of integer tags, each a u32 name length,
/// the name and a u32 value; then a u32 count of string tags, each a u32
/// name length, the name, a u32 value length and the value. All integers
/// are little-endian.
///
/// Never fails: reading stops at the first tag (or count) that does not fit
/// in `data`, and the tags read before it are kept; a tag is kept only
/// whole. Nothing is reserved by a count, so a false count costs nothing.
/// Bytes after the last promised tag are ignored.
TagBlock read_tag_block(ByteView data);

#endif  // PRAY_RESURRECT_PAGE_TAG_BLOCK_H_
