// release_input on Windows: the heap gives no way to drop pages inside a
// block, so the input stays until the run ends.
#include "main/input_release.h"

void release_input(ByteView /*done*/) {}
