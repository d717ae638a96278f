// The decoder accepts and refuses exactly what zlib's own inflate does, over
// every header, hand-made DEFLATE data of each kind zlib refuses, cut and
// damaged streams, and valid ones.
#include "decoder_differential.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "fixtures.h"
#include "parsers/zlib_codec.h"

namespace {

/// Writes DEFLATE's bit stream: values from the least significant bit,
/// Huffman codes from the most significant.
class BitWriter {
 public:
  void bits(unsigned value, int count) {
    for (int i = 0; i < count; ++i) put((value >> i) & 1U);
  }
  void code(unsigned value, int length) {
    for (int i = length - 1; i >= 0; --i) put((value >> i) & 1U);
  }
  /// The bytes written, the last one padded with zeros.
  Bytes bytes() const { return out_; }

 private:
  void put(unsigned bit) {
    if (used_ % 8 == 0) out_.push_back(0);
    out_.back() = static_cast<std::uint8_t>(out_.back() | (bit << (used_ % 8)));
    ++used_;
  }
  Bytes out_;
  std::size_t used_ = 0;
};

/// The header of a final block with fixed codes.
BitWriter fixed_block() {
  BitWriter writer;
  writer.bits(1, 1);
  writer.bits(1, 2);
  return writer;
}

/// A literal/length symbol in the fixed code.
void fixed_symbol(BitWriter& writer, unsigned symbol) {
  if (symbol < 144) {
    writer.code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    writer.code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    writer.code(symbol - 256, 7);
  } else {
    writer.code(0xC0 + symbol - 280, 8);
  }
}

/// A final block with dynamic codes of the given lengths (at most 15 each),
/// each length sent as a 4-bit code of the code-length code. `counts` may
/// claim more lengths than are given; the rest are sent as 0.
Bytes dynamic_block(unsigned literal_count, unsigned distance_count,
                    const std::vector<std::pair<unsigned, unsigned>>& literal_lengths,
                    const std::vector<unsigned>& distance_lengths, const std::vector<unsigned>& data) {
  constexpr unsigned ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  BitWriter writer;
  writer.bits(1, 1);
  writer.bits(2, 2);
  writer.bits(literal_count - 257, 5);
  writer.bits(distance_count - 1, 5);
  writer.bits(19 - 4, 4);
  for (const unsigned symbol : ORDER) writer.bits(symbol < 16 ? 4 : 0, 3);
  std::vector<unsigned> lengths(literal_count + distance_count, 0);
  for (const auto& [symbol, length] : literal_lengths) lengths[symbol] = length;
  for (std::size_t i = 0; i < distance_lengths.size(); ++i) {
    lengths[literal_count + i] = distance_lengths[i];
  }
  for (const unsigned length : lengths) writer.code(length, 4);
  // The codes of the data, as canonical Huffman codes of `literal_lengths`.
  for (const unsigned symbol : data) {
    unsigned next = 0;
    unsigned previous_length = 0;
    for (unsigned length = 1; length <= 15; ++length) {
      for (const auto& [other, other_length] : literal_lengths) {
        if (other_length != length) continue;
        next <<= (length - previous_length);
        previous_length = length;
        if (other == symbol) writer.code(next, static_cast<int>(length));
        ++next;
      }
    }
  }
  return writer.bytes();
}

/// `deflate` wrapped as a zlib stream whose Adler-32 value is that of `decoded`.
Bytes wrapped(ByteView deflate, std::string_view decoded) {
  const Bytes text = bytes_of(decoded);
  const uLong adler = adler32(adler32(0, nullptr, 0), text.data(), static_cast<uInt>(text.size()));
  Bytes stream = concat({{0x78, 0x9C}, Bytes(deflate.begin(), deflate.end())});
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(adler >> shift));
  return stream;
}

