// The process entry: one run of the filter, then its report and exit code.
#include "main/console_window.h"
#include "main/filter_driver.h"
#include "main/messages.h"
#include "main/process_setup.h"
#include "main/run_outcome.h"
#include "main/run_plan.h"

int main() {
  const RunOptions options = process_run_options();
  ProcessStreams streams = own_process_streams();
  const int exit_code =
      finish_run(streams, prepare_process() ? run_filter(streams, options)
                                                   : Status(RunError(Failure::OutOfMemory)));
  hold_console_window({HOLD_WINDOW_HINT, page_address()});
  return exit_code;
}
