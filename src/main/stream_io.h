// The standard streams as raw bytes: the platform layer under the filter,
// the buffered writer over it, and ProcessStreams, where a run's streams
// lead. It speaks in error codes only (errno values; on Windows Win32 error
// codes), 0 for success. The primitives have a body per platform; the rest
// is written once, in stream_io.cc.
#ifndef PRAY_RESURRECT_MAIN_STREAM_IO_H_
#define PRAY_RESURRECT_MAIN_STREAM_IO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "parsers/bytes.h"

inline constexpr int STANDARD_INPUT_FD = 0;
inline constexpr int STANDARD_OUTPUT_FD = 1;
inline constexpr int STANDARD_ERROR_FD = 2;

/// What one read or write moved, or the error code that stopped it.
struct Transfer {
  std::size_t count = 0;
  int error = 0;
};

/// Reads up to `capacity` bytes of `fd` into `into`, waiting for them where
/// the descriptor does not block. A count of 0 without an error is the end
/// of the input; so is a descriptor that is not open at all, while one open
/// for writing only is an error.
Transfer read_some(int fd, std::uint8_t* into, std::size_t capacity);

/// Writes a leading part of `bytes`, at least one byte, to `fd`. A
/// descriptor that is not open at all takes them all; one open for reading
/// only fails.
Transfer write_some(int fd, ByteView bytes);

/// The size of what `fd` holds where it is a regular file, otherwise 0.
std::size_t input_size_hint(int fd);

/// Whether `fd` leads to a terminal (on Windows a console).
bool is_terminal(int fd);

/// Whether `a` and `b` are one and the same regular file: the same device
/// and inode, on Windows the same volume and file index.
bool same_regular_file(int a, int b);

/// Closes `fd`, so that an error the file system reports only then (NFS,
/// quotas, FUSE) is not lost; returns 0 or an error code. A descriptor that
/// was never open is no error.
int close_stream(int fd);

/// The system's description of an error code, on one line.
std::string describe_system_error(int code);

/// "Broken pipe (os error 32)": the system's description of an error code
/// and the code.
std::string describe_os_error(int code);

/// How reading a whole stream ended.
struct ReadResult {
  /// The error code of the read that failed, or 0.
  int error = 0;
  /// The input would pass its limit, or its buffer could not grow. A value,
  /// not an exception: reading is the first thing a run asks much memory
  /// for, and under a tight limit an exception may find none to be thrown
  /// with.
  bool out_of_memory = false;

  bool ok() const { return error == 0 && !out_of_memory; }
};

/// Reads `fd` to its end into `input`, growing it in steps, to at most
/// `limit` bytes. On failure `input` is left empty.
ReadResult read_all(int fd, Bytes& input, std::uint64_t limit);

/// Returns to the system the whole pages inside `done`, part of an input
/// that read_all filled and that is never read there again, so that a
/// decoded block's stored bytes stop costing memory while the encoded
/// blocks wait for their turn. The bytes there are undefined afterwards.
/// Where the system has no such call (Windows' heap), nothing happens.
void release_input(ByteView done);

/// Writes all of `bytes` to `fd`; returns 0 or an error code.
int write_all(int fd, ByteView bytes);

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

/// Each call returns 0 or an error code, as the stream layer does.
struct ProcessStreams {
  std::function<bool()> input_is_terminal;
  std::function<bool()> output_is_terminal;
  /// Whether standard input and standard output are one regular file.
  std::function<bool()> input_is_output;
  /// Reads all of standard input into the buffer, which it empties first,
  /// to at most the limit it is given, in bytes.
  std::function<ReadResult(Bytes&, std::uint64_t)> read_input;
  /// Takes what standard output is given, unbuffered.
  std::function<int(ByteView)> write_output;
  /// Closes standard output once everything is written.
  std::function<int()> close_output;
  std::function<int(ByteView)> write_error;
};

/// The process's own standard streams.
ProcessStreams own_process_streams();

/// Standard streams in memory: standard input holds `input_size` bytes,
/// which `fill_input` copies into the buffer it is given; neither stream is
/// a terminal nor one file with the other; standard output and standard
/// error go to the writers given, and closing needs nothing. For the tests,
/// fuzzing and the web page.
ProcessStreams memory_streams(std::size_t input_size,
                              std::function<void(std::uint8_t*)> fill_input,
                              std::function<int(ByteView)> write_output,
                              std::function<int(ByteView)> write_error);

#endif  // PRAY_RESURRECT_MAIN_STREAM_IO_H_
