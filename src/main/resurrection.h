// Bringing the creature in a CREA block back to life.
#ifndef PRAY_RESURRECT_MAIN_RESURRECTION_H_
#define PRAY_RESURRECT_MAIN_RESURRECTION_H_

#include <array>
#include <cstdint>

#include "main/life_faculty.h"
#include "main/run_error.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"

/// What reviving the creature in a CREA block came to.
struct Revival {
  CreatureNotes notes;
  /// The block's new data, or why there is none.
  Expected<Bytes, RunError> data;
};

/// Decodes a CREA block's archive, revives the creature and encodes the
/// archive again. It takes the block's data so that a report on a wrong
/// archive header can list it without a copy. It writes nothing, so that it
/// can run on any thread.
Revival revive_creature(Bytes data);

#endif  // PRAY_RESURRECT_MAIN_RESURRECTION_H_