/// The DEFLATE data of streams that exercise each check of the decoder.
std::vector<std::pair<std::string, Bytes>> hand_made_streams() {
  std::vector<std::pair<std::string, Bytes>> streams;
  const auto fixed = [&](const char* name, const std::vector<unsigned>& symbols, std::string_view decoded,
                         int distance_code = -1) {
    BitWriter writer = fixed_block();
    for (const unsigned symbol : symbols) fixed_symbol(writer, symbol);
    if (distance_code >= 0) {
      writer.code(static_cast<unsigned>(distance_code), 5);
      fixed_symbol(writer, 256);
    }
    streams.emplace_back(name, wrapped(writer.bytes(), decoded));
  };
  fixed("fixed codes, valid", {'A', 'B', 256}, "AB");
  fixed("reserved length code 286", {'A', 286, 256}, "A");
  fixed("reserved length code 287", {'A', 287, 256}, "A");
  fixed("reserved distance code 30", {'A', 257}, "AAAA", 30);
  fixed("reserved distance code 31", {'A', 257}, "AAAA", 31);
  fixed("distance too far back", {'A', 257}, "AAAA", 1);
  fixed("distance one back, valid", {'A', 257}, "AAAA", 0);

  const std::vector<std::pair<unsigned, unsigned>> complete = {{'A', 1}, {256, 2}, {257, 2}};
  const auto dynamic = [&](const char* name, unsigned literal_count, unsigned distance_count,
                           const std::vector<std::pair<unsigned, unsigned>>& lengths,
                           const std::vector<unsigned>& distances, const std::vector<unsigned>& data,
                           std::string_view decoded) {
    streams.emplace_back(name, wrapped(dynamic_block(literal_count, distance_count, lengths,
                                                     distances, data),
                                       decoded));
  };
  dynamic("dynamic codes, valid", 258, 1, complete, {1}, {'A', 'A', 256}, "AA");
  dynamic("too many length codes (287)", 287, 1, complete, {1}, {'A', 256}, "A");
  dynamic("too many length codes (288)", 288, 1, complete, {1}, {'A', 256}, "A");
  dynamic("too many distance codes (31)", 258, 31, complete, {1}, {'A', 256}, "A");
  dynamic("too many distance codes (32)", 258, 32, complete, {1}, {'A', 256}, "A");
  dynamic("incomplete literal tree", 257, 1, {{'A', 1}, {256, 2}}, {1}, {'A', 256}, "A");
  dynamic("over-subscribed literal tree", 258, 1, {{'A', 1}, {256, 1}, {257, 1}}, {1},
          {'A', 256}, "A");
  dynamic("no end-of-block code", 257, 1, {{'A', 1}, {'B', 1}}, {1}, {'A'}, "A");
  dynamic("incomplete distance tree", 258, 2, complete, {2, 0}, {'A', 256}, "A");

  streams.emplace_back("stored block, lengths that do not match",
                       wrapped(Bytes{0x01, 0x02, 0x00, 0xFD, 0xFE, 'h', 'i'}, "hi"));
  streams.emplace_back("stored block, valid",
                       wrapped(Bytes{0x01, 0x02, 0x00, 0xFD, 0xFF, 'h', 'i'}, "hi"));
  streams.emplace_back("reserved block type", wrapped(Bytes{0x07, 0x00}, ""));
  return streams;
}

TEST(DecoderDifferential, AgreesWithZlibOnEveryKindOfStream) {
  std::vector<std::pair<std::string, Bytes>> corpus = hand_made_streams();
  const std::vector<Bytes> data = {Bytes{}, bytes_of("creature"), random_bytes(100000),
                                   Bytes(200000, 0),
                                   creature_payload({.bytes_before = 40000})};
  std::vector<Bytes> valid;
  for (const Bytes& sample : data) {
    for (const int level : {0, 1, 6, 9}) valid.push_back(zlib_stream(sample, level));
  }
  for (const Bytes& stream : valid) {
    corpus.emplace_back("valid", stream);
    corpus.emplace_back("trailing bytes", concat({stream, bytes_of("junk")}));
    for (int bit = 0; bit < 32; ++bit) {
      Bytes wrong = stream;
      wrong[wrong.size() - 1 - static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1U << (bit % 8));
      corpus.emplace_back("bad Adler-32 value", wrong);
    }
  }
  const Bytes small = zlib_stream(bytes_of("some creature data, some creature data"));
  for (std::size_t size = 0; size < small.size(); ++size) {
    corpus.emplace_back("cut short", Bytes(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(size)));
  }
  // Every pair of header bytes: methods, windows, check bits, dictionaries.
  for (unsigned header = 0; header < 0x10000; ++header) {
    Bytes stream = small;
    stream[0] = static_cast<std::uint8_t>(header >> 8);
    stream[1] = static_cast<std::uint8_t>(header);
    corpus.emplace_back("header " + std::to_string(header), stream);
  }
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i) {
    Bytes stream = valid[random() % valid.size()];
    for (auto flips = 1 + random() % 3; flips > 0; --flips) {
      stream[random() % stream.size()] ^= static_cast<std::uint8_t>(1U << (random() % 8));
    }
    corpus.emplace_back("damaged", stream);
  }

  std::size_t accepted = 0;
  for (const auto& [name, stream] : corpus) {
    ASSERT_EQ(decoding_difference(stream), std::nullopt) << name;
    if (inflate_all(stream, 0).has_value()) ++accepted;
  }
  // Both sides of the line must be well represented, or agreeing proves little.
  EXPECT_GT(accepted, 200U);
  EXPECT_GT(corpus.size() - accepted, corpus.size() / 2);
  for (const auto& [name, stream] : hand_made_streams()) {
    const bool valid_stream = name.ends_with("valid");
    EXPECT_EQ(inflate_all(stream, 0).has_value(), valid_stream) << name;
  }
}

TEST(DecoderDifferential, HoldsForEveryInputThatEverFailed) {
  for (const auto& [name, input] : regression_inputs("decoder_differential")) {
    EXPECT_EQ(decoding_difference(input), std::nullopt) << name;
  }
}

}  // namespace
