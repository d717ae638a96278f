// The S16 image of a PHOT block: 16-bit pixels, RGB565 or RGB555, turned
// into 8-bit RGBA for display.
#ifndef PRAY_RESURRECT_PAGE_S16_IMAGE_H_
#define PRAY_RESURRECT_PAGE_S16_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "parsers/bytes.h"

/// The flag bit of an S16 file's first u32: set for RGB565 pixels, clear
/// for RGB555.
inline constexpr std::uint32_t S16_RGB565_FLAG = 1;
/// The u32 flags and the u16 image count.
inline constexpr std::size_t S16_HEADER_SIZE = 6;
/// Per image: a u32 offset of its pixels, a u16 width and a u16 height.
inline constexpr std::size_t S16_IMAGE_ENTRY_SIZE = 8;
inline constexpr std::size_t S16_BYTES_PER_PIXEL = 2;
/// The most pixels an image may have to be read: a creature's photograph
/// is 119 x 139, and the bound keeps a false size from costing memory.
inline constexpr std::size_t MAX_S16_PIXELS = std::size_t{1024} * 1024;

/// An image as rows of pixels, top row first, four bytes each: red, green,
/// blue and alpha, which is always opaque.
struct RgbaImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  Bytes pixels;
};

/// The first image of an S16 file, whose pixel offset counts from the start
/// of `data`. Nothing when the file holds no image, its image table or
/// pixels do not fit in `data`, the image is empty or has more than
/// MAX_S16_PIXELS pixels. Throws std::bad_alloc where the memory for it
/// cannot be had.
std::optional<RgbaImage> read_first_s16_image(ByteView data);

#endif  // PRAY_RESURRECT_PAGE_S16_IMAGE_H_
