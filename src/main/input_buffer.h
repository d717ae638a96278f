// The buffer that standard input is read into: grown in steps, each checked
// against the memory the system could give, and in place where it can be.
#ifndef PRAY_RESURRECT_MAIN_INPUT_BUFFER_H_
#define PRAY_RESURRECT_MAIN_INPUT_BUFFER_H_

#include <cstddef>
#include <cstdint>

#include "parsers/bytes.h"

/// Growing it never copies where the C library can move a large block by
/// remapping it (glibc does), so reading needs no more than the input and
/// one step of growth, never two copies of the input at once.
class InputBuffer {
 public:
  InputBuffer() = default;
  ~InputBuffer();
  InputBuffer(const InputBuffer&) = delete;
  InputBuffer& operator=(const InputBuffer&) = delete;

  ByteView bytes() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  /// The room reading starts with when the input's size is not known, and
  /// the least a step of growth adds.
  static constexpr std::size_t LEAST_STEP = std::size_t{64} * 1024;

  /// Makes room for `capacity` bytes in all; false, with nothing changed,
  /// when the memory cannot be had.
  bool reserve(std::size_t capacity);
  /// Where the buffer is full, grows it by a step: a quarter of what it
  /// holds, at least LEAST_STEP. Grown in place, each step costs only the
  /// step. False, with nothing changed, when the memory cannot be had.
  bool make_room();
  /// The room after the bytes held; `count` bytes written there are then
  /// taken in with commit.
  std::uint8_t* free_room() { return data_ + size_; }
  void commit(std::size_t count) { size_ += count; }
  /// Holds exactly `bytes`; false, with the buffer emptied, when the
  /// memory cannot be had.
  bool assign(ByteView bytes);
  void clear() { size_ = 0; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

#endif  // PRAY_RESURRECT_MAIN_INPUT_BUFFER_H_
