// Reading and writing the creature archive envelope.
#include "parsers/creature_archive.h"

#include <gtest/gtest.h>

#include "expected_reports.h"
#include "fixtures.h"

namespace {

const Bytes HEADER(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end());

TEST(DecodeArchive, WrongOrShortHeaderIsATagFailureOverTheWholeData) {
  Bytes wrong_marker = concat({HEADER, zlib_stream(bytes_of("payload"))});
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
    Expected<Bytes, ReadFailure> result = decode_archive(data);
    ASSERT_FALSE(result.has_value()) << data.size();
    const auto* failure = std::get_if<ParseFailure>(&result.error());
    ASSERT_NE(failure, nullptr) << data.size();
    EXPECT_EQ(failure->kind, ParseFailureKind::Tag);
    EXPECT_EQ(failure->input, data);
  }
}

TEST(DecodeArchive, DecodesThePayloadAndDropsBytesAfterItsStream) {
  const Bytes payload = creature_payload();
  const Bytes archive = concat({HEADER, zlib_stream(payload), bytes_of("after")});
  Expected<Bytes, ReadFailure> decoded = decode_archive(archive);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded.value(), payload);

  Expected<Bytes, RunError> encoded = encode_archive(decoded.value());
  ASSERT_TRUE(encoded.has_value());
  Expected<Bytes, ReadFailure> again = decode_archive(encoded.value());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again.value(), payload);
  EXPECT_NE(encoded.value().size(), archive.size());
}

TEST(DecodeArchive, EmptyPayloadStreamIsNoFailure) {
  Expected<Bytes, ReadFailure> decoded =
      decode_archive(concat({HEADER, zlib_stream({})}));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded.value().empty());
}

TEST(DecodeArchive, HeaderWithoutAStreamIsTheDecodersError) {
  Expected<Bytes, ReadFailure> result = decode_archive(HEADER);
  ASSERT_FALSE(result.has_value());
  const auto* error = std::get_if<DecodeError>(&result.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, DecodeFailure::Corrupt);
  EXPECT_EQ(error->text, expected::CORRUPT_STREAM);
}

TEST(EncodeArchive, WritesTheHeaderThenALevelSixStream) {
  Expected<Bytes, RunError> encoded = encode_archive({});
  ASSERT_TRUE(encoded.has_value());
  const Bytes& out = encoded.value();
  ASSERT_EQ(out.size(), 87U);
  EXPECT_TRUE(std::equal(HEADER.begin(), HEADER.end(), out.begin()));
  EXPECT_EQ(out[79], 0x78);
  EXPECT_EQ(out[80], 0x9C);
}

}  // namespace
