// Runs a command with standard input and output redirected to the given
// files and prints the CPU seconds it used (user + sys, to the microsecond)
// and its peak resident memory in KiB. /usr/bin/time counts in hundredths
// of a second, too coarse for the smallest files.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

/// Seconds in a timeval.
double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    (void)std::fputs("usage: measure INPUT OUTPUT COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(argv[1], O_RDONLY);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int quiet = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || quiet < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(quiet, 2);
    execv(argv[3], argv + 3);
    _exit(127);
  }
  int wait_status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &wait_status, 0, &usage) != child) return 1;
  std::printf("%.6f %ld\n", seconds(usage.ru_utime) + seconds(usage.ru_stime),
              usage.ru_maxrss);
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0 ? 0 : 1;
}
