// Reading the first image of an S16 file into RGBA pixels, and refusing
// files whose table or sizes do not fit.
#include "page/s16_image.h"

#include <gtest/gtest.h>

#include <array>

#include "export_fixtures.h"
#include "fixtures.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Pixels lie four bytes apart in the order red, green, blue, alpha, so index 1 reads bytes 4 to 7.
// The index is not checked: it must be below a quarter of the size of `pixels`.
Rgba pixel_at(const RgbaImage& image, std::size_t index) {
  return {image.pixels[index * 4], image.pixels[index * 4 + 1], image.pixels[index * 4 + 2],
          image.pixels[index * 4 + 3]};
}

// The expected values repeat a channel's high bits in its low ones, so that the largest value
// becomes 255. In 0x8410 red is 16 of 31 and gives 128 + 4 = 132, while green is 32 of 63 and
// gives 128 + 2 = 130. With five bits each, the top bit counts for nothing: 0x8000 is black. Alpha
// is 255 throughout, also for 0x0000.
TEST(ReadFirstS16Image, SpreadsBothPixelFormatsOverEightBitChannels) {
  const struct {
    std::uint16_t pixel;
    bool rgb565;
    Rgba rgba;
  } cases[] = {
      {0x0000, true, {0, 0, 0, 255}},       {0xFFFF, true, {255, 255, 255, 255}},
      {0xF800, true, {255, 0, 0, 255}},     {0x07E0, true, {0, 255, 0, 255}},
      {0x001F, true, {0, 0, 255, 255}},     {0x0020, true, {0, 4, 0, 255}},
      {0x8410, true, {132, 130, 132, 255}}, {0x7C00, false, {255, 0, 0, 255}},
      {0x03E0, false, {0, 255, 0, 255}},    {0x001F, false, {0, 0, 255, 255}},
      {0x8000, false, {0, 0, 0, 255}},      {0x4210, false, {132, 132, 132, 255}},
  };
  for (const auto& [pixel, rgb565, rgba] : cases) {
    const std::optional<RgbaImage> image = read_first_s16_image(s16_file(1, 1, {pixel}, rgb565));
    ASSERT_TRUE(image.has_value()) << pixel;
    EXPECT_EQ(pixel_at(*image, 0), rgba) << std::hex << pixel << " rgb565 " << rgb565;
  }
}

TEST(ReadFirstS16Image, ReadsAPhotographRowByRowAndOnlyItsFirstImage) {
  const std::vector<std::uint16_t> pixels = photo_pixels(0x001F);
  Bytes data = s16_file(PHOTO_WIDTH, PHOTO_HEIGHT, pixels);
  // 6 bytes of header, 8 of table entry and 119 x 139 pixels of 2 bytes, 33,082. The edits below
  // rely on this layout.
  ASSERT_EQ(data.size(), 33'096U);
  // A second image in the table, whose pixels are the same bytes.
  data[4] = 2;
  // A copy of the one table entry, because inserting a range of a vector into that same vector is
  // undefined.
  const Bytes entry(data.begin() + 6, data.begin() + 14);
  data.insert(data.begin() + 14, entry.begin(), entry.end());
  // The new entry moves the pixels on by 8 bytes, from 14 to 6 + 2 * 8 = 22, so both entries'
  // offsets have to follow.
  write_u32_le(data, 6, 22);
  write_u32_le(data, 14, 22);
  const std::optional<RgbaImage> image = read_first_s16_image(data);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, PHOTO_WIDTH);
  EXPECT_EQ(image->height, PHOTO_HEIGHT);
  ASSERT_EQ(image->pixels.size(), std::size_t{PHOTO_WIDTH} * PHOTO_HEIGHT * 4);
  // The first pixel, the one in row 70 and column 59, and the last: a mistake in the row length
  // shows in the latter two.
  for (const std::size_t i : {std::size_t{0}, std::size_t{PHOTO_WIDTH} * 70 + 59, pixels.size() - 1}) {
    // The expected colour comes from a file of that single pixel, so this test rests on the
    // conversion test above.
    const Rgba expected =
        pixel_at(*read_first_s16_image(s16_file(1, 1, {pixels[i]})), 0);
    EXPECT_EQ(pixel_at(*image, i), expected) << i;
  }
}

TEST(ReadFirstS16Image, RefusesTablesAndPixelsThatDoNotFit) {
  const Bytes photo = s16_file(PHOTO_WIDTH, PHOTO_HEIGHT, photo_pixels(0));
  // A copy of the good photograph with one field of 2 or 4 bytes overwritten, so each such case
  // has a single fault.
  const auto with = [&](std::size_t offset, std::uint32_t value, std::size_t size) {
    Bytes bytes = photo;
    if (size == 2) {
      write_u16_le(bytes, offset, static_cast<std::uint16_t>(value));
    } else {
      write_u32_le(bytes, offset, value);
    }
    return bytes;
  };
  const std::size_t most = MAX_S16_PIXELS;
  // The near misses sit right at the edge. A table of 4,137 entries ends at 6 + 8 * 4,137 =
  // 33,102, past the file's 33,096 bytes, where 4,136 would still fit. An offset of 15 makes the
  // pixels end at 33,097. The 1025 x 1024 file holds all its pixels, so the bound alone can refuse
  // it.
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"no bytes", {}},
      {"a header cut short", Bytes(photo.begin(), photo.begin() + 5)},
      {"no images", with(4, 0, 2)},
      {"a table cut short", Bytes(photo.begin(), photo.begin() + 13)},
      {"an image count whose table runs past the end", with(4, 4137, 2)},
      {"the largest image count", with(4, 0xFFFF, 2)},
      {"no width", with(10, 0, 2)},
      {"no height", with(12, 0, 2)},
      {"the largest width", with(10, 0xFFFF, 2)},
      {"a width past the pixels", with(10, PHOTO_WIDTH + 1, 2)},
      {"pixels cut short by a byte", Bytes(photo.begin(), photo.end() - 1)},
      {"pixels cut short by a pixel", Bytes(photo.begin(), photo.end() - 2)},
      {"an offset one past the pixels", with(6, 15, 4)},
      {"an offset past the end", with(6, 0xFFFFFFFF, 4)},
      {"more pixels than the bound, all there",
       s16_file(1025, 1024, std::vector<std::uint16_t>(most + 1024))},
  };
  for (const auto& [what, data] : cases) {
    EXPECT_FALSE(read_first_s16_image(data).has_value()) << what;
  }
  // 65,535 squared still fits 32 bits, but twice that, the size in bytes, does not: a 32-bit
  // product would wrap.
  Bytes largest = with(10, 0xFFFF, 2);
  write_u16_le(largest, 12, 0xFFFF);
  EXPECT_FALSE(read_first_s16_image(largest).has_value()) << "65535 x 65535";
  // The bound itself is allowed: 1024 x 1024 is exactly MAX_S16_PIXELS.
  EXPECT_TRUE(read_first_s16_image(s16_file(1024, 1024, std::vector<std::uint16_t>(most))))
      << "as many pixels as the bound";
}

}  // namespace
