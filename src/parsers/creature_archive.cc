// Reading and writing the creature archive envelope.
#include "creature_archive.h"

#include <algorithm>

#include "zlib_codec.h"

// Converts between a creature's payload and its stored form: decoding matches the fixed header
// before inflating what follows, and encoding appends the stream to a buffer already holding that
// header.
Expected<Bytes, FormatError> decode_archive(ByteView archive, std::uint64_t max_size) {
  if (archive.size() < ARCHIVE_HEADER.size() ||
      !std::equal(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end(), archive.begin())) {
    return FormatError{FormatErrorKind::Tag};
  }
  // The hint is 0 because the archive has no size field.
  return inflate_all(archive.subspan(ARCHIVE_HEADER.size()), 0, max_size);
}

Expected<Bytes, FormatError> encode_archive(ByteView payload) {
  Bytes out(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end());
  if (FormatStatus written = deflate_zlib_append(payload, out); !written.has_value()) {
    return written.error();
  }
  return out;
}
