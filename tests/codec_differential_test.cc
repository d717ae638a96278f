// The two backends side by side: the same streams, valid and damaged, must
// get the same verdict and the same bytes from both.
#include "codec_differential.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "parsers/zlib_codec.h"

namespace {

/// Data of the kinds the program meets, and the edges.
std::vector<Bytes> sample_data() {
  return {Bytes{}, bytes_of("creature"), Bytes(std::size_t{1} << 20, 0),
          random_bytes(100000), creature_payload({.bytes_before = 40000, .bytes_after = 30000})};
}

/// Expects both backends to agree on `encoded`.
void expect_agreement(ByteView encoded, std::uint64_t size_hint,
                      std::uint64_t max_size, const std::string& what) {
  const std::optional<std::string> difference =
      decoding_difference(encoded, size_hint, max_size);
  EXPECT_FALSE(difference.has_value()) << what << ": " << difference.value_or("");
}

TEST(CodecDifferential, ValidStreamsAtEveryLevelWithAnyHint) {
  for (const Bytes& data : sample_data()) {
    EXPECT_EQ(encoding_difference(data), std::nullopt) << data.size();
    for (const int level : {0, 1, 6, 9}) {
      const Bytes stream = zlib_stream(data, level);
      for (const std::uint64_t hint : {std::uint64_t{0}, std::uint64_t{1},
                                       std::uint64_t{data.size()}, std::uint64_t{0xFFFFFFFF}}) {
        expect_agreement(stream, hint, MAX_DECODED_SIZE,
                         std::to_string(data.size()) + " bytes at level " +
                             std::to_string(level) + ", hint " + std::to_string(hint));
      }
    }
  }
}

TEST(CodecDifferential, DamagedStreams) {
  const Bytes data = creature_payload({.bytes_before = 120, .bytes_after = 80});
  for (const int level : {0, 6}) {
    const Bytes stream = zlib_stream(data, level);
    const std::string kind = "level " + std::to_string(level) + " stream ";
    for (std::size_t length = 0; length < stream.size(); ++length) {
      expect_agreement(ByteView(stream).first(length), 0, MAX_DECODED_SIZE,
                       kind + "cut to " + std::to_string(length));
    }
    for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
      Bytes flipped = stream;
      flipped[bit / 8] ^= static_cast<std::uint8_t>(1U << (bit % 8));
      expect_agreement(flipped, data.size(), MAX_DECODED_SIZE,
                       kind + "with bit " + std::to_string(bit) + " flipped");
    }
    for (const Bytes& trailing : {bytes_of("junk"), stream, Bytes(1000, 0)}) {
      expect_agreement(concat({stream, trailing}), 0, MAX_DECODED_SIZE,
                       kind + "followed by " + std::to_string(trailing.size()) + " bytes");
    }
  }
}

TEST(CodecDifferential, EveryTwoByteHeader) {
  const Bytes stream = zlib_stream(bytes_of("some creature data, some creature data"));
  Bytes variant = stream;
  for (unsigned header = 0; header <= 0xFFFF; ++header) {
    variant[0] = static_cast<std::uint8_t>(header >> 8);
    variant[1] = static_cast<std::uint8_t>(header);
    expect_agreement(variant, 0, MAX_DECODED_SIZE, "header " + std::to_string(header));
  }
}

TEST(CodecDifferential, CapsAroundTheDecodedSize) {
  const Bytes data = random_bytes(50000);
  const Bytes bomb = zlib_stream(Bytes(std::size_t{4} << 20, 0));
  for (const auto& [stream, size] :
       {std::pair{zlib_stream(data), data.size()}, std::pair{bomb, std::size_t{4} << 20}}) {
    for (const std::uint64_t cap : {std::uint64_t{0}, std::uint64_t{size - 1},
                                    std::uint64_t{size}, std::uint64_t{size + 1}}) {
      for (const std::uint64_t hint : {std::uint64_t{0}, std::uint64_t{size}, cap + 1}) {
        expect_agreement(stream, hint, cap,
                         std::to_string(size) + " bytes under cap " + std::to_string(cap) +
                             ", hint " + std::to_string(hint));
      }
    }
  }
}

}  // namespace
