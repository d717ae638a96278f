// Runs a child with fork and exec over pipes, files, terminals and closed
// descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "process_runner.h"

namespace {

/// The ends of a new pseudo-terminal: the test's and the child's.
struct Terminal {
  // -1 stands for no descriptor, which the callers test for before they close one.
  int test = -1;
  int child = -1;
};

// The child's end can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal from
// becoming the test's own controlling terminal. Failed checks do not stop the function, hence the
// test for a null name.
Terminal open_terminal() {
  Terminal terminal;
  terminal.test = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(terminal.test, 0);
  EXPECT_EQ(grantpt(terminal.test), 0);
  EXPECT_EQ(unlockpt(terminal.test), 0);
  const char* name = ptsname(terminal.test);
  EXPECT_NE(name, nullptr);
  if (name != nullptr) terminal.child = open(name, O_RDWR | O_NOCTTY);
  EXPECT_GE(terminal.child, 0);
  return terminal;
}

/// In the child: makes descriptor `target` what `stream` says. `file` is
/// the descriptor of a Stream::File, `terminal` the child's end of a
/// Stream::Terminal, `path` the file of a Stream::SameFile.
void attach(Stream stream, int target, int pipe_end, int file, int terminal,
            const std::string& path) {
  // The descriptors opened here stay open beside their copies on `target`, and a failed open is
  // not reported.
  switch (stream) {
    case Stream::Pipe:
    case Stream::ReaderGone:
      // Both get the pipe's end. What sets ReaderGone apart is that run_process closes the reading
      // end in the test too.
      dup2(pipe_end, target);
      break;
    case Stream::Closed:
      close(target);
      break;
    case Stream::DevFull:
      dup2(open("/dev/full", O_RDWR), target);
      break;
    case Stream::Directory:
      dup2(open(".", O_RDONLY | O_DIRECTORY), target);
      break;
    case Stream::WrongWay:
      // Standard input gets a descriptor that can only be written and the outputs one that can
      // only be read, so the child's reads and writes fail though the stream is open.
      dup2(open("/dev/null", target == 0 ? O_WRONLY : O_RDONLY), target);
      break;
    case Stream::DevZero:
      dup2(open("/dev/zero", O_RDONLY), target);
      break;
    case Stream::File:
      dup2(file, target);
      break;
    case Stream::Terminal:
      dup2(terminal, target);
      break;
    case Stream::SameFile:
      // The bitwise or binds tighter than the conditional, so creating and emptying the file
      // belong to the outputs alone.
      dup2(open(path.c_str(), target == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0644),
           target);
      break;
    case Stream::SameFileAppend:
      dup2(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644), target);
      break;
  }
}

/// In the child: joins the control group at `directory`.
void join_control_group(const std::string& directory) {
  const std::string procs = directory + "/cgroup.procs";
  std::FILE* file = std::fopen(procs.c_str(), "w");
  // The text is buffered, so a refusal by the kernel may show only when the file is closed, and
  // that result counts too.
  if (file == nullptr || std::fprintf(file, "%d\n", static_cast<int>(getpid())) < 0 ||
      std::fclose(file) != 0) {
    // _exit leaves without running the exit handlers or flushing the stdio buffers the child
    // copied from the test. 126 tells this failure from the 127 of a failed exec.
    _exit(126);
  }
}

}  // namespace

