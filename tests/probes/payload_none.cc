// A failure whose row names no payload, made from its value alone: this
// builds, so that the probe beside it fails for its payload alone.
#include "main/run_outcome.h"

RunError plain();
RunError plain() { return RunError(Failure::OutOfMemory); }
