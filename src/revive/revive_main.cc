// pray-revive's entry: the player's language chosen, every file and folder
// named revived beside itself, then, in a window of its own, a wait for
// Enter. On Windows the arguments
// come as UTF-16, so that every name a drop can pass arrives whole.
#include <vector>

#include "main/console_window.h"
#include "main/failures.h"
#include "main/process_setup.h"
#include "main/run_outcome.h"
#include "revive/native_files.h"
#include "revive/player_words.h"
#include "revive/revive_files.h"
#include "texts/texts.h"

namespace {

template <typename Character>
int revive_arguments(int argc, Character* argv[]) {
  const std::vector<SystemPath> paths(argv + 1, argv + argc);
  int exit_code = ERROR_EXIT_CODE;
  // English where the process cannot even start: choosing allocates.
  const Catalog* texts = &CATALOGS[0];
  if (prepare_process()) {
    texts = &catalog_for(user_languages());
    prepare_many_runs();
    RunOptions options = options_from_environment();
    options.memory_budget = memory_budget();
    exit_code = revive_paths(paths, options, *texts,
                             [](std::string_view line) { (void)write_text(line); });
  } else {
    (void)write_text(player_reason(Failure::OutOfMemory, *texts));
    (void)write_text("\n");
  }
  if (in_own_console_window()) {
    (void)write_text((*texts)[Text::PressEnter]);
    (void)write_text("\n");
    wait_for_enter();
  }
  return exit_code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) { return revive_arguments(argc, argv); }
#else
int main(int argc, char* argv[]) { return revive_arguments(argc, argv); }
#endif
