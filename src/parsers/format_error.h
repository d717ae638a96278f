// FormatError: why a reader or writer of the formats could not do its work.
#ifndef PRAY_RESURRECT_PARSERS_FORMAT_ERROR_H_
#define PRAY_RESURRECT_PARSERS_FORMAT_ERROR_H_

#include <string_view>

enum class FormatErrorKind {
  /// A fixed byte sequence (a magic or a header) did not match. The bytes
  /// it was checked on are, by contract, the whole input of the call.
  Tag,
  /// Not a valid zlib stream, or one cut short.
  CorruptStream,
  /// A stream that decodes to more than a 32-bit size field can describe.
  DecodedTooLarge,
  /// Block data longer than a 32-bit size field can describe.
  DataTooLarge,
  /// A compressed block longer than a 32-bit size field can describe.
  StreamTooLarge,
  /// The compressor could not be set up.
  CompressorSetup,
  /// The compressor failed; `detail` holds its own description.
  CompressionFailed,
};

struct FormatError {
  FormatErrorKind kind;
  /// The codec's description of a CompressionFailed, a static text.
  std::string_view detail = {};
};

#endif  // PRAY_RESURRECT_PARSERS_FORMAT_ERROR_H_
