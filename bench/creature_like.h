#ifndef PRAY_RESURRECT_BENCH_CREATURE_LIKE_H_
#define PRAY_RESURRECT_BENCH_CREATURE_LIKE_H_

#include <cstddef>
#include <cstdint>

#include "parsers/bytes.h"
#include "parsers/pray_file.h"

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
PrayFile creature_like_file(std::size_t size);

#endif  // PRAY_RESURRECT_BENCH_CREATURE_LIKE_H_
