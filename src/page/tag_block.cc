// Reading the tag block of an information block.
#include "page/tag_block.h"

#include <algorithm>

namespace {

/// Reads the block's fields in order; every read checks that its bytes are
/// there and, once one fails, so does every later one.
class TagReader {
 public:
  explicit TagReader(ByteView data) : data_(data) {}

  std::optional<std::uint32_t> u32() {
    // The position never passes the end, so this subtraction cannot wrap, as adding 4 to a
    // position near the type's limit could.
    if (data_.size() - position_ < 4) return std::nullopt;
    const std::uint32_t value = read_u32_le(data_, position_);
    position_ += 4;
    return value;
  }

  /// A u32 length, then that many bytes.
  std::optional<std::string> text() {
    const std::optional<std::uint32_t> length = u32();
    // The length itself is already consumed here, so it is measured against what follows it: with
    // 10 bytes left, a length of 6 just fits and 7 gives nothing. A length of 0 gives an empty
    // string, not a failure.
    if (!length || data_.size() - position_ < *length) return std::nullopt;
    const auto start = data_.begin() + static_cast<std::ptrdiff_t>(position_);
    position_ += *length;
    return std::string(start, start + static_cast<std::ptrdiff_t>(*length));
  }

 private:
  ByteView data_;
  // Moves only after a check that the bytes are there, so it stays at most the data's size.
  std::size_t position_ = 0;
};

template <typename Value>
std::optional<Value> first_named(const std::vector<std::pair<std::string, Value>>& tags,
                                 std::string_view name) {
  const auto found = std::find_if(tags.begin(), tags.end(),
                                  [&](const auto& tag) { return tag.first == name; });
  if (found == tags.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<std::uint32_t> TagBlock::integer(std::string_view name) const {
  return first_named(integers, name);
}

std::optional<std::string> TagBlock::string(std::string_view name) const {
  return first_named(strings, name);
}

TagBlock read_tag_block(ByteView data) {
  TagBlock block;
  TagReader reader(data);
  const std::optional<std::uint32_t> integer_count = reader.u32();
  if (!integer_count) return block;
  // Each pass consumes at least 8 bytes, so the data bounds the loop whatever the count: a count
  // of 4294967295 before 16 zero bytes yields two tags with empty names, then stops.
  for (std::uint32_t i = 0; i < *integer_count; ++i) {
    std::optional<std::string> name = reader.text();
    if (!name) return block;
    const std::optional<std::uint32_t> value = reader.u32();
    if (!value) return block;
    block.integers.emplace_back(std::move(*name), *value);
  }
  // The string count has no fixed offset; it is found only by having read every integer tag.
  const std::optional<std::uint32_t> string_count = reader.u32();
  if (!string_count) return block;
  for (std::uint32_t i = 0; i < *string_count; ++i) {
    std::optional<std::string> name = reader.text();
    if (!name) return block;
    std::optional<std::string> value = reader.text();
    if (!value) return block;
    block.strings.emplace_back(std::move(*name), std::move(*value));
  }
  // Two zero counts also get here, so eight zero bytes make an empty but whole block.
  block.whole = true;
  return block;
}
