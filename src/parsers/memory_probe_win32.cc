// memory_could_hold on Windows, which commits memory when it is allocated:
// a buffer that cannot be had fails to allocate, so there is nothing to ask.
#include "parsers/memory_probe.h"

bool memory_could_hold(std::uint64_t /*bytes*/) { return true; }
