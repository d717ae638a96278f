// Generators of creature-like PRAY files and payloads for the benchmark.
#ifndef PRAY_RESURRECT_BENCH_CREATURE_LIKE_H_
#define PRAY_RESURRECT_BENCH_CREATURE_LIKE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "parsers/bytes.h"
#include "parsers/pray_file.h"

/// The blocks of a file, in file order.
using BlockList = std::vector<PrayBlock>;

/// Bytes in a megabyte, as the benchmark counts them.
inline constexpr std::size_t MEGABYTE = std::size_t{1} << 20;

/// A creature payload of about `size` bytes that looks like real creature
/// data: named records of small integers and floats, mostly zero, with one
/// dead creature's LifeFaculty record, its locus set to `locus_bits`, a
/// third of the way in. The same on every call.
Bytes creature_like_payload(std::size_t size, std::uint32_t locus_bits);

/// The blocks of a creature file whose data decodes to about `size` bytes:
/// a creature archive holding most of it, a genome block and photo blocks
/// of 16-bit pixels. The same on every call.
BlockList creature_like_file(std::size_t size);

/// A file like a creature with a long photo album: one creature of an
/// 11 MB payload, a genome, a history and 106 photos of 2 MiB, rows of
/// 16-bit pixels that mostly repeat, each decoding to about 50 times its
/// stream. 109 blocks.
BlockList many_blocks_file();

/// How many blocks tiny_blocks_file makes unless told otherwise.
inline constexpr std::size_t TINY_BLOCKS = 200000;

/// `count` blocks of 100 bytes each, stored compressed: the work of taking
/// a block outweighs the codec's.
BlockList tiny_blocks_file(std::size_t count = TINY_BLOCKS);

/// One creature of a 16 MB payload, a genome, a history and three photos of
/// 256 KiB: the creature is nearly all of the work.
BlockList one_creature_file();

/// One photo block of 80 MiB of four-bit noise, a stream of some 40 MB.
BlockList noise_block_file();

#endif  // PRAY_RESURRECT_BENCH_CREATURE_LIKE_H_
