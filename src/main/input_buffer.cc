// The buffer that standard input is read into.
#include "main/input_buffer.h"

#include <algorithm>
#include <cstdlib>

#include "parsers/memory_probe.h"

InputBuffer::~InputBuffer() { std::free(data_); }

bool InputBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  if (!memory_could_hold(capacity - capacity_)) return false;
  // realloc, unlike a new buffer and a copy, lets the C library grow a large
  // block in place.
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) return false;
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = capacity;
  return true;
}

bool InputBuffer::make_room() {
  constexpr std::size_t GROWTH_DIVISOR = 4;
  if (size_ < capacity_) return true;
  return reserve(size_ + std::max(LEAST_STEP, size_ / GROWTH_DIVISOR));
}

bool InputBuffer::assign(ByteView bytes) {
  clear();
  if (bytes.empty()) return true;
  if (!reserve(bytes.size())) return false;
  std::copy(bytes.begin(), bytes.end(), data_);
  size_ = bytes.size();
  return true;
}
