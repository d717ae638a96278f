#ifndef PRAY_RESURRECT_PARSERS_BYTES_H_
#define PRAY_RESURRECT_PARSERS_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// An owned byte buffer.
using Bytes = std::vector<std::uint8_t>;

/// A read-only view of bytes owned elsewhere.
using ByteView = std::span<const std::uint8_t>;

/// Reads the unsigned 16-bit little-endian integer at `offset`.
inline std::uint16_t read_u16_le(ByteView bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

/// Reads the unsigned 32-bit little-endian integer at `offset`.
inline std::uint32_t read_u32_le(ByteView bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

/// Stores `value` as an unsigned 16-bit little-endian integer at `offset`.
inline void write_u16_le(std::span<std::uint8_t> bytes, std::size_t offset,
                         std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

/// Appends `value` as an unsigned 32-bit little-endian integer.
inline void append_u32_le(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

#endif  // PRAY_RESURRECT_PARSERS_BYTES_H_
