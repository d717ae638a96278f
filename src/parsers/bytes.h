// Byte buffers and views, and the little-endian integers of the formats.
#ifndef PRAY_RESURRECT_PARSERS_BYTES_H_
#define PRAY_RESURRECT_PARSERS_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// A read-only view of bytes owned elsewhere.
using ByteView = std::span<const std::uint8_t>;

/// The bytes of `text`, for a stream that takes bytes.
inline ByteView text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// std::allocator, but for the bytes that growth adds, which it leaves
/// unset instead of zeroing them: the codecs size their buffers before
/// writing into them, the encoders to a worst case far above what they
/// write. Zeroed, every block's encoder buffer would be written whole, and
/// held so until its block goes out: on a file of a hundred 2 MiB photos
/// that took 7% more CPU time and ten times the peak memory.
template <typename T>
struct UnsetGrowthAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetGrowthAllocator<U>;
  };
  UnsetGrowthAllocator() = default;
  template <typename U>
  explicit UnsetGrowthAllocator(const UnsetGrowthAllocator<U>& /*other*/) noexcept {}

  /// Growth: left unset.
  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    std::construct_at(place, std::forward<Args>(args)...);
  }
};

/// An owned byte buffer. Bytes that growth adds (Bytes(size), resize(size))
/// are left unset; give a value where zeros are meant. Growing one that
/// cannot get its memory throws std::bad_alloc, which the run turns into its
/// out-of-memory report in one place.
using Bytes = std::vector<std::uint8_t, UnsetGrowthAllocator<std::uint8_t>>;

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

#endif  // PRAY_RESURRECT_PARSERS_BYTES_H_
