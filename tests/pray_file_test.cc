// Reading and writing the PRAY container.
#include "parsers/pray_file.h"

#include <gtest/gtest.h>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"

namespace {

/// What scanning and decoding every block reads from an input that has the
/// magic.
PrayParse parsed(const Bytes& input) {
  // The check does not stop the test, since a fatal one cannot be used in a function that returns
  // a value. After a failure the caller gets an empty parse to go on with.
  Expected<PrayParse, FormatError> result = parse_pray_file(input);
  EXPECT_TRUE(result.has_value());
  return result.has_value() ? std::move(result.value()) : PrayParse{};
}

/// The bytes as a string, for readable comparisons.
std::string text(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

// The inputs are empty, too short, in the wrong case, with the magic further in, and wrong in the
// fourth byte alone.
TEST(ScanPrayFile, WrongMagicIsATagFailureReportedOverTheWholeInput) {
  for (const char* input : {"", "PRA", "pray", "XRAYPRAY", "PRAX and more"}) {
    Expected<PrayScan, FormatError> result = scan_pray_file(bytes_of(input));
    ASSERT_FALSE(result.has_value()) << input;
    EXPECT_EQ(result.error().kind, FormatErrorKind::Tag) << input;
    // The same input through the whole filter, to see that the report lists all its bytes and not
    // just the four that were compared.
    const MemoryRun run = run_filter_in_memory(bytes_of(input));
    EXPECT_EQ(run.err, expected::error_report(expected::tag_failure(bytes_of(input)))) << input;
  }
}

// A header is 4 bytes of type, 128 of name and three sizes and flags of 4 each, 144 in all, so 143
// bytes are one too few. They are no error: they stay in the rest, which starts right behind the
// magic.
TEST(ScanPrayFile, MagicAloneOrAnIncompleteHeaderHasNoBlocks) {
  for (const std::size_t extra : {0U, 1U, 143U}) {
    const Bytes tail(extra, 0x41);
    const PrayParse result = parsed(concat({bytes_of("PRAY"), tail}));
    EXPECT_TRUE(result.file.empty()) << extra;
    EXPECT_EQ(result.rest_start, 4U) << extra;
  }
}

// The lowest flag bit alone says whether the data is compressed: flags of 2 mean plain, and all
// bits set mean compressed. The data size field may say anything, and bytes after the end of the
// stream are passed over.
TEST(DecodePrayBlock, ReadsEveryWayOfStoringData) {
  // The line ending and 0x1A are bytes that a stream in text mode may change or stop at.
  const Bytes data = bytes_of("block data\r\n\x1a with bytes that must not change");
  const Bytes stream = zlib_stream(data);
  // The length is given because a string made from the literal alone would end at its NUL.
  const std::string odd_name = std::string("nul\0after", 9);
  const struct {
    const char* storage;
    Bytes block;
    Bytes data;
  } cases[] = {
      {"compressed", compressed_block("GENE", "a", data), data},
      {"plain", plain_block("GLST", "b", data), data},
      {"plain with flag bit 1", raw_block("PHOT", "c", data, 7, 2), data},
      {"compressed with every flag bit",
       raw_block("GENE", "d", stream, 0, 0xFFFFFFFF), data},
      {"data size field of 0", raw_block("GENE", "e", stream, 0, 1), data},
      {"data size field far too large",
       raw_block("GENE", "f", stream, 0xFFFFFFFF, 1), data},
      {"bytes after the stream within the stored size",
       raw_block("GENE", "g", concat({stream, bytes_of("junk")}), 1, 1), data},
      {"empty plain data", raw_block("DSEX", "h", {}, 99, 0), {}},
      {"name with bytes after its first NUL", plain_block("crea", odd_name, data),
       data},
  };
  for (const auto& test : cases) {
    const PrayParse result = parsed(pray_file({test.block}));
    ASSERT_EQ(result.file.size(), 1U) << test.storage;
    EXPECT_EQ(result.file[0].data, test.data) << test.storage;
    EXPECT_EQ(text(result.file[0].block_type), text(ByteView(test.block).first(4)));
    // All 128 bytes of the name are compared, so what follows its first NUL has to be kept too.
    EXPECT_EQ(text(result.file[0].name), text(ByteView(test.block).subspan(4, 128)))
        << test.storage;
    EXPECT_EQ(result.rest_start, test.block.size() + 4);
  }
}

// A block that claims too much ends the scan. It is not skipped to look for the next one, so the
// good block after it is lost to the rest as well.
TEST(ScanPrayFile, StopsAtTheFirstBlockThatDoesNotFit) {
  const Bytes first = plain_block("GLST", "first", bytes_of("kept"));
  const Bytes after = plain_block("GLST", "after", bytes_of("dropped"));
  // Stored sizes one byte past the end of the input; the huge data size on
  // one of them must not be acted on either.
  const Bytes cases[] = {
      raw_block("GENE", "cut", bytes_of("0123456789"), 0x80000000, 1),
      raw_block("GLST", "cut", bytes_of("0123456789"), 10, 0),
  };
  // Copied, because the size is patched in below and the cases are const.
  for (Bytes cut_short : cases) {
    // The block's own 10 bytes, the whole block after it and one more: its end lies a single byte
    // past the input.
    const auto claimed = static_cast<std::uint32_t>(10 + after.size() + 1);
    write_u32_le(cut_short, STORED_SIZE_OFFSET, claimed);
    const PrayParse result = parsed(pray_file({first, cut_short, after}));
    ASSERT_EQ(result.file.size(), 1U);
    EXPECT_EQ(result.file[0].data, bytes_of("kept"));
    // The rest begins at the header of the block that does not fit, not behind it.
    EXPECT_EQ(result.rest_start, 4 + first.size());
  }
}

// Scanning checks sizes and leaves the data alone, so a bad stream passes the scan and fails when
// its own block is decoded.
TEST(DecodePrayBlock, UndecodableCompressedBlockIsTheDecodersError) {
  const Bytes stream = zlib_stream(bytes_of("data"));
  Bytes wrong_adler = stream;
  // The last four bytes of a zlib stream are its Adler-32. The data itself still inflates, so the
  // checksum is all that can give this away.
  wrong_adler.back() ^= 0x55;
  const Bytes cases[] = {
      raw_block("GENE", "empty stream", {}, 0, 1),
      raw_block("GENE", "cut short", ByteView(stream).first(stream.size() - 2), 4, 1),
      raw_block("GENE", "wrong Adler-32", wrong_adler, 4, 1),
  };
  for (const Bytes& block : cases) {
    const Bytes input = pray_file({plain_block("GLST", "fine", bytes_of("x")), block});
    Expected<PrayScan, FormatError> scanned = scan_pray_file(input);
    ASSERT_TRUE(scanned.has_value());
    ASSERT_EQ(scanned.value().blocks.size(), 2U);
    // The good block before it decodes all the same: one block's damage does not reach another.
    ASSERT_TRUE(decode_pray_block(scanned.value().blocks[0]).has_value());
    Expected<PrayBlock, FormatError> result = decode_pray_block(scanned.value().blocks[1]);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, FormatErrorKind::CorruptStream);
  }
}

// Empty data is written as a compressed stream as well, with a data size of 0 and a stored size
// that is not.
TEST(WritePrayBlock, AlwaysWritesCompressedWithFreshSizesAndFlags) {
  for (const Bytes& data : {Bytes{}, bytes_of("genome genome genome genome")}) {
    PrayBlock block;
    // Exactly four bytes: the type has no room for the literal's NUL.
    std::copy_n("GENE", 4, block.block_type.begin());
    block.name[0] = 'n';
    block.name[100] = 'z';  // after the NUL padding, still written back
    block.data = data;

    Expected<Bytes, FormatError> written = write_pray_block(block);
    ASSERT_TRUE(written.has_value());
    const Bytes& out = written.value();
    ASSERT_GE(out.size(), BLOCK_HEADER_SIZE);
    EXPECT_EQ(text(ByteView(out).first(4)), "GENE");
    EXPECT_TRUE(std::equal(block.name.begin(), block.name.end(), out.begin() + 4));
    // The stored size counts the stream alone, without the header.
    EXPECT_EQ(read_u32_le(out, STORED_SIZE_OFFSET), out.size() - BLOCK_HEADER_SIZE);
    EXPECT_EQ(read_u32_le(out, DATA_SIZE_OFFSET), data.size());
    EXPECT_EQ(read_u32_le(out, FLAGS_OFFSET), 1U);
    EXPECT_EQ(Bytes(out.begin() + BLOCK_HEADER_SIZE, out.end()), deflate_zlib(data).value());

    // Written blocks carry no magic, so it is put in front before they are read back. The name
    // must come back with the 'z' behind its padding.
    const PrayParse reread = parsed(concat({bytes_of("PRAY"), out}));
    ASSERT_EQ(reread.file.size(), 1U);
    EXPECT_EQ(reread.file[0].block_type, block.block_type);
    EXPECT_EQ(reread.file[0].name, block.name);
    EXPECT_EQ(reread.file[0].data, data);
  }
}

}  // namespace
