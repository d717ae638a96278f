// Compiled as the parsers are, this must not build: the parsers may not
// reach up into the filter, not even for its failure value.
#include "main/run_outcome.h"
