#include "main/filter_driver.h"
#include "main/run_outcome.h"

int main() { return finish_run(run_filter()); }
