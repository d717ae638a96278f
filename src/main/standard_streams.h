#ifndef PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
#define PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_

#include <cstddef>
#include <functional>
#include <string_view>

#include "main/run_outcome.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"

/// Sets up the process so that stream failures come back as error codes:
/// a reader that has gone away is reported rather than killing the process.
void prepare_standard_streams();

/// Reads `fd` to its end. A descriptor that is not open at all reads as
/// empty; one open for writing only is an error.
Expected<Bytes, RunError> read_all(int fd);

/// Writes all of `bytes` to `fd`, retrying partial and interrupted writes.
/// Returns 0 or the error code of the failure (errno; on Windows a Win32
/// error code). A descriptor that is not open at all takes every write; one
/// open for reading only fails.
int write_all(int fd, ByteView bytes);

/// Writes all of the bytes it is given; returns 0 or an error code.
using ByteWriter = std::function<int(ByteView)>;

/// Where the standard streams of a run lead and how its process ends: to the
/// process's own descriptors and exit, unless stand-ins are put in their
/// place, as tests and fuzzing do to run the whole filter in memory.
struct ProcessStreams {
  /// Reads all of standard input.
  std::function<Expected<Bytes, RunError>()> read_input;
  /// Takes what standard output is given, unbuffered.
  ByteWriter write_output;
  /// Takes what standard error is given.
  ByteWriter write_error;
  /// Ends the process with an exit status; it does not return.
  std::function<void(int)> end;
};

/// The streams every run uses; replace its members to redirect them.
ProcessStreams& process_streams();

/// The streams of the process itself.
ProcessStreams own_process_streams();

/// Ends the process through process_streams() with `status`.
[[noreturn]] void end_process_with(int status);

/// Writes `text` unbuffered to standard error; returns 0 or an error code.
int write_to_stderr(std::string_view text);

/// A buffered writer over one output stream.
class BufferedOutput {
 public:
  /// How many bytes are gathered before they are written out.
  static constexpr std::size_t CAPACITY = std::size_t{64} * 1024;

  /// Writes through `writer`.
  explicit BufferedOutput(ByteWriter writer);

  /// Appends `bytes`, writing buffered bytes out whenever the buffer fills.
  Status write(ByteView bytes);
  /// Writes out everything buffered.
  Status flush();

 private:
  /// Where the bytes go.
  ByteWriter writer_;
  /// Bytes accepted but not yet written; never more than CAPACITY.
  Bytes buffer_;
};

/// The process's one buffered writer of standard output, which writes
/// through process_streams().
BufferedOutput& standard_output();

#endif  // PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
