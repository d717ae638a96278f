#include "parsers/creature_archive.h"

#include <algorithm>

#include "parsers/zlib_codec.h"

Expected<Bytes, ParseFailure> decode_archive(ByteView archive) {
  if (archive.size() < ARCHIVE_HEADER.size() ||
      !std::equal(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end(),
                  archive.begin())) {
    return ParseFailure{ParseFailureKind::Tag,
                        Bytes(archive.begin(), archive.end())};
  }
  return inflate_or_stop(archive.subspan(ARCHIVE_HEADER.size()), 0);
}

Expected<Bytes, RunError> encode_archive(ByteView payload) {
  Expected<Bytes, RunError> stream = deflate_zlib(payload);
  if (!stream.has_value()) return stream;
  Bytes out;
  out.reserve(ARCHIVE_HEADER.size() + stream.value().size());
  out.insert(out.end(), ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end());
  out.insert(out.end(), stream.value().begin(), stream.value().end());
  return out;
}
