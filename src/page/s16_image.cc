// Reading the first image of an S16 file.
#include "page/s16_image.h"

namespace {

constexpr std::size_t IMAGE_COUNT_OFFSET = 4;
/// Offsets within an image's entry.
constexpr std::size_t ENTRY_PIXELS_OFFSET = 0;
constexpr std::size_t ENTRY_WIDTH_OFFSET = 4;
constexpr std::size_t ENTRY_HEIGHT_OFFSET = 6;
constexpr std::uint8_t OPAQUE = 0xFF;
constexpr unsigned FIVE_BITS = 0x1F;
constexpr unsigned SIX_BITS = 0x3F;
/// Where each channel starts in a pixel, counted from its lowest bit.
constexpr unsigned RED_SHIFT_565 = 11;
constexpr unsigned RED_SHIFT_555 = 10;
constexpr unsigned GREEN_SHIFT = 5;

/// A 5-bit or 6-bit channel spread over 8 bits, so that the largest value
/// becomes 255.
std::uint8_t from_5_bits(unsigned value) {
  return static_cast<std::uint8_t>((value << 3) | (value >> 2));
}
std::uint8_t from_6_bits(unsigned value) {
  return static_cast<std::uint8_t>((value << 2) | (value >> 4));
}

}  // namespace

std::optional<RgbaImage> read_first_s16_image(ByteView data) {
  if (data.size() < S16_HEADER_SIZE) return std::nullopt;
  const bool rgb565 = (read_u32_le(data, 0) & S16_RGB565_FLAG) != 0;
  const std::uint16_t count = read_u16_le(data, IMAGE_COUNT_OFFSET);
  if (count == 0 || (data.size() - S16_HEADER_SIZE) / S16_IMAGE_ENTRY_SIZE < count) {
    return std::nullopt;
  }
  const std::size_t entry = S16_HEADER_SIZE;
  const std::size_t offset = read_u32_le(data, entry + ENTRY_PIXELS_OFFSET);
  RgbaImage image;
  image.width = read_u16_le(data, entry + ENTRY_WIDTH_OFFSET);
  image.height = read_u16_le(data, entry + ENTRY_HEIGHT_OFFSET);
  // Both are at most 65535, so their product does not overflow.
  const std::size_t pixel_count = std::size_t{image.width} * image.height;
  if (pixel_count == 0 || pixel_count > MAX_S16_PIXELS) return std::nullopt;
  if (offset > data.size() || (data.size() - offset) / S16_BYTES_PER_PIXEL < pixel_count) {
    return std::nullopt;
  }
  image.pixels.resize(pixel_count * 4);
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const unsigned pixel = read_u16_le(data, offset + i * S16_BYTES_PER_PIXEL);
    std::uint8_t* rgba = image.pixels.data() + i * 4;
    if (rgb565) {
      rgba[0] = from_5_bits((pixel >> RED_SHIFT_565) & FIVE_BITS);
      rgba[1] = from_6_bits((pixel >> GREEN_SHIFT) & SIX_BITS);
    } else {
      rgba[0] = from_5_bits((pixel >> RED_SHIFT_555) & FIVE_BITS);
      rgba[1] = from_5_bits((pixel >> GREEN_SHIFT) & FIVE_BITS);
    }
    rgba[2] = from_5_bits(pixel & FIVE_BITS);
    rgba[3] = OPAQUE;
  }
  return image;
}
