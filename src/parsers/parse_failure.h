// Why a reader could not read its input: a fixed byte sequence that did not
// match, or a zlib stream that could not be decoded.
#ifndef PRAY_RESURRECT_PARSERS_PARSE_FAILURE_H_
#define PRAY_RESURRECT_PARSERS_PARSE_FAILURE_H_

#include <string_view>
#include <variant>

#include "parsers/bytes.h"

enum class ParseFailureKind {
  /// A fixed byte sequence (a magic or a header) did not match.
  Tag,
};

/// A failed check of a fixed byte sequence.
struct ParseFailure {
  ParseFailureKind kind = ParseFailureKind::Tag;
  /// The input from the point of failure to the end of what was being read.
  Bytes input;
};

enum class DecodeFailure {
  /// Not a valid zlib stream, or one cut short.
  Corrupt,
  /// A stream that decodes to more than a 32-bit size field can describe.
  TooLarge,
  /// The decoded data does not fit in the memory the process can get.
  OutOfMemory,
};

/// Why a zlib stream could not be decoded.
struct DecodeError {
  DecodeFailure kind;
  /// The decoder's description; every stream of one kind is reported alike.
  std::string_view text;
};

/// What a reader of the formats returns instead of its result.
using ReadFailure = std::variant<ParseFailure, DecodeError>;

#endif  // PRAY_RESURRECT_PARSERS_PARSE_FAILURE_H_
