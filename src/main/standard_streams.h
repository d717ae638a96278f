// The standard streams as raw bytes, and the end of the process: the
// platform layer under the filter. It speaks in error codes only (errno
// values; on Windows Win32 error codes), 0 for success.
#ifndef PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
#define PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "main/input_buffer.h"
#include "parsers/bytes.h"

inline constexpr int STANDARD_INPUT_FD = 0;
inline constexpr int STANDARD_OUTPUT_FD = 1;
inline constexpr int STANDARD_ERROR_FD = 2;

/// The error code of a read whose buffer could not grow (ENOMEM; on Windows
/// ERROR_NOT_ENOUGH_MEMORY).
extern const int OUT_OF_MEMORY_CODE;

/// Sets up the process so that stream failures come back as error codes: a
/// reader that has gone away, or a file-size limit, fails the write rather
/// than killing the process, and on Windows no byte is translated.
void prepare_standard_streams();

/// Reads `fd` to its end into `input`; returns 0 or an error code. A
/// descriptor that is not open at all reads as empty; one open for writing
/// only is an error.
int read_all(int fd, InputBuffer& input);

/// Writes all of `bytes` to `fd`, retrying partial and interrupted writes;
/// returns 0 or an error code. A descriptor that is not open at all takes
/// every write; one open for reading only fails.
int write_all(int fd, ByteView bytes);

/// Closes `fd`, so that an error the file system reports only then (NFS,
/// quotas, FUSE) is not lost; returns 0 or an error code. A descriptor that
/// was never open is no error.
int close_stream(int fd);

/// Whether `fd` leads to a terminal (on Windows a console).
bool is_terminal(int fd);

/// "Broken pipe (os error 32)": the system's description of an error code,
/// on one line, and the code.
std::string describe_os_error(int code);

/// Reads all of a stream into the buffer; returns 0 or an error code.
using ByteReader = std::function<int(InputBuffer&)>;
/// Writes all of the bytes it is given; returns 0 or an error code.
using ByteWriter = std::function<int(ByteView)>;

/// Where the standard streams of a run lead and how its process ends: to the
/// process's own descriptors and exit, unless stand-ins are put in their
/// place, as tests and fuzzing do to run the whole filter in memory.
struct ProcessStreams {
  /// Whether standard input, and standard output, is a terminal.
  std::function<bool()> input_is_terminal;
  std::function<bool()> output_is_terminal;
  ByteReader read_input;
  /// Takes what standard output is given, unbuffered.
  ByteWriter write_output;
  /// Closes standard output once everything is written; returns 0 or an
  /// error code.
  std::function<int()> close_output;
  ByteWriter write_error;
  /// Ends the process with an exit code; it does not return.
  std::function<void(int)> end;
};

/// The streams every run uses; replace its members to redirect them.
ProcessStreams& process_streams();

ProcessStreams own_process_streams();

/// Ends the process through process_streams() with `exit_code`.
[[noreturn]] void end_process_with(int exit_code);

/// Writes `text` unbuffered to standard error; returns 0 or an error code.
int write_to_stderr(std::string_view text);

/// A buffered writer over one output stream. Both calls return 0 or the
/// error code of the write that failed. Its buffer is part of it, so that
/// making one allocates nothing: the out-of-memory stop flushes the
/// process's one, which must be there however little memory there is.
class BufferedOutput {
 public:
  /// How many bytes are gathered before they are written out.
  static constexpr std::size_t CAPACITY = std::size_t{64} * 1024;

  explicit BufferedOutput(ByteWriter writer) : writer_(std::move(writer)) {}

  /// Appends `bytes`, writing buffered bytes out whenever the buffer fills.
  int write(ByteView bytes);
  int flush();

 private:
  ByteWriter writer_;
  std::array<std::uint8_t, CAPACITY> buffer_{};
  /// How many bytes of buffer_ are accepted but not yet written.
  std::size_t held_ = 0;
};

/// The process's one buffered writer of standard output, which writes
/// through process_streams().
BufferedOutput& standard_output();

#endif  // PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
