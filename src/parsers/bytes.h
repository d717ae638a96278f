// Byte buffers and views, and the little-endian integers of the formats.
#ifndef PRAY_RESURRECT_PARSERS_BYTES_H_
#define PRAY_RESURRECT_PARSERS_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

/// An allocator whose containers leave new elements uninitialised unless a
/// value is given: growing a buffer that a decoder or a read is about to fill
/// writes nothing, so room that is never filled is never touched and costs no
/// memory.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  using std::allocator<T>::allocator;

  /// Default-initialises: for bytes, leaves them as they are.
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    std::construct_at(place, std::forward<Args>(args)...);
  }
};

/// An owned byte buffer. Growing it with resize() leaves the new bytes
/// unset; give a value (resize(n, 0)) where zeros are meant.
using Bytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

/// A read-only view of bytes owned elsewhere.
using ByteView = std::span<const std::uint8_t>;

inline std::uint16_t read_u16_le(ByteView bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t read_u32_le(ByteView bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline void write_u16_le(std::span<std::uint8_t> bytes, std::size_t offset,
                         std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void write_u32_le(std::span<std::uint8_t> bytes, std::size_t offset,
                         std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline void append_u32_le(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

#endif  // PRAY_RESURRECT_PARSERS_BYTES_H_