// Forks, sets the child up and starts the executable, then feeds its input and drains its outputs
// in one poll loop before waiting for it. The test ignores SIGPIPE, because a child may end
// without reading all its input: the write then fails instead of killing the test.
Outcome run_process(const char* executable, const Launch& launch) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  EXPECT_EQ(pipe(in_pipe), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);
  std::FILE* out_file = launch.out == Stream::File ? std::tmpfile() : nullptr;
  const bool wants_terminal = launch.in == Stream::Terminal || launch.out == Stream::Terminal;
  const Terminal terminal = wants_terminal ? open_terminal() : Terminal{};

  const pid_t child = fork();
  if (child == 0) {
    // As a shell starts a program: a reader gone would kill it, unless it
    // ignores SIGPIPE itself.
    (void)std::signal(SIGPIPE, SIG_DFL);
    // Joined before the exec, so that the group's limits hold from the program's first
    // instruction.
    if (!launch.control_group.empty()) join_control_group(launch.control_group);
    if (launch.address_space_limit != 0) {
      const rlimit limit{launch.address_space_limit, launch.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (launch.file_size_limit != 0) {
      const rlimit limit{launch.file_size_limit, launch.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int file = out_file != nullptr ? fileno(out_file) : -1;
    // Standard input first, as a shell opens "< path > path".
    attach(launch.in, 0, in_pipe[0], file, terminal.child, launch.path);
    attach(launch.out, 1, out_pipe[1], file, terminal.child, launch.path);
    attach(launch.err, 2, err_pipe[1], file, terminal.child, launch.path);
    if (launch.threads != 0) {
      (void)setenv("PRAY_RESURRECT_THREADS", std::to_string(launch.threads).c_str(), 1);
    }
    if (!launch.lang.empty()) {
      for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) (void)unsetenv(variable);
      (void)setenv("LANG", launch.lang.c_str(), 1);
    }
    // Once the streams are in place the originals must go. A child that kept the writing end of
    // its own input pipe would wait for an end of input that cannot come. Descriptors 0 to 2 are
    // the streams themselves, and -1 is passed over too.
    for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0],
                         err_pipe[1], file, terminal.test, terminal.child}) {
      if (fd > 2) close(fd);
    }
    std::vector<char*> argv = {const_cast<char*>(executable)};
    for (const std::string& argument : launch.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when the exec failed, with the code a shell gives for a command it cannot find.
    _exit(127);
  }
  // The test gives up the child's ends. While it held a writing end of the output pipes, its reads
  // would not come to an end and the loop below would not finish.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (terminal.child >= 0) close(terminal.child);
  // End of input, so that a child that reads the terminal after all does
  // not wait for typing.
  constexpr char END_OF_TRANSMISSION = 0x04;
  if (launch.in == Stream::Terminal) {
    EXPECT_EQ(write(terminal.test, &END_OF_TRANSMISSION, 1), 1);
  }
  const bool out_is_pipe = launch.out == Stream::Pipe;
  if (!out_is_pipe) close(out_pipe[0]);
  // A blocking write of a large input could wait for a child that itself waits for its full output
  // to be read. This way a write takes what fits and the loop goes back to reading.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  Outcome outcome;
  std::size_t written = 0;
  // poll passes over entries with a negative descriptor, so -1 marks a stream as absent or
  // finished.
  pollfd fds[3] = {{in_pipe[1], POLLOUT, 0},
                   {out_is_pipe ? out_pipe[0] : -1, POLLIN, 0},
                   {err_pipe[0], POLLIN, 0}};
  // Nothing to send: closing the pipe at once gives the child its end of input.
  if (launch.input.empty()) {
    close(in_pipe[1]);
    fds[0].fd = -1;
  }
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, -1) < 0) continue;
    // Any event counts, not just room to write: when the child has closed its input, the write
    // below fails and ends the feeding.
    if (fds[0].revents != 0) {
      const ssize_t count =
          write(fds[0].fd, launch.input.data() + written, launch.input.size() - written);
      if (count > 0) written += static_cast<std::size_t>(count);
      // Closing the pipe after the last byte is how the child learns that its input is complete.
      if (count < 0 || written == launch.input.size()) {
        close(fds[0].fd);
        fds[0].fd = -1;
      }
    }
    char buffer[65536];
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      // 0 is the end of the stream, once each holder of the writing end has closed it. An error is
      // treated the same way.
      if (count <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
      } else if (i == 1) {
        outcome.out.insert(outcome.out.end(), buffer, buffer + count);
      } else {
        outcome.err.append(buffer, static_cast<std::size_t>(count));
      }
    }
  }
  int wait_status = 0;
  // Waited for after the pipes are drained, since a child blocked on a full pipe would not exit.
  waitpid(child, &wait_status, 0);
  if (terminal.test >= 0) close(terminal.test);
  if (out_file != nullptr) {
    // The child wrote through a copy of this descriptor, which shares its position, so the
    // position now stands behind the output.
    std::rewind(out_file);
    char buffer[65536];
    for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, out_file)) > 0;) {
      outcome.out.insert(outcome.out.end(), buffer, buffer + count);
    }
    (void)std::fclose(out_file);
  }
  // Exit codes reach 255 at most, so a signal cannot be taken for one: SIGKILL, 9, gives 1009.
  outcome.exit_code =
      WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1000 + WTERMSIG(wait_status);
  return outcome;
}
