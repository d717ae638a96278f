// Compiled as the parsers are: the failure value is theirs to include.
#include "main/run_error.h"
#include "parsers/pray_file.h"
