// The standard streams as raw bytes, and the end of the process: the
// platform layer under the filter. It speaks in error codes only (errno
// values; on Windows Win32 error codes), 0 for success.
#ifndef PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
#define PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "parsers/bytes.h"

inline constexpr int STANDARD_INPUT_FD = 0;
inline constexpr int STANDARD_OUTPUT_FD = 1;
inline constexpr int STANDARD_ERROR_FD = 2;

/// Sets up the process so that stream failures come back as error codes: a
/// reader that has gone away is reported rather than killing the process,
/// and on Windows no byte is translated.
void prepare_standard_streams();

/// Reads `fd` to its end into `input`; returns 0 or an error code. A
/// descriptor that is not open at all reads as empty; one open for writing
/// only is an error.
int read_all(int fd, Bytes& input);

/// Writes all of `bytes` to `fd`, retrying partial and interrupted writes;
/// returns 0 or an error code. A descriptor that is not open at all takes
/// every write; one open for reading only fails.
int write_all(int fd, ByteView bytes);

/// "Broken pipe (os error 32)": the system's description of an error code,
/// on one line, and the code.
std::string describe_os_error(int code);

/// Reads all of a stream into the buffer; returns 0 or an error code.
using ByteReader = std::function<int(Bytes&)>;
/// Writes all of the bytes it is given; returns 0 or an error code.
using ByteWriter = std::function<int(ByteView)>;

/// Where the standard streams of a run lead and how its process ends: to the
/// process's own descriptors and exit, unless stand-ins are put in their
/// place, as tests and fuzzing do to run the whole filter in memory.
struct ProcessStreams {
  ByteReader read_input;
  /// Takes what standard output is given, unbuffered.
  ByteWriter write_output;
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
/// error code of the write that failed.
class BufferedOutput {
 public:
  /// How many bytes are gathered before they are written out.
  static constexpr std::size_t CAPACITY = std::size_t{64} * 1024;

  explicit BufferedOutput(ByteWriter writer);

  /// Appends `bytes`, writing buffered bytes out whenever the buffer fills.
  int write(ByteView bytes);
  int flush();

 private:
  ByteWriter writer_;
  /// Bytes accepted but not yet written; never more than CAPACITY.
  Bytes buffer_;
};

/// The process's one buffered writer of standard output, which writes
/// through process_streams().
BufferedOutput& standard_output();

#endif  // PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
