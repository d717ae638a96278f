// Both halves of the codec: the streams it writes and the ones it refuses.
#include "parsers/zlib_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <iterator>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"

namespace {

/// The stream deflate_zlib writes for `data`.
Bytes deflated(ByteView data) {
  // A fatal assertion cannot be used in a function that returns a value. A failure is recorded
  // here and yields an empty stream, which the size check in the caller then stops at.
  Expected<Bytes, FormatError> stream = deflate_zlib(data);
  EXPECT_TRUE(stream.has_value());
  return stream.has_value() ? stream.value() : Bytes{};
}

TEST(DeflateZlib, WritesLevelSixStreamsThatDecodeBack) {
  // Nothing at all, a short text, one long run that shrinks to little, and random bytes that
  // hardly compress.
  for (const Bytes& data : {Bytes{}, bytes_of("creature"), Bytes(100000, 0),
                            random_bytes(300000)}) {
    const Bytes stream = deflated(data);
    // Empty data is the header, one empty final block and the Adler-32 value.
    ASSERT_GE(stream.size(), 8U);
    // The low four bits, 8, are the DEFLATE method, and the high four, 7, a window of 2^(7 + 8)
    // bytes, 32 KiB.
    EXPECT_EQ(stream[0], 0x78);
    // The top two bits, 2, mark the default level. The low five make the pair a multiple of 31:
    // 0x789C is 30876, or 31 * 996.
    EXPECT_EQ(stream[1], 0x9C);
    // The inner call gives the checksum's starting value, which is 1 and not 0.
    const uLong adler = adler32(adler32(0, nullptr, 0), data.data(),
                                static_cast<uInt>(data.size()));
    // Walks the stream backwards, so that a little-endian read gives the big-endian value: stored
    // as 11 22 33 44, it is read as 44 33 22 11 and comes out as 0x11223344.
    const auto last_first = std::make_reverse_iterator(stream.end());
    EXPECT_EQ(read_u32_le(Bytes(last_first, last_first + 4), 0), adler)
        << "the Adler-32 value ends the stream, most significant byte first";

    Expected<Bytes, FormatError> decoded = inflate_all(stream, 0);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded.value(), data);
  }
}

TEST(InflateAll, IgnoresTrailingBytesAfterTheStream) {
  const Bytes data = bytes_of("payload");
  // The stream marks its own end, so what follows is neither decoded nor taken for damage.
  const Bytes input = concat({zlib_stream(data), bytes_of("trailing junk")});
  Expected<Bytes, FormatError> decoded = inflate_all(input, 0);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded.value(), data);
}

/// The zlib stream of `data` at `level`, with a window of 2^`window_bits`
/// bytes.
Bytes zlib_stream_with_window(ByteView data, int level, int window_bits) {
  constexpr int MEMORY_LEVEL = 8;
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, window_bits, MEMORY_LEVEL, Z_DEFAULT_STRATEGY),
            Z_OK);
  // The bound is the worst case for this level and window, so it can only be asked for after the
  // setup. It lets the single deflate call below finish the stream.
  Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
  // zlib declares the input pointer without const, but deflate only reads through it.
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST(InflateAll, DecodesTheStreamsOfEveryLevelAndWindow) {
  // Data that hardly compresses, a long run and a short text. Together they are longer than the
  // largest window of 32 KiB, so every window has to slide.
  const Bytes data = concat({random_bytes(50000), Bytes(100000, 'x'), bytes_of("creature")});
  // Each header the levels and windows write: the level's two bits and the
  // check bits change the second byte, the window the first.
  const struct {
    int level;
    int window_bits;
    // The first byte is 8 plus 16 times (window_bits - 8): 9 gives 0x18, 12 gives 0x48 and 15
    // gives 0x78. In the second, levels 0 and 1 share the level bits 0, while 3, 6 and 9 have 1, 2
    // and 3.
    std::uint8_t header[2];
  } cases[] = {
      {0, 15, {0x78, 0x01}}, {1, 15, {0x78, 0x01}}, {3, 15, {0x78, 0x5E}},
      {6, 15, {0x78, 0x9C}}, {9, 15, {0x78, 0xDA}}, {6, 9, {0x18, 0x95}},
      {9, 12, {0x48, 0xC7}},
  };
  for (const auto& test : cases) {
    const Bytes stream = zlib_stream_with_window(data, test.level, test.window_bits);
    ASSERT_GE(stream.size(), 2U);
    EXPECT_EQ(stream[0], test.header[0]) << test.level << ", " << test.window_bits;
    EXPECT_EQ(stream[1], test.header[1]) << test.level << ", " << test.window_bits;
    Expected<Bytes, FormatError> decoded = inflate_all(stream, 0);
    ASSERT_TRUE(decoded.has_value()) << test.level << ", " << test.window_bits;
    EXPECT_EQ(decoded.value(), data) << test.level << ", " << test.window_bits;
  }
}

