// A failure whose row names a payload, made without it: this must not
// build.
#include "main/run_outcome.h"

const RunError LEFT_OUT(Failure::OsError);
