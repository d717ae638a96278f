// Runs a command with standard input and output redirected to the given
// files and prints the CPU seconds it used (user + sys, to the microsecond),
// its peak resident memory in KiB and the wall seconds it took. /usr/bin/time counts in hundredths
// of a second, too coarse for the smallest files.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  const auto start = std::chrono::steady_clock::now();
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
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %ld %.6f\n", seconds(usage.ru_utime) + seconds(usage.ru_stime),
              usage.ru_maxrss, wall.count());
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0 ? 0 : 1;
}
