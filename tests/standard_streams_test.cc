/*
 * Runs the output buffer and the descriptor functions against real descriptors: temporary files,
 * /dev/full, a closed descriptor and a directory. Data goes through a BufferedOutput into
 * write_all and is read back with pread, or is written first and then read by read_all after a
 * seek to the start. Failures arrive as a RunError whose message holds the system's text and
 * number.
 */
#include "main/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "fixtures.h"

namespace {

/// An anonymous temporary file, removed when closed.
struct TempFile {
  TempFile() : file(std::tmpfile()), fd(fileno(file)) {}
  ~TempFile() { (void)std::fclose(file); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  Bytes contents() const {
    Bytes out(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
    // Reads at offset 0 whatever the file position, which the lseek above has left at the end.
    EXPECT_EQ(pread(fd, out.data(), out.size(), 0), static_cast<ssize_t>(out.size()));
    return out;
  }

  // Must stay declared before fd: members are initialised in this order, and fd is taken from
  // file.
  std::FILE* file;
  int fd;
};

/// A writer to descriptor `fd`.
ByteWriter writer_to(int fd) {
  return [fd](ByteView bytes) { return write_all(fd, bytes); };
}

Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 31);
  return out;
}

TEST(BufferedOutput, KeepsByteOrderAcrossTheBufferBoundary) {
  TempFile file;
  BufferedOutput output(writer_to(file.fd));
  const std::vector<Bytes> pieces = {
      bytes_of("PRAY"), pattern(1000, 1), pattern(BufferedOutput::CAPACITY - 500, 2),
      pattern(3 * BufferedOutput::CAPACITY, 3), pattern(10, 4)};
  for (const Bytes& piece : pieces) ASSERT_TRUE(output.write(piece).has_value());
  ASSERT_TRUE(output.flush().has_value());
  EXPECT_EQ(file.contents(), concat(pieces));
}

TEST(BufferedOutput, WriteFailureIsAnOsError) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  BufferedOutput output(writer_to(full));
  // Succeeds although the device is full, because four bytes stay in the buffer; the error appears
  // at the flush.
  ASSERT_TRUE(output.write(bytes_of("PRAY")).has_value());
  Status flushed = output.flush();
  ASSERT_FALSE(flushed.has_value());
  EXPECT_EQ(flushed.error().message(), "No space left on device (os error 28)");
  close(full);
}

TEST(ReadAll, ReadsEverythingAndTreatsAClosedDescriptorAsEmpty) {
  TempFile file;
  const Bytes data = pattern(200000, 9);
  ASSERT_EQ(write_all(file.fd, data), 0);
  ASSERT_EQ(lseek(file.fd, 0, SEEK_SET), 0);
  Expected<Bytes, RunError> read = read_all(file.fd);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read.value(), data);

  // Yields a descriptor number that is no longer open while the file itself stays open.
  const int closed = dup(file.fd);
  close(closed);
  Expected<Bytes, RunError> nothing = read_all(closed);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_TRUE(nothing.value().empty());
  EXPECT_EQ(write_all(closed, data), 0);
}

TEST(ReadAll, DirectoryIsAnOsError) {
  const int directory = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  Expected<Bytes, RunError> read = read_all(directory);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().message(), "Is a directory (os error 21)");
  close(directory);
}

}  // namespace
