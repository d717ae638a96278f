// A failure whose row names a payload, made without it: this must not
// build.
#include "main/run_outcome.h"

RunError left_out();
RunError left_out() { return RunError(Failure::OsError); }
