// Writes the browser tests' input files into the folder it is given: a
// creature that is alive, a file that holds no creature, a file that is not
// PRAY, a creature block that is not a creature archive, a creature whose
// archive holds a damaged stream, one without a LifeFaculty record, one
// whose record is cut short, one whose record follows bytes 0xFF, a file
// that decodes to more memory than the page may use, three exports as the
// game writes them: Lilo with every block and tag, a creature that died of
// old age, and one without an information block or photographs; two exports
// whose name tag is empty, one that died of old age and one alive; Lilo's
// export cut short inside its 5th block, and with its first bytes zeroed; an
// empty file; a PNG image, a zip, a genome and an export of Creatures 2,
// which a player may pick by mistake; an agent file; a living creature
// of old age; and the longest texts a card shows, which a phone's must
// wrap: a creature that died of old age, with every fact on its card, its
// name and home world each one long word, under a long file name without
// spaces.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "export_fixtures.h"
#include "fixtures.h"
#include "main/resurrection.h"
#include "parsers/pray_file.h"

namespace {

/// Bytes of zeros that huge.pray's one block decodes to: more than the
/// page's two gigabytes of memory, less than a 32-bit size field holds.
constexpr std::uint32_t HUGE_DATA_SIZE = 3'000'000'000U;

/// A zlib stream of `size` zero bytes, made without holding them.
Bytes zeros_stream(std::uint64_t size) {
  z_stream stream{};
  deflateInit(&stream, Z_BEST_SPEED);
  const Bytes zeros(std::size_t{1} << 20, 0);
  Bytes out(std::size_t{8} << 20);
  std::uint64_t left = size;
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH || stream.avail_out == 0) {
    if (stream.avail_in == 0) {
      const std::size_t piece = left < zeros.size() ? static_cast<std::size_t>(left) : zeros.size();
      stream.next_in = const_cast<Bytef*>(zeros.data());
      stream.avail_in = static_cast<uInt>(piece);
      left -= piece;
      if (left == 0) flush = Z_FINISH;
    }
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    if (deflate(&stream, flush) == Z_STREAM_END) break;
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

/// The block of Lilo's export that its copy cut short ends inside: a
/// photograph, whose block the whole file's other blocks follow.
constexpr std::size_t CUT_BLOCK_INDEX = 4;

/// `file` cut short halfway through the stored data of its block
/// `block_index`, counted from 0.
Bytes cut_inside_block(Bytes file, std::size_t block_index) {
  const ByteView stored = scan_pray_file(file).value().blocks.at(block_index).stored;
  file.resize(static_cast<std::size_t>(stored.data() - file.data()) + stored.size() / 2);
  return file;
}

/// How many bytes of Lilo's export its damaged copy has zeroed, the PRAY
/// magic among them, as a failing disk leaves a file.
constexpr std::size_t ZEROED_SIZE = 64;

/// `file` with its first ZEROED_SIZE bytes zeroed.
Bytes zeroed_start(Bytes file) {
  std::fill_n(file.begin(), ZEROED_SIZE, 0);
  return file;
}

/// A PNG chunk: its data's size, its type, its data, then the CRC-32 of type
/// and data, the numbers big-endian.
Bytes png_chunk(std::string_view type, const Bytes& data) {
  const auto big_endian = [](std::uint32_t value) {
    return Bytes{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  };
  const Bytes typed = concat({bytes_of(type), data});
  return concat({big_endian(static_cast<std::uint32_t>(data.size())), typed,
                 big_endian(static_cast<std::uint32_t>(
                     crc32(0, typed.data(), static_cast<uInt>(typed.size()))))});
}

/// A PNG image of one grey pixel.
Bytes png_image() {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 1 x 1, 8-bit greyscale, deflate, no filter, no interlace.
  const Bytes header = {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0};
  // A row: its filter byte, then its pixel.
  const Bytes row = {0, 0x80};
  Bytes packed(compressBound(static_cast<uLong>(row.size())));
  uLongf packed_size = static_cast<uLongf>(packed.size());
  compress(packed.data(), &packed_size, row.data(), static_cast<uLong>(row.size()));
  packed.resize(packed_size);
  return concat({signature, png_chunk("IHDR", header), png_chunk("IDAT", packed),
                 png_chunk("IEND", {})});
}

/// Writes `bytes` to `path`; returns whether it worked.
bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make-web-inputs FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  Bytes damaged_archive = creature_archive(creature_payload());
  damaged_archive.back() ^= 0xFF;  // the stream's Adler-32 value
  const Bytes huge_stream = zeros_stream(HUGE_DATA_SIZE);
  Bytes cut_payload = creature_payload();
  cut_payload.resize(window_index() + LIFE_FACULTY_WINDOW_SIZE / 2);
  ExportShape old_age = lilo_export();
  old_age.moniker = "041-bold-xz3k1-tt9wp-mm2ka-4rf8e";
  old_age.record_life_stage = 7;
  old_age.integers = {{"Creature Life Stage", 6}, {"Gender", 1}, {"Genus", 3}};
  old_age.strings = {{"Creature Name", "Grumbold"}};
  old_age.photos = {rgb565(20, 30, 12)};
  ExportShape bare = lilo_export();
  bare.moniker = "017-moss-k2p9q-a7c3v-uu1m0-d8s6w";
  bare.integers.clear();
  bare.strings.clear();
  bare.photos.clear();
  ExportShape nameless_old_age = old_age;
  nameless_old_age.moniker = "052-dusk-p4m8r-qq2zt-7yy3b-kk0ve";
  nameless_old_age.strings = {{"Creature Name", ""}};
  ExportShape nameless_alive = lilo_export();
  nameless_alive.moniker = "029-fern-w6c2n-hb8lk-3tt5s-zz9qa";
  nameless_alive.payload =
      creature_payload(CreatureShape{.state = 1, .locus_bits = 0, .life_stage = 4});
  nameless_alive.integers = {{"Creature Life Stage", 4}, {"Gender", 2}, {"Genus", 1}};
  nameless_alive.strings = {{"Creature Name", ""}};
  ExportShape long_named = lilo_export();
  long_named.moniker = "074-reed-v8n3k-pp4xw-2qq7m-hj5ct";
  long_named.record_life_stage = 7;
  long_named.integers = {{"Creature Life Stage", 6}, {"Exported At Real Time", 1'709'474'700},
                         {"Gender", 2}, {"Genus", 1}};
  long_named.strings = {{"Creature Name", "Supercalifragilisticexpialidocious"},
                        {"Exported From World Name", "NornsAndGrendelsForeverAndEver"}};

  const std::pair<std::string, Bytes> inputs[] = {
      {"alive.creature",
       pray_file({creature_block("alive-norn.creature", CreatureShape{.state = 1, .locus_bits = 0})})},
      {"no-creature.pray",
       pray_file({compressed_block("GENE", "norn.genetics", bytes_of("dna3 a genome alone"))})},
      {"not-pray.txt", bytes_of("Dear diary, my norn died.\n")},
      {"not-archive.creature",
       pray_file({compressed_block("CREA", "not-archive.creature", bytes_of("a diary entry"))})},
      {"cut-short.creature",
       pray_file({compressed_block("CREA", "cut-short.creature",
                                   creature_archive(cut_payload))})},
      {"damaged.creature",
       pray_file({compressed_block("CREA", "damaged.creature", damaged_archive)})},
      {"no-life.creature",
       pray_file({compressed_block("CREA", "no-life.creature",
                                   creature_archive(bytes_of("a creature with no record")))})},
      {"after-ff.creature",
       pray_file({compressed_block(
           "CREA", "after-ff.creature",
           creature_archive(concat({Bytes(4096, 0xFF), creature_payload()})))})},
      {"huge.pray", pray_file({raw_block("FILE", "zeros", huge_stream, HUGE_DATA_SIZE, 1)})},
      {lilo_export().moniker + ".creature", exported_creature(lilo_export())},
      {old_age.moniker + ".creature", exported_creature(old_age)},
      {bare.moniker + ".creature", exported_creature(bare)},
      {nameless_old_age.moniker + ".creature", exported_creature(nameless_old_age)},
      {nameless_alive.moniker + ".creature", exported_creature(nameless_alive)},
      {"incomplete.creature", cut_inside_block(exported_creature(lilo_export()), CUT_BLOCK_INDEX)},
      {"zeroed.creature", zeroed_start(exported_creature(lilo_export()))},
      {"Supercalifragilisticexpialidocious_exported_from_my_first_world_backup.creature",
       exported_creature(long_named)},
      {"empty.creature", {}},
      {"photo.png", png_image()},
      // Files a player drops by mistake, each told for what it is.
      {"Norns.zip", concat({bytes_of("PK\x03\x04\x14\x00"), bytes_of("norn.creature")})},
      {"norn.gen", bytes_of("dna3 the genes of a norn")},
      {"norn.exp", concat({Bytes{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, bytes_of("Creature of Creatures 2")})},
      {"toy.agents", pray_file({compressed_block("DSAG", "toy", bytes_of("an agent's scripts"))})},
      {"old-alive.creature",
       pray_file({creature_block("old-alive.creature",
                                 CreatureShape{.state = 1, .locus_bits = 0, .life_stage = OLD_AGE_LIFE_STAGE})})},
  };
  for (const auto& [name, bytes] : inputs) {
    if (!write_file(folder / name, bytes)) {
      std::fprintf(stderr, "make-web-inputs: cannot write %s\n", (folder / name).string().c_str());
      return 1;
    }
  }
  return 0;
}
