#include "fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <stdexcept>

#include "main/resurrection.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"

namespace {

/// Appends a length-prefixed word, the way creature data stores names.
void append_word(Bytes& out, std::string_view word) {
  append_u32_le(out, static_cast<std::uint32_t>(word.size()));
  out.insert(out.end(), word.begin(), word.end());
}

/// Creature-like filler: names, small numbers and mostly zeros.
Bytes creature_filler(std::size_t size, std::uint32_t seed) {
  Bytes out;
  std::uint32_t state = seed;
  while (out.size() < size) {
    state = state * 1103515245U + 12345U;
    switch ((state >> 16) % 4) {
      case 0:
        append_word(out, "Organ");
        break;
      case 1:
        append_u32_le(out, float_bits(static_cast<float>(state % 1000) / 64));
        break;
      default:
        append_u32_le(out, 0);
        break;
    }
  }
  out.resize(size);
  return out;
}

}  // namespace

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes random_bytes(std::size_t size) {
  std::mt19937 generator(7);
  Bytes out(size);
  for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(generator());
  return out;
}

Bytes zlib_stream(ByteView data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

std::uint32_t float_bits(float value) { return std::bit_cast<std::uint32_t>(value); }

std::string block_name(std::string_view text) {
  std::string name(text);
  name.resize(BLOCK_NAME_SIZE, '\0');
  return name;
}

Bytes raw_block(std::string_view type, std::string_view name, ByteView stored,
                std::uint32_t data_size, std::uint32_t flags) {
  Bytes out(BLOCK_TYPE_SIZE, 0);
  std::memcpy(out.data(), type.data(), std::min(type.size(), BLOCK_TYPE_SIZE));
  const std::string padded = block_name(name);
  out.insert(out.end(), padded.begin(), padded.end());
  append_u32_le(out, static_cast<std::uint32_t>(stored.size()));
  append_u32_le(out, data_size);
  append_u32_le(out, flags);
  out.insert(out.end(), stored.begin(), stored.end());
  return out;
}

Bytes compressed_block(std::string_view type, std::string_view name,
                       ByteView data) {
  return raw_block(type, name, zlib_stream(data),
                   static_cast<std::uint32_t>(data.size()), FLAG_COMPRESSED);
}

Bytes plain_block(std::string_view type, std::string_view name, ByteView data) {
  return raw_block(type, name, data, static_cast<std::uint32_t>(data.size()), 0);
}

Bytes pray_file(const std::vector<Bytes>& blocks) {
  Bytes out(PRAY_MAGIC.begin(), PRAY_MAGIC.end());
  for (const Bytes& block : blocks) out.insert(out.end(), block.begin(), block.end());
  return out;
}

Bytes creature_payload(const CreatureShape& shape) {
  Bytes out = creature_filler(shape.bytes_before, 1);
  out.insert(out.end(), LIFE_FACULTY_SIGNATURE.begin(),
             LIFE_FACULTY_SIGNATURE.end());
  // Distinct bytes around the two fields show that nothing else is touched.
  for (std::size_t i = 0; i < LIFE_FACULTY_WINDOW_SIZE; ++i) {
    out.push_back(static_cast<std::uint8_t>(0xA0 + i));
  }
  const Bytes after = creature_filler(shape.bytes_after, 2);
  out.insert(out.end(), after.begin(), after.end());
  return with_record_fields(std::move(out), window_index(shape), shape.state,
                            shape.locus_bits);
}

Bytes with_record_fields(Bytes payload, std::size_t window, std::uint16_t state,
                         std::uint32_t locus_bits) {
  write_u16_le(payload, window + STATE_OFFSET, state);
  write_u32_le(payload, window + DEATH_TRIGGER_LOCUS_OFFSET, locus_bits);
  return payload;
}

Bytes payload_of(ByteView archive) {
  Expected<Bytes, ParseFailure> decoded = decode_archive(archive);
  return decoded.has_value() ? std::move(decoded.value()) : Bytes{};
}

std::size_t window_index(const CreatureShape& shape) {
  return shape.bytes_before + LIFE_FACULTY_SIGNATURE.size();
}

Bytes creature_archive(ByteView payload) {
  Bytes out(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end());
  const Bytes stream = zlib_stream(payload);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

Bytes creature_block(std::string_view name, const CreatureShape& shape) {
  return compressed_block("CREA", name, creature_archive(creature_payload(shape)));
}
