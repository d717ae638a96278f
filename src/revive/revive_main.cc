// pray-revive's entry: every file and folder named revived beside itself,
// then, in a window of its own, a wait for Enter. On Windows the names are
// read from the command line as UTF-16 (command_line_paths), so that every
// name a drop or a script can pass arrives whole.
#include <vector>

#include "main/console_window.h"
#include "main/failures.h"
#include "revive/native_files.h"
#include "main/process_setup.h"
#include "revive/revive_files.h"
#include "main/run_outcome.h"

namespace {

int revive_arguments(const std::vector<SystemPath>& paths) {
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
int wmain(int, wchar_t*[]) { return revive_arguments(command_line_paths()); }
#else
int main(int argc, char* argv[]) { return revive_arguments({argv + 1, argv + argc}); }
#endif
