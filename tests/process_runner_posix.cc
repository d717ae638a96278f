// Runs a child with fork and exec over pipes, files and closed descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "process_runner.h"

namespace {

/// In the child: makes descriptor `target` what `stream` says.
void attach(Stream stream, int target, int pipe_end) {
  switch (stream) {
    case Stream::Pipe:
    case Stream::ReaderGone:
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
      dup2(open("/dev/null", target == 0 ? O_WRONLY : O_RDONLY), target);
      break;
  }
}

}  // namespace

Outcome run_process(const char* executable, const Launch& launch) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  EXPECT_EQ(pipe(in_pipe), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);

  const pid_t child = fork();
  if (child == 0) {
    if (launch.address_space_limit != 0) {
      const rlimit limit{launch.address_space_limit, launch.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    attach(launch.in, 0, in_pipe[0]);
    attach(launch.out, 1, out_pipe[1]);
    attach(launch.err, 2, err_pipe[1]);
    for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0],
                         err_pipe[1]}) {
      if (fd > 2) close(fd);
    }
    std::vector<char*> argv = {const_cast<char*>(executable)};
    for (const std::string& argument : launch.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (launch.out == Stream::ReaderGone) close(out_pipe[0]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  Outcome outcome;
  std::size_t written = 0;
  pollfd fds[3] = {{in_pipe[1], POLLOUT, 0},
                   {launch.out == Stream::ReaderGone ? -1 : out_pipe[0], POLLIN, 0},
                   {err_pipe[0], POLLIN, 0}};
  if (launch.input.empty()) {
    close(in_pipe[1]);
    fds[0].fd = -1;
  }
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, -1) < 0) continue;
    if (fds[0].revents != 0) {
      const ssize_t count =
          write(fds[0].fd, launch.input.data() + written, launch.input.size() - written);
      if (count > 0) written += static_cast<std::size_t>(count);
      if (count < 0 || written == launch.input.size()) {
        close(fds[0].fd);
        fds[0].fd = -1;
      }
    }
    char buffer[65536];
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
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
  waitpid(child, &wait_status, 0);
  outcome.exit_code =
      WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1000 + WTERMSIG(wait_status);
  return outcome;
}
