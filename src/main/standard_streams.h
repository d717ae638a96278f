#ifndef PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
#define PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_

#include <cstddef>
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

/// Writes `text` unbuffered to standard error; returns 0 or an error code.
int write_to_stderr(std::string_view text);

/// A buffered writer over one output descriptor.
class BufferedOutput {
 public:
  /// How many bytes are gathered before they are written out.
  static constexpr std::size_t CAPACITY = 64 * 1024;

  /// Writes to `fd`.
  explicit BufferedOutput(int fd);

  /// Appends `bytes`, writing buffered bytes out whenever the buffer fills.
  Status write(ByteView bytes);
  /// Writes out everything buffered.
  Status flush();

 private:
  /// Where the bytes go.
  int fd_;
  /// Bytes accepted but not yet written; never more than CAPACITY.
  Bytes buffer_;
};

/// The process's one writer of standard output.
BufferedOutput& standard_output();

#endif  // PRAY_RESURRECT_MAIN_STANDARD_STREAMS_H_
