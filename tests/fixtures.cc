// Builders of PRAY files, creature archives and payloads for the tests, the
// fuzzers' seeds and the example.
#include "fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <cstring>
#include <random>
#include <stdexcept>

#include "main/resurrection.h"
#include "parsers/creature_archive.h"
#include "parsers/zlib_codec.h"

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
    // Unsigned arithmetic wraps, so a given seed yields the same filler on every run. The choice
    // below uses bits 16 and 17 because the low bits of such a generator repeat after few steps.
    state = state * 1103515245U + 12345U;
    switch ((state >> 16) % 4) {
      case 0:
        append_word(out, "Organ");
        break;
      case 1:
        // The quotient runs from 0 to 999/64 = 15.609375 in steps of 1/64, which a float holds
        // exactly.
        append_u32_le(out, float_bits(static_cast<float>(state % 1000) / 64));
        break;
      default:
        append_u32_le(out, 0);
        break;
    }
  }
  // The last item may overshoot, since a name takes 9 bytes and a number 4. Cutting to the exact
  // size matters because window_index computes the record's place from bytes_before.
  out.resize(size);
  return out;
}

/// A number from 0 to `bound` - 1.
std::size_t below(std::mt19937& random, std::size_t bound) {
  // `bound` must be at least 1: with 0, `bound - 1` wraps to the largest size_t and the result is
  // no longer a usable index.
  return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
}

/// Bytes that text mode would mangle, mixed with random ones.
Bytes line_end_bytes(std::mt19937& random, std::size_t size) {
  constexpr std::uint8_t MANGLED[] = {0x1A, '\r', '\n'};
  Bytes out(size);
  for (std::uint8_t& byte : out) {
    byte = below(random, 2) == 0 ? MANGLED[below(random, 3)]
                                 : static_cast<std::uint8_t>(random());
  }
  return out;
}

}  // namespace

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

