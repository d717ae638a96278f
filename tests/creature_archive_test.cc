// Reading and writing the creature archive envelope.
#include "parsers/creature_archive.h"

#include <gtest/gtest.h>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"

namespace {

// Archives are built here as this header followed by a zlib stream, then decoded, encoded again or
// run through the whole filter. A bad header must be told apart from a bad stream: the first gives
// a Tag error, the second CorruptStream. Tests that need a damaged header change a copy, so this
// one stays intact for the others.
const Bytes HEADER(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end());

TEST(DecodeArchive, WrongOrShortHeaderIsATagFailure) {
  Bytes wrong_marker = concat({HEADER, zlib_stream(bytes_of("payload"))});
  // One wrong byte is enough for a Tag error, even with a sound stream behind it. The cuts at 77
  // and 78 bytes below end just before and just after this same byte.
  wrong_marker[77] = 0x0A;
  Bytes wrong_version = HEADER;
  wrong_version[78] = 0x05;
  const Bytes cases[] = {
      {},
      Bytes(HEADER.begin(), HEADER.begin() + 1),
      Bytes(HEADER.begin(), HEADER.begin() + 77),
      Bytes(HEADER.begin(), HEADER.begin() + 78),
      wrong_marker,
      wrong_version,
      bytes_of("creatures evolution engine"),
  };
  for (const Bytes& data : cases) {
    Expected<Bytes, FormatError> result = decode_archive(data);
    ASSERT_FALSE(result.has_value()) << data.size();
    EXPECT_EQ(result.error().kind, FormatErrorKind::Tag) << data.size();
    // The report lists the whole of the block's data.
    const CreatureRevival revival = revive_in_memory(data);
    // The same bytes as a creature's data must make the filter report a tag failure, so decoder
    // and report are held to one verdict.
    EXPECT_EQ(revival.run.err, expected::error_report(expected::tag_failure(data)))
        << data.size();
  }
}

TEST(DecodeArchive, DecodesThePayloadAndDropsBytesAfterItsStream) {
  const Bytes payload = creature_payload();
  // Five bytes follow the end of the stream; decoding must succeed and leave them out of the
  // payload.
  const Bytes archive = concat({HEADER, zlib_stream(payload), bytes_of("after")});
  Expected<Bytes, FormatError> decoded = decode_archive(archive);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded.value(), payload);

  Expected<Bytes, FormatError> encoded = encode_archive(decoded.value());
  ASSERT_TRUE(encoded.has_value());
  Expected<Bytes, FormatError> again = decode_archive(encoded.value());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again.value(), payload);
  // The payload survives the round trip but the archive does not: the dropped bytes are not
  // written back.
  EXPECT_NE(encoded.value().size(), archive.size());
}

// A stream that decodes to nothing is a success with an empty value, so callers cannot take
// emptiness for an error.
TEST(DecodeArchive, EmptyPayloadStreamIsNoFailure) {
  Expected<Bytes, FormatError> decoded =
      decode_archive(concat({HEADER, zlib_stream({})}));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded.value().empty());
}

// The header passes its check here and the decoder is handed zero bytes, hence CorruptStream and
// not Tag.
TEST(DecodeArchive, HeaderWithoutAStreamIsTheDecodersError) {
  Expected<Bytes, FormatError> result = decode_archive(HEADER);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, FormatErrorKind::CorruptStream);
}

TEST(EncodeArchive, WritesTheHeaderThenTheCodecsStream) {
  for (const Bytes& payload : {Bytes{}, creature_payload()}) {
    Expected<Bytes, FormatError> encoded = encode_archive(payload);
    ASSERT_TRUE(encoded.has_value());
    // Compared byte for byte with deflate_zlib's own output, so nothing may stand between header
    // and stream or after it, even for an empty payload.
    EXPECT_EQ(encoded.value(), concat({HEADER, deflate_zlib(payload).value()}));
  }
}

}  // namespace
