// Starts the built executable with chosen standard streams and collects
// what it writes: the end-to-end tests' way to run it.
#ifndef PRAY_RESURRECT_TESTS_PROCESS_RUNNER_H_
#define PRAY_RESURRECT_TESTS_PROCESS_RUNNER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "parsers/bytes.h"

/// What the child gets as one of its standard streams.
enum class Stream {
  Pipe,        // a pipe to or from the test
  Closed,      // no stream at all
  ReaderGone,  // stdout: a pipe whose reading end is already closed
  WrongWay,    // open, but only for the other direction
#ifndef _WIN32
  DevFull,    // /dev/full: every write fails with ENOSPC
  Directory,  // stdin: a directory, which cannot be read
#endif
};

/// How to start the executable.
struct Launch {
  /// Everything the child's standard input holds, where it is a pipe.
  Bytes input = {};
  /// The child's standard input.
  Stream in = Stream::Pipe;
  /// The child's standard output.
  Stream out = Stream::Pipe;
  /// The child's standard error.
  Stream err = Stream::Pipe;
  /// Arguments after the executable's name.
  std::vector<std::string> arguments = {};
#ifndef _WIN32
  /// The child's address-space limit in bytes; 0 for none.
  std::size_t address_space_limit = 0;
#endif
};

/// How a run ended and what it wrote.
struct Outcome {
  /// On POSIX 1000 plus the signal for a killed child.
  int exit_code = -1;
  /// Everything written to standard output, where it was a pipe.
  Bytes out;
  /// Everything written to standard error, where it was a pipe.
  std::string err;
};

/// Runs `executable` to its end, feeding its input and collecting its output.
Outcome run_process(const char* executable, const Launch& launch);

#endif  // PRAY_RESURRECT_TESTS_PROCESS_RUNNER_H_
