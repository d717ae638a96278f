// Giving the system back the memory of input that has been read for good.
#ifndef PRAY_RESURRECT_MAIN_INPUT_RELEASE_H_
#define PRAY_RESURRECT_MAIN_INPUT_RELEASE_H_

#include "parsers/bytes.h"

/// Returns to the system the whole pages inside `done`, which belongs to a
/// buffer that is never read there again, so that a decoded block's stored
/// bytes stop costing memory while the encoded blocks wait for their turn.
/// The bytes there are undefined afterwards. Where the system has no such
/// call, nothing happens.
void release_input(ByteView done);

#endif  // PRAY_RESURRECT_MAIN_INPUT_RELEASE_H_
