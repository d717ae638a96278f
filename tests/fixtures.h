// Builders of PRAY files, creature archives and payloads, whole, damaged
// or generated at random.
#ifndef PRAY_RESURRECT_TESTS_FIXTURES_H_
#define PRAY_RESURRECT_TESTS_FIXTURES_H_

#include <cstdint>
#include <optional>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/format_error.h"
#include "parsers/pray_file.h"

/// The bytes of `text`.
Bytes bytes_of(std::string_view text);

/// Appends `value` as four little-endian bytes, as the formats store it.
void append_u32_le(Bytes& out, std::uint32_t value);

/// Concatenates byte buffers.
Bytes concat(const std::vector<Bytes>& parts);

/// Incompressible bytes, the same on every run.
Bytes random_bytes(std::size_t size);

/// A zlib stream of `data` made with zlib itself, at a level other than the
/// writer's so that rewritten output can be told from a copy.
Bytes zlib_stream(ByteView data, int level = 9);

/// One finished zlib stream of `data`, written by the program's encoder.
Expected<Bytes, FormatError> deflate_zlib(ByteView data);

/// The blocks of a PRAY file in file order.
using PrayFile = std::vector<PrayBlock>;

/// What parse_pray_file read, and where it stopped.
struct PrayParse {
  PrayFile file;
  /// Where reading stopped: the input from here on is the unread rest.
  std::size_t rest_start = 0;
  /// Whether the input ends inside a block there.
  bool cut_short = false;
};

/// Reads a whole PRAY file as the filter does, to check what it reads and
/// writes: the scan, then every block decoded in file order. Fails as the
/// scan does, or with the error of the first block that does not decode.
Expected<PrayParse, FormatError> parse_pray_file(ByteView input);

/// The bit pattern of a float, as stored little-endian in a record.
std::uint32_t float_bits(float value);

/// A 128-byte block name: `text` padded with NUL bytes.
std::string block_name(std::string_view text);

/// A raw block: header fields exactly as given, then `stored`.
Bytes raw_block(std::string_view type, std::string_view name, ByteView stored,
                std::uint32_t data_size, std::uint32_t flags);

/// A block whose data is stored as a zlib stream, with flags 1.
Bytes compressed_block(std::string_view type, std::string_view name,
                       ByteView data);

/// A block whose data is stored plain, with flags 0.
Bytes plain_block(std::string_view type, std::string_view name, ByteView data);

/// "PRAY" followed by the given blocks.
Bytes pray_file(const std::vector<Bytes>& blocks);

/// Where a creature payload's LifeFaculty record sits and what it holds.
struct CreatureShape {
  /// The state in the record (5 is dead).
  std::uint16_t state = 5;
  /// The bit pattern of the death trigger locus.
  std::uint32_t locus_bits = 0x3F400000;  // 0.75
  /// Bytes of creature data in front of the record.
  std::size_t bytes_before = 300;
  /// Bytes of creature data after the record.
  std::size_t bytes_after = 200;
  /// The life stage in the record; where none is given, its bytes are as
  /// distinct as the rest of the record's (a negative stage).
  std::optional<std::int32_t> life_stage = std::nullopt;
};

/// A creature payload that looks like real creature data around one
/// LifeFaculty record.
Bytes creature_payload(const CreatureShape& shape = {});

/// Payload index of the first byte after the record's signature.
std::size_t window_index(const CreatureShape& shape = {});

/// `payload` with the LifeFaculty record whose window starts at `window`
/// holding `state` and the locus bit pattern `locus_bits`.
Bytes with_record_fields(Bytes payload, std::size_t window, std::uint16_t state,
                         std::uint32_t locus_bits);

/// The decoded payload of a creature archive, or nothing when the archive
/// header is wrong.
Bytes payload_of(ByteView archive);

/// A creature archive: the archive header followed by zlib of `payload`.
Bytes creature_archive(ByteView payload);

/// A complete CREA block holding a creature of the given shape.
Bytes creature_block(std::string_view name, const CreatureShape& shape = {});

/// The data of a random CREA block: a creature archive, whole or damaged in
/// its header, its stream or its LifeFaculty record.
Bytes generated_creature_data(std::mt19937& random);

/// A PRAY file of random make: plain and compressed blocks, and creatures
/// alive, dead, without a record, cut short or with a damaged archive.
Bytes generated_pray_file(std::mt19937& random);

/// `file` damaged at random: cut short, bytes flipped, a size field made
/// huge or junk appended.
Bytes damaged(Bytes file, std::mt19937& random);

/// Where the inputs that ever made a fuzz target's check fail are kept.
std::filesystem::path regressions_directory();

/// Every input that ever made the check of fuzz target `target` fail, by
/// file name.
std::vector<std::pair<std::string, Bytes>> regression_inputs(std::string_view target);

#endif  // PRAY_RESURRECT_TESTS_FIXTURES_H_
