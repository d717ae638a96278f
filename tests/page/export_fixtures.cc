// Builders of exported creatures, their tag blocks and photographs.
#include "export_fixtures.h"

#include "fixtures.h"
#include "main/resurrection.h"
#include "page/creature_summary.h"

namespace {

// Writes a string as its length in 32 bits, little-endian, then its bytes with no terminator;
// names and string values share this form.
void append_text(Bytes& out, const std::string& text) {
  append_u32_le(out, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// Each list starts with its own count, written even when it is zero, so a block without integers
// opens with four zero bytes and the strings' count follows directly.
Bytes tag_block(const IntegerTags& integers, const StringTags& strings) {
  Bytes out;
  append_u32_le(out, static_cast<std::uint32_t>(integers.size()));
  for (const auto& [name, value] : integers) {
    append_text(out, name);
    append_u32_le(out, value);
  }
  append_u32_le(out, static_cast<std::uint32_t>(strings.size()));
  for (const auto& [name, value] : strings) {
    append_text(out, name);
    append_text(out, value);
  }
  return out;
}

Bytes s16_file(std::uint16_t width, std::uint16_t height, const std::vector<std::uint16_t>& pixels,
               bool rgb565_flag) {
  Bytes out;
  append_u32_le(out, rgb565_flag ? S16_RGB565_FLAG : 0);
  out.push_back(1);  // one image
  out.push_back(0);
  // The offset at which the pixels start: right after the file header and the single image entry,
  // since nothing else comes between.
  append_u32_le(out, static_cast<std::uint32_t>(S16_HEADER_SIZE + S16_IMAGE_ENTRY_SIZE));
  out.push_back(static_cast<std::uint8_t>(width));
  out.push_back(static_cast<std::uint8_t>(width >> 8));
  out.push_back(static_cast<std::uint8_t>(height));
  out.push_back(static_cast<std::uint8_t>(height >> 8));
  // Pixels are 16 bits each, low byte first. The count is not checked against width times height,
  // so the caller must pass a matching number.
  for (const std::uint16_t pixel : pixels) {
    out.push_back(static_cast<std::uint8_t>(pixel));
    out.push_back(static_cast<std::uint8_t>(pixel >> 8));
  }
  return out;
}

std::vector<std::uint16_t> photo_pixels(std::uint16_t background) {
  constexpr int CENTRE_X = PHOTO_WIDTH / 2;
  constexpr int CENTRE_Y = PHOTO_HEIGHT / 2;
  std::vector<std::uint16_t> pixels;
  for (int y = 0; y < PHOTO_HEIGHT; ++y) {
    for (int x = 0; x < PHOTO_WIDTH; ++x) {
      const int dx = x - CENTRE_X;
      const int dy = y - CENTRE_Y;
      // Two discs of radius a little over 6, centred 16 pixels to either side of the middle and 12
      // above it, as y grows downwards.
      const bool eye = (dx + 16) * (dx + 16) + (dy + 12) * (dy + 12) < 40 ||
                       (dx - 16) * (dx - 16) + (dy + 12) * (dy + 12) < 40;
      const bool mouth = dy > 14 && dy < 20 && dx > -18 && dx < 18;
      // An ellipse, 4dx² + 3dy² < 6075: it reaches 38 pixels sideways and 44 up or down from the
      // centre, so a border of background is left on every side. Eyes and mouth are drawn only
      // inside it.
      const bool head = dx * dx * 4 + dy * dy * 3 < 45 * 45 * 3;
      std::uint16_t pixel = background;
      if (head) pixel = (eye || mouth) ? rgb565(4, 8, 4) : rgb565(30, 48, 10);
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

ExportShape lilo_export() {
  ExportShape shape;
  shape.integers = {
      {"Creature Age In Ticks", 412'345},
      {std::string(LIFE_STAGE_TAG), 4},
      {std::string(EXPORTED_AT_TAG), 1'709'474'700},  // 2024-03-03 14:05:00 UTC
      {"Exported At World Time", 2'834'112},
      {std::string(GENDER_TAG), 2},
      {std::string(GENUS_TAG), 1},
      {"Pregnancy Status", 0},
      {"Variant", 0},
  };
  shape.strings = {
      {std::string(CREATURE_NAME_TAG), "Lilo"},
      // "Zoë’s Albia", in code page 1252.
      {std::string(WORLD_NAME_TAG), "Zo\xEB\x92s Albia"},
      {"Exported From World UID", "zoes-albia-4x7p2-cq9ab-0kz3m-5tw1d"},
      {"Head Gallery", "A"},
  };
  // The two backgrounds must differ, because the tests tell the last photograph from the first by
  // its pixels.
  shape.photos = {rgb565(6, 20, 28), rgb565(10, 40, 24)};
  return shape;
}

Bytes exported_creature(const ExportShape& shape) {
  const std::string& moniker = shape.moniker;
  Bytes payload = shape.payload;
  // A payload given by the caller is stored as it is, and record_life_stage is then ignored. Only
  // the small default payload has the stage written into its record, at the window's position plus
  // the field's offset.
  if (payload.empty()) {
    payload = creature_payload();
    write_u32_le(payload, window_index() + LIFE_STAGE_OFFSET,
                 static_cast<std::uint32_t>(shape.record_life_stage));
  }
  Bytes genome = bytes_of("dna3");
  const Bytes genes = random_bytes(2000);
  genome.insert(genome.end(), genes.begin(), genes.end());

  std::vector<Bytes> blocks = {
      compressed_block("GLST", moniker + ".creature",
                       creature_archive(bytes_of("hatched in Zoe's Albia, grew up, died"))),
      compressed_block("CREA", moniker + ".creature", creature_archive(payload)),
      compressed_block("GENE", moniker + ".genetics", genome),
  };
  // The order of the backgrounds becomes the order of the blocks, and the names count from 1, so
  // the last background is the photograph the card shows.
  for (std::size_t i = 0; i < shape.photos.size(); ++i) {
    blocks.push_back(compressed_block(
        "PHOT", moniker + "-" + std::to_string(i + 1) + ".photo",
        s16_file(PHOTO_WIDTH, PHOTO_HEIGHT, photo_pixels(shape.photos[i]))));
  }
  // One tag in either list is enough for the block. It is added last, and tests that damage or
  // replace the information block through back() rely on that place.
  if (!shape.integers.empty() || !shape.strings.empty()) {
    blocks.push_back(
        compressed_block("EXPC", moniker + ".creature", tag_block(shape.integers, shape.strings)));
  }
  return pray_file(blocks);
}
