// Compiled as the parsers are, this must not build: the parsers may not
// reach up into the filter.
#include "main/run_outcome.h"
