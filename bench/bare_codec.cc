// The codec work of the filter and nothing else, done directly with zlib or
// libdeflate: inflate every block, inflate and deflate the creature archive's
// payload, deflate every block again at level 6. Every output size is known
// before its buffer is made and every buffer is left unset, so this is the
// least the codec can cost. Prints the CPU seconds of that work, then the
// bytes the filter has to hold at its peak: the input, the decoded data of
// every block, the payload and the largest output block.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "main/resurrection.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"
#include "parsers/zlib_codec.h"

namespace {

/// A buffer of unset bytes.
using Buffer = std::unique_ptr<std::uint8_t[]>;

/// A byte buffer and how much of it is used.
struct Sized {
  /// The bytes.
  Buffer bytes;
  /// How many are used.
  std::size_t size = 0;
};

/// One block of the input file, as stored.
struct BareBlock {
  /// Whether the block is a creature.
  bool creature = false;
  /// The stored data.
  ByteView stored;
  /// The decoded size from the header.
  std::size_t data_size = 0;
};

/// One codec's operations on whole buffers of known size.
class Codec {
 public:
  /// Inflates `in` into exactly `size` bytes.
  virtual Sized inflate(ByteView in, std::size_t size) = 0;
  /// Deflates `in` at level 6 into a buffer with `front` unset bytes before
  /// the stream, which `size` counts.
  virtual Sized deflate(ByteView in, std::size_t front) = 0;
  /// Frees the codec.
  virtual ~Codec() = default;
};

/// Ends the program when a codec call failed: a failed step would only make
/// the bare work look cheaper.
void require(bool succeeded, const char* step) {
  if (succeeded) return;
  (void)std::fprintf(stderr, "bare-codec: %s failed\n", step);
  std::exit(1);
}

/// The codec done with zlib's streaming interface in one call each way.
class ZlibCodec final : public Codec {
 public:
  Sized inflate(ByteView in, std::size_t size) override {
    Sized out{Buffer(new std::uint8_t[size]), size};
    uLongf length = size;
    require(uncompress(out.bytes.get(), &length, in.data(), static_cast<uLong>(in.size())) == Z_OK,
            "zlib inflate");
    return out;
  }
  Sized deflate(ByteView in, std::size_t front) override {
    z_stream stream{};
    require(deflateInit(&stream, 6) == Z_OK, "zlib deflate setup");
    const std::size_t bound = deflateBound(&stream, static_cast<uLong>(in.size()));
    Sized out{Buffer(new std::uint8_t[front + bound]), 0};
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.bytes.get() + front;
    stream.avail_out = static_cast<uInt>(bound);
    require(::deflate(&stream, Z_FINISH) == Z_STREAM_END, "zlib deflate");
    out.size = front + stream.total_out;
    deflateEnd(&stream);
    return out;
  }
};

/// The codec done with libdeflate, one compressor and decompressor for all.
class LibdeflateCodec : public Codec {
 public:
  LibdeflateCodec()
      : compressor_(libdeflate_alloc_compressor(6)),
        decompressor_(libdeflate_alloc_decompressor()) {}
  ~LibdeflateCodec() override {
    libdeflate_free_compressor(compressor_);
    libdeflate_free_decompressor(decompressor_);
  }
  LibdeflateCodec(const LibdeflateCodec&) = delete;
  LibdeflateCodec& operator=(const LibdeflateCodec&) = delete;

  Sized inflate(ByteView in, std::size_t size) override {
    Sized out{Buffer(new std::uint8_t[size]), size};
    require(libdeflate_zlib_decompress(decompressor_, in.data(), in.size(), out.bytes.get(),
                                       size, nullptr) == LIBDEFLATE_SUCCESS,
            "libdeflate inflate");
    return out;
  }
  Sized deflate(ByteView in, std::size_t front) override {
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, in.size());
    Sized out{Buffer(new std::uint8_t[front + bound]), 0};
    const std::size_t written = libdeflate_zlib_compress(compressor_, in.data(), in.size(),
                                                         out.bytes.get() + front, bound);
    require(written != 0, "libdeflate deflate");
    out.size = front + written;
    return out;
  }

 private:
  /// Reused for every stream.
  libdeflate_compressor* compressor_;
  /// Reused for every stream.
  libdeflate_decompressor* decompressor_;
};

