// Reading and writing the creature archive envelope.
#include "parsers/creature_archive.h"

#include <algorithm>

#include "parsers/zlib_codec.h"

Expected<Bytes, ReadFailure> decode_archive(ByteView archive) {
  if (archive.size() < ARCHIVE_HEADER.size() ||
      !std::equal(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end(),
                  archive.begin())) {
    return ReadFailure(ParseFailure{ParseFailureKind::Tag, Bytes(archive.begin(), archive.end())});
  }
  Expected<Bytes, DecodeError> payload = inflate_all(archive.subspan(ARCHIVE_HEADER.size()), 0);
  if (!payload.has_value()) return ReadFailure(payload.error());
  return std::move(payload.value());
}

Expected<Bytes, RunError> encode_archive(ByteView payload) {
  Bytes out(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end());
  if (Status written = deflate_zlib_append(payload, out); !written.has_value()) {
    return written.error();
  }
  return out;
}
