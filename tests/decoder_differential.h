// The decoder against zlib's own inflate with its zlib wrapper: the checks
// that the suite and a fuzz target share.
#ifndef PRAY_RESURRECT_TESTS_DECODER_DIFFERENTIAL_H_
#define PRAY_RESURRECT_TESTS_DECODER_DIFFERENTIAL_H_

#include <optional>
#include <string>

#include "parsers/bytes.h"

/// Decodes `encoded` with inflate_all and with zlib's inflate. They agree
/// when both refuse it, or both accept it with the same bytes; otherwise
/// returns how they differ.
std::optional<std::string> decoding_difference(ByteView encoded);

#endif  // PRAY_RESURRECT_TESTS_DECODER_DIFFERENTIAL_H_
