#ifndef PRAY_RESURRECT_TESTS_CODEC_DIFFERENTIAL_H_
#define PRAY_RESURRECT_TESTS_CODEC_DIFFERENTIAL_H_

#include <cstdint>
#include <optional>
#include <string>

#include "parsers/bytes.h"

/// Decodes `encoded` with both backends, with the same hint and cap. They
/// agree when both give the same bytes, or both fail with the same kind;
/// otherwise returns what differed.
std::optional<std::string> decoding_difference(ByteView encoded,
                                               std::uint64_t size_hint,
                                               std::uint64_t max_size);

/// Encodes `data` with both backends. They agree when each stream begins
/// with 78 9C and decodes, with either backend, to `data`; otherwise returns
/// what went wrong.
std::optional<std::string> encoding_difference(ByteView data);

#endif  // PRAY_RESURRECT_TESTS_CODEC_DIFFERENTIAL_H_
