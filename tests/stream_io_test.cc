// The stream layer over real descriptors: every byte read and written, and
// the error codes of what fails.
#include "main/stream_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "fixtures.h"

namespace {

// As a limit this is only a bound: read_all cannot reserve that much up front and still succeed.
constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

/// An anonymous temporary file, removed when closed.
struct TempFile {
  TempFile() : file(std::tmpfile()), fd(fileno(file)) {}
  // Closes fd along with the stream, so fd must not be closed separately.
  ~TempFile() { (void)std::fclose(file); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  /// Moves the file position back to the start.
  void rewind() const { EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0); }

  /// Everything written to the file so far.
  Bytes contents() const {
    // The position at the end gives the size, and the rewind is needed before reading from the
    // start. Afterwards the position is at the end again, so a test that reads on has to rewind
    // first.
    EXPECT_EQ(std::fseek(file, 0, SEEK_END), 0);
    Bytes out(static_cast<std::size_t>(std::ftell(file)));
    rewind();
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), file), out.size());
    return out;
  }

  // Must stay declared before fd, which is initialised from it.
  std::FILE* file;
  int fd;
};

/// A writer to descriptor `fd`.
std::function<int(ByteView)> writer_to(int fd) {
  return [fd](ByteView bytes) { return write_all(fd, bytes); };
}

// The step of 31 is odd, so a run goes through all 256 byte values before it repeats. Different
// seeds keep pieces apart, and swapped ones show in the comparison.
Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 31);
  return out;
}

TEST(BufferedOutput, KeepsByteOrderAcrossTheBufferBoundary) {
  TempFile file;
  BufferedOutput output(writer_to(file.fd));
  // The first two pieces put 1004 bytes in the buffer, and the third brings the total to CAPACITY
  // + 504, across the boundary. The fourth is larger than the whole buffer, and the last is small,
  // so the flush matters.
  const std::vector<Bytes> pieces = {
      bytes_of("PRAY"), pattern(1000, 1), pattern(BufferedOutput::CAPACITY - 500, 2),
      pattern(3 * BufferedOutput::CAPACITY, 3), pattern(10, 4)};
  for (const Bytes& piece : pieces) ASSERT_EQ(output.write(piece), 0);
  ASSERT_EQ(output.flush(), 0);
  EXPECT_EQ(file.contents(), concat(pieces));
}

TEST(BufferedOutput, WriteFailureIsTheSystemsErrorCode) {
#ifdef _WIN32
  // A handle open for reading only: Win32's ERROR_ACCESS_DENIED.
  const int failing = _open("NUL", _O_RDONLY);
  const std::string expected = describe_os_error(5);
#else
  const int failing = open("/dev/full", O_WRONLY);
  const std::string expected = "No space left on device (os error 28)";
#endif
  ASSERT_GE(failing, 0);
  BufferedOutput output(writer_to(failing));
  // Four bytes only reach the buffer, so the failing descriptor is not noticed until the flush.
  ASSERT_EQ(output.write(bytes_of("PRAY")), 0);
  EXPECT_EQ(describe_os_error(output.flush()), expected);
  close(failing);
}

TEST(SameRegularFile, IsOneRegularFileOpenedTwiceAndNothingElse) {
#ifdef _WIN32
  // The process id in the file name keeps test runs at the same time from sharing a file.
  const int process = _getpid();
  const char* null_device = "NUL";
#else
  const int process = getpid();
  const char* null_device = "/dev/null";
#endif
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("pray-resurrect-same-file-" + std::to_string(process));
  // Opened for writing first, because that creates the file the second open needs.
  std::FILE* written = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(written, nullptr);
  std::FILE* read = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(read, nullptr);
  std::FILE* null_in = std::fopen(null_device, "rb");
  std::FILE* null_out = std::fopen(null_device, "wb");
  ASSERT_NE(null_in, nullptr);
  ASSERT_NE(null_out, nullptr);
  const TempFile other;

  // As the shell opens it for "< file > file" and "< file >> file".
  EXPECT_TRUE(same_regular_file(fileno(read), fileno(written)));
  EXPECT_FALSE(same_regular_file(fileno(read), other.fd));
  // One device on both sides is no file to be emptied or appended to.
  EXPECT_FALSE(same_regular_file(fileno(null_in), fileno(null_out)));
  // Closed before the removal, since Windows does not remove a file that is still open this way.
  for (std::FILE* file : {written, read, null_in, null_out}) (void)std::fclose(file);
  std::filesystem::remove(path);
}

TEST(ReadAll, ReadsEveryByteUpToItsLimit) {
  TempFile file;
  // CR, LF and 0x1A among them: nothing may be translated or end the input.
  const Bytes data = concat({pattern(200000, 9), bytes_of("\r\n\x1a\n\r\x1a")});
  ASSERT_EQ(write_all(file.fd, data), 0);
  for (const std::uint64_t limit : {NO_LIMIT, std::uint64_t{data.size()} + 1}) {
    file.rewind();
    Bytes read;
    ASSERT_TRUE(read_all(file.fd, read, limit).ok());
    EXPECT_EQ(read, data);
  }
  file.rewind();
  Bytes read;
  // Input beyond the limit is reported as out of memory, not as a system error, and no partial
  // data is handed back.
  EXPECT_TRUE(read_all(file.fd, read, data.size() / 2).out_of_memory);
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(file.contents(), data);
}

#ifndef _WIN32
TEST(ReadAll, TreatsAClosedDescriptorAsEmpty) {
  TempFile file;
  const int closed = dup(file.fd);
  close(closed);
  // Starts out filled, so the empty result shows that read_all clears what the caller passed in.
  Bytes nothing = bytes_of("left over");
  ASSERT_TRUE(read_all(closed, nothing, NO_LIMIT).ok());
  EXPECT_EQ(nothing.size(), 0U);
  // Writing to a descriptor that is not open counts as success and the bytes are dropped.
  EXPECT_EQ(write_all(closed, pattern(10, 1)), 0);
  EXPECT_EQ(close_stream(closed), 0) << "a descriptor that is not open closes without error";
}

TEST(ReadAll, ReadsAPipeThatOutgrowsItsCapacity) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // 3 MiB is far more than a pipe holds by default, so write_all blocks until the other side
  // reads. That is why the writer needs a thread of its own.
  const Bytes data = pattern(std::size_t{3} << 20, 5);
  std::thread writer([&] {
    EXPECT_EQ(write_all(ends[1], data), 0);
    // The reader sees the end of its input only once this end is closed; without it read_all would
    // wait forever.
    EXPECT_EQ(close_stream(ends[1]), 0);
  });
  Bytes read;
  EXPECT_TRUE(read_all(ends[0], read, NO_LIMIT).ok());
  writer.join();
  EXPECT_EQ(read, data);
  EXPECT_EQ(close_stream(ends[0]), 0);
}

TEST(ReadAll, DirectoryIsTheSystemsErrorCode) {
  // Opening a directory for reading succeeds, so the error has to come from the read itself.
  const int directory = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  Bytes read = bytes_of("left over");
  EXPECT_EQ(describe_os_error(read_all(directory, read, NO_LIMIT).error),
            "Is a directory (os error 21)");
  EXPECT_TRUE(read.empty()) << "a failed read leaves nothing behind";
  close(directory);
}
#endif

}  // namespace
