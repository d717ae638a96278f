// Byte buffers, whose growth can fail as a value, byte views, and the
// little-endian integers of the formats.
#ifndef PRAY_RESURRECT_PARSERS_BYTES_H_
#define PRAY_RESURRECT_PARSERS_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>

/// A read-only view of bytes owned elsewhere.
using ByteView = std::span<const std::uint8_t>;

/// The bytes of `text`, for a stream that takes bytes.
inline ByteView text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// An owned, growable byte buffer on malloc and realloc.
///
/// Every allocation goes through the try_ calls, which return false, and
/// leave the buffer as it was, when the memory cannot be had: these are the
/// program's one way to ask for memory that may not be there (a decoder's
/// hinted capacity, growth, an encoder's bound). The other calls that
/// allocate are for small, certain sizes and throw std::bad_alloc, as the
/// standard containers do.
///
/// Bytes added by growth are left unset, so that capacity a decoder or a
/// read never fills costs no memory; give a value where zeros are meant.
class Bytes {
 public:
  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  Bytes() = default;
  explicit Bytes(std::size_t size, std::uint8_t value = 0);
  Bytes(std::initializer_list<std::uint8_t> bytes);
  /// Only for iterators, as a vector's: Bytes(4096, 0xFF) is a size and a
  /// value.
  template <std::input_iterator Iterator>
  Bytes(Iterator first, Iterator last) {
    append(first, last);
  }
  Bytes(const Bytes& other);
  Bytes(Bytes&& other) noexcept;
  Bytes& operator=(const Bytes& other);
  Bytes& operator=(Bytes&& other) noexcept;
  ~Bytes();

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  std::uint8_t& operator[](std::size_t i) { return data_[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data_[i]; }
  std::uint8_t& back() { return data_[size_ - 1]; }

  /// Capacity for `capacity` bytes in all; false, with nothing changed,
  /// when the memory cannot be had.
  [[nodiscard]] bool try_reserve(std::size_t capacity);
  /// Holds `size` bytes, the new ones unset; false, with nothing changed,
  /// when the memory cannot be had. Shrinking keeps the capacity.
  [[nodiscard]] bool try_resize(std::size_t size);
  /// Where the buffer is full, grows its capacity by a step: a quarter of
  /// what it holds, at least LEAST_STEP. Grown in place, as realloc can
  /// for large blocks, a step costs only the step. False, with nothing
  /// changed, when the memory cannot be had.
  [[nodiscard]] bool try_grow();
  /// Gives back capacity beyond the size where it outweighs the data;
  /// keeps it where the memory for an exact fit cannot be had.
  void shrink_to_fit();

  /// The capacity reading starts with when the size is not known, and the
  /// least a step of try_grow adds.
  static constexpr std::size_t LEAST_STEP = std::size_t{64} * 1024;

  /// The capacity after the bytes held; `count` bytes written there are
  /// then taken in with commit.
  std::uint8_t* spare_capacity() { return data_ + size_; }
  void commit(std::size_t count) { size_ += count; }

  void reserve(std::size_t capacity);
  void resize(std::size_t size);
  void resize(std::size_t size, std::uint8_t value);
  void clear() { size_ = 0; }
  void push_back(std::uint8_t byte);
  void append(ByteView bytes);
  template <std::input_iterator Iterator>
  void append(Iterator first, Iterator last) {
    if constexpr (std::forward_iterator<Iterator>) {
      const std::size_t start = size_;
      resize(start + static_cast<std::size_t>(std::distance(first, last)));
      for (std::uint8_t* out = data_ + start; first != last; ++first, ++out) {
        *out = static_cast<std::uint8_t>(*first);
      }
    } else {
      // A single-pass iterator (a stream's) is used up by measuring it.
      for (; first != last; ++first) push_back(static_cast<std::uint8_t>(*first));
    }
  }
  /// Inserts [first, last) before `position`.
  template <std::forward_iterator Iterator>
  void insert(const_iterator position, Iterator first, Iterator last) {
    const auto offset = static_cast<std::size_t>(position - data_);
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    const std::size_t old_size = size_;
    resize(old_size + count);
    move_tail(offset, old_size, count);
    for (std::uint8_t* out = data_ + offset; first != last; ++first, ++out) {
      *out = static_cast<std::uint8_t>(*first);
    }
  }
  void insert(const_iterator position, std::size_t count, std::uint8_t value);
  void insert(const_iterator position, std::uint8_t value) { insert(position, 1, value); }
  void erase(const_iterator first, const_iterator last);

  friend bool operator==(const Bytes& a, const Bytes& b);

 private:
  /// Moves the bytes [offset, old_size) `count` places up.
  void move_tail(std::size_t offset, std::size_t old_size, std::size_t count);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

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
