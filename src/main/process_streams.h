// ProcessStreams: where a run's standard streams lead, passed to the run so
// that tests, fuzzing and the web page can run the whole filter in memory.
#ifndef PRAY_RESURRECT_MAIN_PROCESS_STREAMS_H_
#define PRAY_RESURRECT_MAIN_PROCESS_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <functional>

#include "parsers/bytes.h"

/// Each call returns 0 or an error code, as the stream layer does.
struct ProcessStreams {
  std::function<bool()> input_is_terminal;
  std::function<bool()> output_is_terminal;
  /// Whether standard input and standard output are one regular file.
  std::function<bool()> input_is_output;
  /// Reads all of standard input into the buffer, which it empties first.
  std::function<int(Bytes&)> read_input;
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

#endif  // PRAY_RESURRECT_MAIN_PROCESS_STREAMS_H_
