// Creature-like data for the benchmark: payloads, genomes and photos.
#include "bench/creature_like.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "main/resurrection.h"
#include "parsers/creature_archive.h"

namespace {

/// Shares of the decoded data, in percent, that are genome and photos; the
/// creature's payload takes the rest.
constexpr std::size_t GENOME_PERCENT = 5;
/// See GENOME_PERCENT.
constexpr std::size_t PHOTO_PERCENT = 10;
/// Photo width and height in pixels.
constexpr std::size_t PHOTO_SIDE = 128;
/// Bytes of one photo: 16-bit pixels.
constexpr std::size_t PHOTO_BYTES = PHOTO_SIDE * PHOTO_SIDE * 2;
/// Bytes of one gene record, its tag included.
constexpr std::size_t GENE_BYTES = 32;
/// The tag in front of every gene record.
constexpr std::string_view GENE_TAG = "gene";
/// The death trigger locus of the benchmark's dead creature: 0.75.
constexpr std::uint32_t DEAD_LOCUS_BITS = 0x3F400000;

/// Names of the records a creature's data is made of.
constexpr std::array<std::string_view, 8> RECORD_NAMES = {
    "Organ", "Lobe", "Neuron", "Dendrite", "Receptor", "Emitter", "Reaction",
    "Brain"};
/// Float values that creature data is full of.
constexpr std::array<float, 6> COMMON_FLOATS = {0.0F, 1.0F, 0.5F, 0.25F,
                                                0.75F, 0.1F};

/// A small deterministic generator, so that every run makes the same data.
class Random {
 public:
  /// A value below `bound`.
  std::uint32_t below(std::size_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((state_ >> 33) % bound);
  }

