// pray-revive's entry: every file and folder named revived beside itself,
// then, in a window of its own, a wait for Enter. On Windows the arguments
// come as UTF-16, so that every name a drop can pass arrives whole.
#include <vector>

#include "main/console_window.h"
#include "main/failures.h"
#include "revive/native_files.h"
#include "main/process_setup.h"
#include "revive/revive_files.h"
#include "main/run_outcome.h"

namespace {

template <typename Character>
int revive_arguments(int argc, Character* argv[]) {
  const std::vector<SystemPath> paths(argv + 1, argv + argc);
  int exit_code = ERROR_EXIT_CODE;
  if (prepare_process()) {
    prepare_many_runs();
    RunOptions options = options_from_environment();
    options.memory_budget = memory_budget();
    exit_code = revive_paths(paths, options, [](std::string_view line) { (void)write_text(line); });
  } else {
    (void)write_text(failure_row(Failure::OutOfMemory).player);
    (void)write_text("\n");
  }
  hold_console_window({});
  return exit_code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) { return revive_arguments(argc, argv); }
#else
int main(int argc, char* argv[]) { return revive_arguments(argc, argv); }
#endif
