// The process entry: one run of the filter, then its report and exit code.
#include "main/filter_driver.h"
#include "main/run_outcome.h"

int main() {
  prepare_process();
  return finish_run(run_filter());
}