 private:
  /// The generator's state.
  std::uint64_t state_ = 42;
};

void append_u32_le(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

/// Appends a length-prefixed word, the way creature data stores names.
void append_word(Bytes& out, std::string_view word) {
  append_u32_le(out, static_cast<std::uint32_t>(word.size()));
  out.insert(out.end(), word.begin(), word.end());
}

/// Appends a LifeFaculty record: the signature, then a window of zeros but
/// for a dead state and the locus.
void append_life_faculty(Bytes& out, std::uint32_t locus_bits) {
  out.insert(out.end(), LIFE_FACULTY_SIGNATURE.begin(),
             LIFE_FACULTY_SIGNATURE.end());
  const std::size_t window = out.size();
  out.resize(window + LIFE_FACULTY_WINDOW_SIZE, 0);
  write_u32_le(out, window + DEATH_TRIGGER_LOCUS_OFFSET, locus_bits);
  write_u16_le(out, window + STATE_OFFSET, DEAD_STATE);
}

/// Gene records: the tag, a few small header bytes and parameters in a
/// narrow range.
Bytes genome(std::size_t size, Random& random) {
  Bytes out;
  out.reserve(size + GENE_BYTES);
  while (out.size() < size) {
    out.insert(out.end(), GENE_TAG.begin(), GENE_TAG.end());
    for (std::size_t i = GENE_TAG.size(); i < GENE_BYTES; ++i) {
      out.push_back(static_cast<std::uint8_t>(i < 8 ? random.below(4)
                                                    : 64 + random.below(64)));
    }
  }
  return out;
}

/// A photo of 16-bit pixels: smooth shading with a little noise.
Bytes photo(Random& random) {
  Bytes out;
  out.reserve(PHOTO_BYTES);
  for (std::size_t y = 0; y < PHOTO_SIDE; ++y) {
    for (std::size_t x = 0; x < PHOTO_SIDE; ++x) {
      const std::uint32_t shade =
          static_cast<std::uint32_t>((x + y) / 8 % 32) + random.below(2);
      const std::uint32_t pixel = (shade << 11) | (shade << 6) | shade;
      out.push_back(static_cast<std::uint8_t>(pixel));
      out.push_back(static_cast<std::uint8_t>(pixel >> 8));
    }
  }
  return out;
}

/// A photo of `width` by `height` 16-bit pixels whose rows mostly repeat:
/// each is the one above with a few pixels changed.
Bytes repeating_photo(std::size_t width, std::size_t height, Random& random) {
  constexpr std::size_t CHANGES_PER_ROW = 6;
  Bytes out;
  out.reserve(width * height * 2);
  for (std::size_t x = 0; x < width; ++x) {
    const auto shade = static_cast<std::uint32_t>(x / 8 % 32);
    const std::uint32_t pixel = (shade << 11) | (shade << 6) | shade;
    out.push_back(static_cast<std::uint8_t>(pixel));
    out.push_back(static_cast<std::uint8_t>(pixel >> 8));
  }
  for (std::size_t y = 1; y < height; ++y) {
    const std::size_t row = out.size();
    out.insert(out.end(), out.end() - static_cast<std::ptrdiff_t>(width * 2), out.end());
    for (std::size_t change = 0; change < CHANGES_PER_ROW; ++change) {
      out[row + random.below(width * 2)] = static_cast<std::uint8_t>(random.below(256));
    }
  }
  return out;
}

/// A history: lines of events, text that repeats in its words.
Bytes history(std::size_t size, Random& random) {
  constexpr std::array<std::string_view, 4> EVENTS = {"born ", "ate ", "slept ", "met a norn "};
  Bytes out;
  while (out.size() < size) {
    const std::string_view event = EVENTS[random.below(EVENTS.size())];
    out.insert(out.end(), event.begin(), event.end());
    append_u32_le(out, random.below(100000));
    out.push_back('\n');
  }
  return out;
}

/// A block of type `type` named `name` holding `data`.
PrayBlock block(std::string_view type, std::string_view name, Bytes data) {
  PrayBlock out;
  std::copy(type.begin(), type.end(), out.block_type.begin());
  std::copy(name.begin(), name.end(), out.name.begin());
  out.data = std::move(data);
  return out;
}

}  // namespace

Bytes creature_like_payload(std::size_t size, std::uint32_t locus_bits) {
  Random random;
  Bytes out;
  out.reserve(size + MEGABYTE);
  bool record_written = false;
  while (out.size() < size) {
    if (!record_written && out.size() >= size / 3) {
      append_life_faculty(out, locus_bits);
      record_written = true;
    }
    append_word(out, RECORD_NAMES[random.below(RECORD_NAMES.size())]);
    const std::uint32_t fields = 8 + random.below(64);
    for (std::uint32_t field = 0; field < fields; ++field) {
      const std::uint32_t kind = random.below(16);
      if (kind < 10) {
        append_u32_le(out, 0);
      } else if (kind < 13) {
        append_u32_le(out, random.below(kind == 10 ? 256 : 8));
      } else if (kind < 15) {
        append_u32_le(out, std::bit_cast<std::uint32_t>(
                               COMMON_FLOATS[random.below(COMMON_FLOATS.size())]));
      } else {
        append_u32_le(out, std::bit_cast<std::uint32_t>(
                               static_cast<float>(random.below(256)) / 256.0F));
      }
    }
  }
  return out;
}

namespace {

/// The block of a dead creature whose payload is about `payload_size` bytes.
PrayBlock dead_creature_block(std::size_t payload_size) {
  Expected<Bytes, FormatError> archive =
      encode_archive(creature_like_payload(payload_size, DEAD_LOCUS_BITS));
  return block("CREA", "bench-norn.creature",
               archive.has_value() ? std::move(archive.value()) : Bytes{});
}

/// A creature of about `payload_size` bytes of payload, a genome, a history
/// and `photos` photos of `width` by `height` pixels whose rows mostly
/// repeat.
BlockList creature_with_photos(std::size_t payload_size, std::size_t photos, std::size_t width,
                              std::size_t height) {
  Random random;
  BlockList file;
  file.push_back(dead_creature_block(payload_size));
  file.push_back(block("GENE", "bench-norn.genetics", genome(MEGABYTE / 2, random)));
  file.push_back(block("GLST", "bench-norn.history", history(MEGABYTE / 8, random)));
  for (std::size_t i = 0; i < photos; ++i) {
    file.push_back(block("PHOT", "bench-norn.photo", repeating_photo(width, height, random)));
  }
  return file;
}

}  // namespace

BlockList creature_like_file(std::size_t size) {
  Random random;
  const std::size_t genome_size = size * GENOME_PERCENT / 100;
  const std::size_t photo_count =
      std::max<std::size_t>(1, size * PHOTO_PERCENT / 100 / PHOTO_BYTES);
  const std::size_t payload_size =
      size - std::min(size, genome_size + photo_count * PHOTO_BYTES);

  BlockList file;
  file.push_back(dead_creature_block(payload_size));
  file.push_back(block("GENE", "bench-norn.genetics", genome(genome_size, random)));
  for (std::size_t i = 0; i < photo_count; ++i) {
    file.push_back(block("PHOT", "bench-norn.photo", photo(random)));
  }
  return file;
}

BlockList many_blocks_file() { return creature_with_photos(11 * MEGABYTE, 106, 1024, 1024); }

BlockList tiny_blocks_file(std::size_t count) {
  constexpr std::size_t TINY_BLOCK_BYTES = 100;
  Random random;
  BlockList file;
  file.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Small integers, as creature data is full of: they compress as it does.
    Bytes data(TINY_BLOCK_BYTES);
    for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random.below(16));
    file.push_back(block("GENE", "bench-tiny", std::move(data)));
  }
  return file;
}

BlockList one_creature_file() { return creature_with_photos(16 * MEGABYTE, 3, 512, 256); }

BlockList noise_block_file() {
  Bytes data(80 * MEGABYTE);
  std::uint32_t state = 1;
  for (std::uint8_t& byte : data) {
    state = state * 1103515245U + 12345U;
    byte = static_cast<std::uint8_t>((state >> 16) & 0x0F);
  }
  return {block("PHOT", "", std::move(data))};
}