// The hint may be missing, too small, exact or far too large. The last, 2^40, is a tebibyte, so a
// hint cannot simply be reserved as given.
TEST(InflateAll, SizeHintNeverChangesTheData) {
  const Bytes data = random_bytes(200000);
  const Bytes stream = zlib_stream(data);
  for (const std::uint64_t hint :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{data.size()},
        std::uint64_t{data.size() + 1}, std::uint64_t{0xFFFFFFFF},
        std::uint64_t{1} << 40}) {
    Expected<Bytes, FormatError> decoded = inflate_all(stream, hint);
    ASSERT_TRUE(decoded.has_value()) << hint;
    EXPECT_EQ(decoded.value(), data) << hint;
  }
}

TEST(InflateAll, RejectsInvalidStreams) {
  const Bytes good = zlib_stream(bytes_of("some creature data, some creature data"));
  const Bytes body(good.begin() + 2, good.end());
  // Only the lowest bit of the last byte is flipped, so all the data decodes and nothing but the
  // final checksum is wrong.
  const Bytes wrong_adler =
      concat({Bytes(good.begin(), good.end() - 1),
              {static_cast<std::uint8_t>(good[good.size() - 1] ^ 1)}});
  // The low three bits of 0xFF mark a final block of type 3, which DEFLATE reserves.
  const Bytes corrupt_body = concat({{0x78, 0x9C, 0xFF}, Bytes(good.begin() + 3, good.end())});

  const struct {
    // Each bad header has one fault only. 0x7785, 0x881C and 0x7820 are all multiples of 31 and
    // pass the header check, so they are refused for their method, window or dictionary bit;
    // 0x789D fails that check alone.
    const char* fault;
    Bytes input;
  } cases[] = {
      {"empty input", {}},
      {"header only", {0x78, 0x9C}},
      {"cut short inside the data", Bytes(good.begin(), good.end() - 6)},
      {"cut short inside the Adler-32 value", Bytes(good.begin(), good.end() - 1)},
      {"wrong Adler-32 value", wrong_adler},
      {"wrong header check bits", concat({{0x78, 0x9D}, body})},
      {"compression method other than 8", concat({{0x77, 0x85}, body})},
      {"window larger than 32 KiB", concat({{0x88, 0x1C}, body})},
      {"preset dictionary", concat({{0x78, 0x20, 0, 0, 0, 1}, body})},
      {"reserved DEFLATE block type", corrupt_body},
  };
  for (const auto& test : cases) {
    Expected<Bytes, FormatError> decoded = inflate_all(test.input, 0);
    ASSERT_FALSE(decoded.has_value()) << test.fault;
    EXPECT_EQ(decoded.error().kind, FormatErrorKind::CorruptStream) << test.fault;
    EXPECT_EQ(report_message(run_error_for(decoded.error())),
              "Unable to decompress data!: " + expected::CORRUPT_STREAM)
        << test.fault;
  }
}

