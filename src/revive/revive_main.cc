// pray-revive's entry: the player's language chosen, every file and folder
// named revived beside itself, then, in a window of its own, a wait for
// Enter. On Windows the names are read from the command line as UTF-16
// (command_line_paths), so that every name a drop or a script can pass
// arrives whole.
#include <vector>

#include "main/console_window.h"
#include "main/process_setup.h"
#include "main/run_outcome.h"
#include "main/run_plan.h"
#include "main/stream_io.h"
#include "page/catalog.h"
#include "revive/native_files.h"
#include "revive/revive_files.h"
#include "texts/texts.h"

namespace {

int revive_arguments(const std::vector<SystemPath>& paths) {
  int exit_code = ERROR_EXIT_CODE;
  // A line that cannot be written (a full disk, a reader gone: SIGPIPE is
  // ignored) fails the run, as it does coreutils' programs; every file is
  // revived all the same.
  bool line_lost = false;
  const auto show = [&line_lost](std::string_view text) {
    if (write_text(text) != 0) line_lost = true;
  };
  // English where the process cannot even start: choosing allocates.
  const Catalog* texts = &CATALOGS[0];
  if (prepare_process()) {
    texts = &catalog_for(user_languages());
    prepare_many_runs();
    exit_code = revive_paths(paths, process_run_options(), *texts, show, console_columns());
  } else {
    show((*texts)[Text::CannotStart]);
    show("\n");
  }
  if (in_own_console_window()) {
    show((*texts)[Text::PressEnter]);
    show("\n");
    wait_for_enter();
  }
  // Some file systems report a failed write only as it is closed (NFS,
  // quotas, FUSE).
  if (close_stream(STANDARD_OUTPUT_FD) != 0) line_lost = true;
  return line_lost ? ERROR_EXIT_CODE : exit_code;
}

}  // namespace

#ifdef _WIN32
int wmain(int, wchar_t*[]) { return revive_arguments(command_line_paths()); }
#else
int main(int argc, char* argv[]) { return revive_arguments({argv + 1, argv + argc}); }
#endif
