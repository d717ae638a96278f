#ifndef PRAY_RESURRECT_PARSERS_PARSE_FAILURE_H_
#define PRAY_RESURRECT_PARSERS_PARSE_FAILURE_H_

#include "parsers/bytes.h"

/// Which check of the input failed.
enum class ParseFailureKind {
  /// A fixed byte sequence (a magic or a header) did not match.
  Tag,
};

/// A failed check of a fixed byte sequence, with the bytes it was made on.
struct ParseFailure {
  /// Which check failed.
  ParseFailureKind kind = ParseFailureKind::Tag;
  /// The input from the point of failure to the end of what was being read.
  Bytes input;
};

#endif  // PRAY_RESURRECT_PARSERS_PARSE_FAILURE_H_