TEST(InflateAll, StopsDecodingAtTheCap) {
  const Bytes data = random_bytes(100000);
  const Bytes stream = zlib_stream(data);
  Bytes wrong_adler = stream;
  // Damages the checksum only. The row that uses it expects the cap to be reported, so the size is
  // judged before the end of the stream is.
  wrong_adler.back() ^= 1;
  const Bytes bomb = zlib_stream(Bytes(std::size_t{8} << 20, 0));
  const struct {
    const char* what;
    // A reference, so that rows can share a stream. The row that builds its stream in place is
    // sound too, as brace initialisation keeps the temporary alive as long as the array.
    const Bytes& input;
    std::uint64_t size_hint;
    // Inclusive: data of exactly this size fits, and one byte more does not. A cap of zero still
    // admits empty data.
    std::uint64_t max_size;
    bool fits;
  } cases[] = {
      {"data exactly at the cap", stream, 0, data.size(), true},
      {"data exactly at the cap, honest hint", stream, data.size(), data.size(), true},
      {"one byte past the cap", stream, 0, data.size() - 1, false},
      {"one byte past the cap, hint beyond it", stream, 1U << 30, data.size() - 1, false},
      {"data exactly at the cap, grown to it from a small hint", stream, 1, data.size(), true},
      {"one byte past the cap, grown to it from a small hint", stream, 1, data.size() - 1, false},
      {"one byte past the cap and a wrong Adler-32 value", wrong_adler, 0, data.size() - 1, false},
      {"a bomb far past the cap", bomb, 0xFFFFFFFF, 4096, false},
      {"empty data under a zero cap", zlib_stream({}), 0, 0, true},
  };
  for (const auto& test : cases) {
    Expected<Bytes, FormatError> decoded =
        inflate_all(test.input, test.size_hint, test.max_size);
    // Fatal on a mismatch, because the error is read below and must be there.
    ASSERT_EQ(decoded.has_value(), test.fits) << test.what;
    if (!test.fits) {
      EXPECT_EQ(decoded.error().kind, FormatErrorKind::DecodedTooLarge) << test.what;
      EXPECT_EQ(report_message(run_error_for(decoded.error())), expected::TOO_LARGE);
    }
  }
}

TEST(InflateAll, AStreamCutShortPastTheCapIsTooLargeWhateverTheHint) {
  // Stored at level 0, the data follows the zlib header and the first stored
  // block's header unchanged, so the cut falls right after its 1000th byte.
  constexpr std::size_t FRONT = 2 + 5;
  // The 5 bytes above are a stored block's header: one byte with its type and two 2-byte lengths.
  // The cut stream is thus 2 + 5 + 1000 = 1007 bytes long.
  constexpr std::size_t KEPT = 1000;
  const Bytes stream = zlib_stream(random_bytes(5000), 0);
  const Bytes cut(stream.begin(), stream.begin() + FRONT + KEPT);
  for (const std::uint64_t hint : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{KEPT},
                                   std::uint64_t{0xFFFFFFFF}}) {
    // With a cap of 999 the 1000 bytes present already go past it, so the size is the error,
    // although the stream is also cut short.
    Expected<Bytes, FormatError> past_the_cap = inflate_all(cut, hint, KEPT - 1);
    ASSERT_FALSE(past_the_cap.has_value()) << hint;
    EXPECT_EQ(past_the_cap.error().kind, FormatErrorKind::DecodedTooLarge) << hint;
    // With a cap of 1000 the bytes present just fit, and what remains wrong is the missing end.
    // The hint must not tip the answer either way.
    Expected<Bytes, FormatError> at_the_cap = inflate_all(cut, hint, KEPT);
    ASSERT_FALSE(at_the_cap.has_value()) << hint;
    EXPECT_EQ(at_the_cap.error().kind, FormatErrorKind::CorruptStream) << hint;
  }
}

}  // namespace
