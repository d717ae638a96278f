// Finding a byte string inside a buffer.
#ifndef PRAY_RESURRECT_PARSERS_BYTE_SEARCH_H_
#define PRAY_RESURRECT_PARSERS_BYTE_SEARCH_H_

#include <cstddef>
#include <optional>

#include "bytes.h"

/// The lowest index of `haystack` at which `needle` begins, or nothing. An
/// empty needle is found at 0. Boyer-Moore-Horspool: every probe stays
/// inside `haystack`, whatever its bytes.
std::optional<std::size_t> find_bytes(ByteView haystack, ByteView needle);

#endif  // PRAY_RESURRECT_PARSERS_BYTE_SEARCH_H_
