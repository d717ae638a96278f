// A buffered writer over one output stream, which keeps its first error.
#ifndef PRAY_RESURRECT_MAIN_BUFFERED_OUTPUT_H_
#define PRAY_RESURRECT_MAIN_BUFFERED_OUTPUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "parsers/bytes.h"

/// Gathers bytes and hands them to its writer in pieces. After the first
/// write that fails it writes nothing more, and every call returns that
/// write's error code; 0 until then. Its buffer is part of it, so that making
/// one allocates nothing.
class BufferedOutput {
 public:
  /// How many bytes are gathered before they are written out.
  static constexpr std::size_t CAPACITY = std::size_t{64} * 1024;

  /// `writer` takes all of the bytes it is given, or fails with an error
  /// code.
  explicit BufferedOutput(std::function<int(ByteView)> writer) : writer_(std::move(writer)) {}

  /// Appends `bytes`, writing buffered bytes out whenever the buffer fills.
  int write(ByteView bytes);
  int write(std::string_view text) { return write(text_bytes(text)); }
  int flush();

 private:
  std::function<int(ByteView)> writer_;
  std::array<std::uint8_t, CAPACITY> buffer_{};
  /// How many bytes of buffer_ are accepted but not yet written.
  std::size_t held_ = 0;
  int error_ = 0;
};

#endif  // PRAY_RESURRECT_MAIN_BUFFERED_OUTPUT_H_
