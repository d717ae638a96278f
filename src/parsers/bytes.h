// Byte buffers, guarded against memory the system could never give, byte
// views, and the little-endian integers of the formats.
#ifndef PRAY_RESURRECT_PARSERS_BYTES_H_
#define PRAY_RESURRECT_PARSERS_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "parsers/memory_probe.h"

/// Set while a buffer is grown by try_resize on this thread.
inline thread_local bool tentative_allocation = false;

/// The allocator of byte buffers. New elements stay uninitialised unless a
/// value is given: growing a buffer that a decoder or a read is about to
/// fill writes nothing, so room that is never filled is never touched and
/// costs no memory. A buffer the memory probe says the system could never
/// give fails to allocate, as one the system refuses does: as operator new
/// fails, through the new-handler, or at once during try_resize.
template <typename T>
class BufferAllocator {
 public:
  using value_type = T;

  BufferAllocator() = default;
  template <typename U>
  BufferAllocator(const BufferAllocator<U>& /*other*/) {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t size = count * sizeof(T);
    for (;;) {
      if (memory_could_hold(size)) {
        if (void* place = std::malloc(size == 0 ? 1 : size)) return static_cast<T*>(place);
      }
      const std::new_handler handler = std::get_new_handler();
      if (tentative_allocation || handler == nullptr) throw std::bad_alloc();
      handler();
    }
  }
  void deallocate(T* place, std::size_t /*count*/) noexcept { std::free(place); }

  /// Default-initialises: for bytes, leaves them as they are.
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    std::construct_at(place, std::forward<Args>(args)...);
  }

  friend bool operator==(const BufferAllocator& /*a*/, const BufferAllocator& /*b*/) { return true; }
};

/// An owned byte buffer. Growing it with resize() leaves the new bytes
/// unset; give a value (resize(n, 0)) where zeros are meant.
using Bytes = std::vector<std::uint8_t, BufferAllocator<std::uint8_t>>;

/// Resizes `bytes` to `size` where the memory can be had; otherwise leaves
/// it as it was and returns false, where a plain resize would end the run.
inline bool try_resize(Bytes& bytes, std::size_t size) {
  tentative_allocation = true;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    tentative_allocation = false;
    return false;
  }
  tentative_allocation = false;
  return true;
}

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