/// The codec as the default build does it: zlib inflating with one stream
/// reset for every block, libdeflate deflating with one compressor.
class DefaultCodec final : public LibdeflateCodec {
 public:
  DefaultCodec() { require(inflateInit(&inflater_) == Z_OK, "zlib inflate setup"); }
  ~DefaultCodec() override { inflateEnd(&inflater_); }
  DefaultCodec(const DefaultCodec&) = delete;
  DefaultCodec& operator=(const DefaultCodec&) = delete;

  Sized inflate(ByteView in, std::size_t size) override {
    Sized out{Buffer(new std::uint8_t[size]), size};
    require(inflateReset(&inflater_) == Z_OK, "zlib inflate reset");
    inflater_.next_in = const_cast<Bytef*>(in.data());
    inflater_.avail_in = static_cast<uInt>(in.size());
    inflater_.next_out = out.bytes.get();
    inflater_.avail_out = static_cast<uInt>(size);
    require(::inflate(&inflater_, Z_FINISH) == Z_STREAM_END, "zlib inflate");
    return out;
  }

 private:
  z_stream inflater_{};
};


/// The blocks of a PRAY file, as stored.
std::vector<BareBlock> stored_blocks(ByteView file) {
  std::vector<BareBlock> blocks;
  std::size_t position = PRAY_MAGIC.size();
  while (file.size() - position >= BLOCK_HEADER_SIZE) {
    const ByteView header = file.subspan(position, BLOCK_HEADER_SIZE);
    const std::size_t stored_size = read_u32_le(header, STORED_SIZE_OFFSET);
    blocks.push_back({std::equal(CREATURE_BLOCK_TYPE.begin(), CREATURE_BLOCK_TYPE.end(),
                                 header.begin()),
                      file.subspan(position + BLOCK_HEADER_SIZE, stored_size),
                      read_u32_le(header, DATA_SIZE_OFFSET)});
    position += BLOCK_HEADER_SIZE + stored_size;
  }
  return blocks;
}

/// The decoded size of the zlib stream `in`, found with zlib, untimed.
std::size_t decoded_size(ByteView in) {
  z_stream stream{};
  inflateInit(&stream);
  std::vector<std::uint8_t> sink(1 << 20);
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  int zlib_code = Z_OK;
  while (zlib_code == Z_OK) {
    stream.next_out = sink.data();
    stream.avail_out = static_cast<uInt>(sink.size());
    zlib_code = inflate(&stream, Z_NO_FLUSH);
  }
  const std::size_t size = stream.total_out;
  inflateEnd(&stream);
  return size;
}

/// CPU seconds this process has used.
double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

// A tool: memory that cannot be had ends it, as an uncaught bad_alloc does.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  const std::string_view which = argc == 3 ? argv[1] : "";
  if (which != "zlib" && which != "libdeflate" && which != "default") {
    (void)std::fputs("usage: bare-codec zlib|libdeflate|default FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  const std::vector<BareBlock> blocks = stored_blocks(file);
  std::size_t payload_size = 0;
  for (const BareBlock& block : blocks) {
    if (block.creature) {
      const Bytes archive = inflate_all(block.stored, block.data_size).value();
      payload_size = decoded_size(ByteView(archive).subspan(ARCHIVE_HEADER.size()));
    }
  }
  std::unique_ptr<Codec> codec;
  if (which == "zlib") {
    codec = std::make_unique<ZlibCodec>();
  } else if (which == "default") {
    codec = std::make_unique<DefaultCodec>();
  } else {
    codec = std::make_unique<LibdeflateCodec>();
  }

  std::size_t held = file.size() + payload_size;
  std::size_t largest_output = 0;
  const double start = cpu_seconds();
  for (const BareBlock& block : blocks) {
    Sized data = codec->inflate(block.stored, block.data_size);
    if (block.creature) {
      const ByteView archive(data.bytes.get(), data.size);
      const Sized payload =
          codec->inflate(archive.subspan(ARCHIVE_HEADER.size()), payload_size);
      data = codec->deflate(ByteView(payload.bytes.get(), payload.size),
                            ARCHIVE_HEADER.size());
      std::memcpy(data.bytes.get(), ARCHIVE_HEADER.data(), ARCHIVE_HEADER.size());
    }
    held += data.size;
    const Sized written =
        codec->deflate(ByteView(data.bytes.get(), data.size), BLOCK_HEADER_SIZE);
    largest_output = std::max(largest_output, written.size);
  }
  const double seconds = cpu_seconds() - start;
  std::printf("%.6f %zu\n", seconds, held + largest_output);
  return 0;
}
