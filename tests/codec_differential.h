// Compares the two encoders on any data, for the suite and a fuzz target.
#ifndef PRAY_RESURRECT_TESTS_CODEC_DIFFERENTIAL_H_
#define PRAY_RESURRECT_TESTS_CODEC_DIFFERENTIAL_H_

#include <optional>
#include <string>

#include "parsers/bytes.h"

/// Encodes `data` with both encoders. They agree when each stream begins
/// with 78 9C and decodes back to `data`; otherwise returns what went wrong.
std::optional<std::string> encoding_difference(ByteView data);

#endif  // PRAY_RESURRECT_TESTS_CODEC_DIFFERENTIAL_H_
