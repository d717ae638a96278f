// The byte buffer: its one path to memory, and the calls built on it.
#include "parsers/bytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>


Bytes::Bytes(std::size_t size, std::uint8_t value) { resize(size, value); }

Bytes::Bytes(std::initializer_list<std::uint8_t> bytes) { append(bytes.begin(), bytes.end()); }

Bytes::Bytes(const Bytes& other) { append(ByteView(other)); }

Bytes::Bytes(Bytes&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
}

Bytes& Bytes::operator=(const Bytes& other) {
  if (this != &other) {
    clear();
    append(ByteView(other));
  }
  return *this;
}

Bytes& Bytes::operator=(Bytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

Bytes::~Bytes() { std::free(data_); }

bool Bytes::try_reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  // realloc, unlike a new buffer and a copy, lets the C library grow a large
  // block in place by remapping it.
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) return false;
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = capacity;
  return true;
}

bool Bytes::try_resize(std::size_t size) {
  if (!try_reserve(size)) return false;
  size_ = size;
  return true;
}

bool Bytes::try_grow() {
  constexpr std::size_t GROWTH_DIVISOR = 4;
  if (size_ < capacity_) return true;
  return try_reserve(size_ + std::max(LEAST_STEP, size_ / GROWTH_DIVISOR));
}

void Bytes::shrink_to_fit() {
  // A near fit is kept: trimming it would copy the data for little gain.
  if (capacity_ - size_ <= size_) return;
  if (size_ == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  // A fresh block of the exact size, not realloc: shrinking in place would
  // leave the unused pages mapped on some C libraries.
  void* exact = std::malloc(size_);
  if (exact == nullptr) return;
  std::memcpy(exact, data_, size_);
  std::free(data_);
  data_ = static_cast<std::uint8_t*>(exact);
  capacity_ = size_;
}

void Bytes::reserve(std::size_t capacity) {
  if (!try_reserve(capacity)) throw std::bad_alloc();
}

void Bytes::resize(std::size_t size) {
  if (size <= capacity_) {
    size_ = size;
    return;
  }
  // Doubling keeps appending a byte at a time linear.
  if (!try_reserve(std::max(size, capacity_ * 2)) && !try_reserve(size)) throw std::bad_alloc();
  size_ = size;
}

void Bytes::resize(std::size_t size, std::uint8_t value) {
  const std::size_t old_size = size_;
  resize(size);
  if (size > old_size) std::memset(data_ + old_size, value, size - old_size);
}

void Bytes::push_back(std::uint8_t byte) {
  resize(size_ + 1);
  data_[size_ - 1] = byte;
}

void Bytes::append(ByteView bytes) {
  if (bytes.empty()) return;
  const std::size_t start = size_;
  resize(start + bytes.size());
  std::copy(bytes.begin(), bytes.end(), data_ + start);
}

void Bytes::insert(const_iterator position, std::size_t count, std::uint8_t value) {
  if (count == 0) return;
  const auto offset = static_cast<std::size_t>(position - data_);
  const std::size_t old_size = size_;
  resize(old_size + count);
  move_tail(offset, old_size, count);
  std::memset(data_ + offset, value, count);
}

void Bytes::erase(const_iterator first, const_iterator last) {
  const auto from = static_cast<std::size_t>(first - data_);
  const auto to = static_cast<std::size_t>(last - data_);
  if (to < size_) std::memmove(data_ + from, data_ + to, size_ - to);
  size_ -= to - from;
}

void Bytes::move_tail(std::size_t offset, std::size_t old_size, std::size_t count) {
  if (offset < old_size) std::memmove(data_ + offset + count, data_ + offset, old_size - offset);
}

bool operator==(const Bytes& a, const Bytes& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}