void append_u32_le(Bytes& out, std::uint32_t value) {
  // The low byte goes first: 0x01020304 is appended as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

Bytes concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes random_bytes(std::size_t size) {
  // The generator is seeded afresh in each call, so a shorter result is a prefix of a longer one.
  std::mt19937 generator(7);
  Bytes out(size);
  for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(generator());
  return out;
}

Bytes zlib_stream(ByteView data, int level) {
  // compressBound gives the worst-case length, so the buffer has room even for incompressible
  // data. compress2 takes `size` as the capacity and leaves the written length in it, to which the
  // buffer is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

Expected<Bytes, FormatError> deflate_zlib(ByteView data) {
  Bytes stream;
  if (FormatStatus written = deflate_zlib_append(data, stream); !written.has_value()) {
    return written.error();
  }
  return stream;
}

Expected<PrayParse, FormatError> parse_pray_file(ByteView input) {
  Expected<PrayScan, FormatError> scanned = scan_pray_file(input);
  if (!scanned.has_value()) return scanned.error();
  PrayParse parse;
  parse.rest_start = scanned.value().rest_start;
  parse.cut_short = scanned.value().cut_short.has_value();
  for (const StoredBlock& stored : scanned.value().blocks) {
    Expected<PrayBlock, FormatError> block = decode_pray_block(stored);
    // The blocks decoded before the failing one are dropped with `parse`; the caller gets the
    // error alone.
    if (!block.has_value()) return block.error();
    parse.file.push_back(std::move(block.value()));
  }
  return parse;
}

std::uint32_t float_bits(float value) { return std::bit_cast<std::uint32_t>(value); }

std::string block_name(std::string_view text) {
  std::string name(text);
  // Resizing pads short text and also cuts longer text, and a name that fills the field has no NUL
  // at its end.
  name.resize(BLOCK_NAME_SIZE, '\0');
  return name;
}

Bytes raw_block(std::string_view type, std::string_view name, ByteView stored,
                std::uint32_t data_size, std::uint32_t flags) {
  // The type field starts as zeros, so a type shorter than the field is padded with NULs; the
  // minimum below keeps a longer one from overrunning the buffer.
  Bytes out(BLOCK_TYPE_SIZE, 0);
  std::memcpy(out.data(), type.data(), std::min(type.size(), BLOCK_TYPE_SIZE));
  const std::string padded = block_name(name);
  out.insert(out.end(), padded.begin(), padded.end());
  // The stored size is taken from `stored` itself, while the data size and flags are the caller's,
  // so a test can build a header that contradicts its data.
  append_u32_le(out, static_cast<std::uint32_t>(stored.size()));
  append_u32_le(out, data_size);
  append_u32_le(out, flags);
  out.insert(out.end(), stored.begin(), stored.end());
  return out;
}

Bytes compressed_block(std::string_view type, std::string_view name,
                       ByteView data) {
  // The header's data size is the length before compression; raw_block takes the stored size from
  // the stream.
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
  // A seed other than the one used in front makes the filler on the two sides differ.
  const Bytes after = creature_filler(shape.bytes_after, 2);
  out.insert(out.end(), after.begin(), after.end());
  // The fields go in last, over bytes already in place, because they are addressed by index into
  // the finished payload. Without a life stage its A0-and-up bytes stay.
  if (shape.life_stage) {
    write_u32_le(out, window_index(shape) + LIFE_STAGE_OFFSET,
                 static_cast<std::uint32_t>(*shape.life_stage));
  }
  return with_record_fields(std::move(out), window_index(shape), shape.state,
                            shape.locus_bits);
}

Bytes with_record_fields(Bytes payload, std::size_t window, std::uint16_t state,
                         std::uint32_t locus_bits) {
  // `payload` is taken by value, so a caller that passes an lvalue keeps its own bytes unchanged,
  // and one that moves it in avoids a copy.
  write_u16_le(payload, window + STATE_OFFSET, state);
  write_u32_le(payload, window + DEATH_TRIGGER_LOCUS_OFFSET, locus_bits);
  return payload;
}

Bytes payload_of(ByteView archive) {
  Expected<Bytes, FormatError> decoded = decode_archive(archive);
  // Any decoding error gives an empty result, which a caller cannot tell from an archive whose
  // payload is empty.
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

Bytes generated_creature_data(std::mt19937& random) {
  // State 5 is listed twice, so two creatures in five are dead on average. The loci, read as
  // floats, include zero, negative zero, the smallest subnormal, a NaN and 0.75.
  constexpr std::uint16_t STATES[] = {5, 5, 1, 0, 65535};
  constexpr std::uint32_t LOCI[] = {0, 0x80000000U, 1, 0x7FC00000U, 0x3F400000U};
  constexpr std::optional<std::int32_t> LIFE_STAGES[] = {std::nullopt, 4, 7};
  // Braced initializers are evaluated left to right, which fixes the order of the random draws.
  // Either filler may be empty, so the record can sit at the very start or end.
  const CreatureShape shape{STATES[below(random, 5)], LOCI[below(random, 5)],
                            below(random, 400), below(random, 200), LIFE_STAGES[below(random, 3)]};
  Bytes payload = creature_payload(shape);
  switch (below(random, 8)) {
    case 0:  // the record cut short
      // The signature stays whole and the window keeps 0 to LIFE_FACULTY_WINDOW_SIZE - 1 bytes, so
      // at least one is missing.
      payload.resize(window_index(shape) + below(random, LIFE_FACULTY_WINDOW_SIZE));
      break;
    case 1:  // no record at all
      // Only the signature's first byte is removed; the rest of the record stays, one index lower.
      payload.erase(payload.begin() + static_cast<std::ptrdiff_t>(shape.bytes_before));
      break;
    case 2:  // a second record, which must be left alone
      payload = concat({payload, creature_payload(shape)});
      break;
    default:
      break;
  }
  Bytes archive = creature_archive(payload);
  // This draw is independent of the one above, so a creature can have both kinds of damage. Both
  // are left out in 5/8 × 6/8 of cases, about 47 percent.
  switch (below(random, 8)) {
    case 0:  // a wrong archive header
      archive[below(random, ARCHIVE_HEADER.size())] ^= 0x20;
      break;
    case 1:  // a damaged payload stream
      // The index starts past the header, so this case changes one bit of the stream alone. A zlib
      // stream is never empty, which keeps the bound above 0.
      archive[ARCHIVE_HEADER.size() + below(random, archive.size() - ARCHIVE_HEADER.size())] ^=
          static_cast<std::uint8_t>(1U << below(random, 8));
      break;
    default:
      break;
  }
  return archive;
}

Bytes generated_pray_file(std::mt19937& random) {
  // "CREa" differs from the creature type only in the case of its last letter, and its blocks
  // carry arbitrary bytes instead of an archive.
  constexpr std::string_view OTHER_TYPES[] = {"GLST", "PHOT", "GENE", "CREa"};
  std::vector<Bytes> blocks;
  const std::size_t count = below(random, 6);
  for (std::size_t i = 0; i < count; ++i) {
    // The hex escape ends with its literal; a digit written inside the same literal would be read
    // as part of the escape. The index keeps the names within a file distinct.
    const std::string name = "block\r\n\x1A" + std::to_string(i);
    const bool creature = below(random, 2) == 0;
    const Bytes data = creature ? generated_creature_data(random)
                                : line_end_bytes(random, below(random, 300));
    const std::string_view type = creature ? "CREA" : OTHER_TYPES[below(random, 4)];
    blocks.push_back(below(random, 4) == 0 ? plain_block(type, name, data)
                                           : compressed_block(type, name, data));
  }
  return pray_file(blocks);
}

Bytes damaged(Bytes file, std::mt19937& random) {
  // `file` must not be empty, since two of the cases draw an index below its size; a generated
  // file has at least its magic. Some draws change nothing, such as a cut at the full length, so
  // callers cannot count on a difference.
  switch (below(random, 5)) {
    case 0:
      file.resize(below(random, file.size() + 1));
      break;
    case 1:
      for (std::size_t flips = 1 + below(random, 3); flips > 0; --flips) {
        file[below(random, file.size())] ^= static_cast<std::uint8_t>(1U << below(random, 8));
      }
      break;
    case 2:  // one of the first block's size fields
      // The check keeps the four writes inside the file; a file with no complete block header is
      // returned as it came.
      if (file.size() >= PRAY_MAGIC.size() + BLOCK_HEADER_SIZE) {
        const std::size_t field = below(random, 2) == 0 ? STORED_SIZE_OFFSET : DATA_SIZE_OFFSET;
        for (std::size_t i = 0; i < 4; ++i) file[PRAY_MAGIC.size() + field + i] = 0xFF;
      }
      break;
    case 3: {
      // Only the length of the junk, 0 to 199, varies: random_bytes yields the same sequence each
      // time.
      const Bytes junk = random_bytes(below(random, 200));
      file.insert(file.end(), junk.begin(), junk.end());
      break;
    }
    default:  // the magic itself
      // Flipping a bit always changes the byte, for example 'P' (0x50) to 'Q' (0x51). The minimum
      // keeps the index inside a file shorter than the magic.
      file[below(random, std::min<std::size_t>(file.size(), PRAY_MAGIC.size()))] ^= 0x01;
      break;
  }
  return file;
}

std::filesystem::path regressions_directory() { return PRAY_RESURRECT_REGRESSIONS; }

std::vector<std::pair<std::string, Bytes>> regression_inputs(std::string_view target) {
  const std::filesystem::path directory = regressions_directory() / target;
  std::vector<std::pair<std::string, Bytes>> inputs;
  // A target without a directory has no inputs yet, and directory_iterator would throw on the
  // missing path.
  if (!std::filesystem::is_directory(directory)) return inputs;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    // Binary mode keeps carriage returns, line feeds and 0x1A bytes as stored, so an input replays
    // exactly. The order of the entries is unspecified.
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(entry.path().filename().string(),
                        Bytes(std::istreambuf_iterator<char>(in), {}));
  }
  return inputs;
}
