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
  DevZero,    // stdin: /dev/zero, endless
  File,       // stdout: a new regular file, whose contents are the output
  Terminal,   // a pseudo-terminal
  // The file at Launch::path: stdin opens it for reading, stdout opens it
  // for writing and empties it, as "< path > path" does in a shell.
  SameFile,
  SameFileAppend,  // stdout: the file at Launch::path, appended to as ">> path" does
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
  /// PRAY_RESURRECT_THREADS in the child's environment; 0 leaves it as it is.
  std::size_t threads = 0;
#ifndef _WIN32
  /// The child's address-space limit in bytes; 0 for none.
  std::size_t address_space_limit = 0;
  /// The child's file-size limit in bytes; 0 for none.
  std::size_t file_size_limit = 0;
  /// A control group directory the child joins before it starts; "" for
  /// none.
  std::string control_group = {};
  /// The file of Stream::SameFile and Stream::SameFileAppend.
  std::string path = {};
  /// The child's LANG, with LANGUAGE, LC_ALL and LC_MESSAGES unset, so that
  /// it alone names the language; "" leaves all four as they are.
  std::string lang = {};
#endif
};

/// How a run ended and what it wrote.
struct Outcome {
  /// On POSIX 1000 plus the signal for a killed child.
  int exit_code = -1;
  /// Everything written to standard output, where it was a pipe or a file.
  Bytes out;
  /// Everything written to standard error, where it was a pipe.
  std::string err;
};

/// Runs `executable` to its end, feeding its input and collecting its output.
Outcome run_process(const char* executable, const Launch& launch);

#endif  // PRAY_RESURRECT_TESTS_PROCESS_RUNNER_H_
