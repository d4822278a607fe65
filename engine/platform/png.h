#pragma once
// A minimal PNG writer: 8-bit RGB, no filtering, the image data in stored
// (uncompressed) deflate blocks inside a zlib stream. Files are larger than
// a compressing writer's, but the code is short and has no dependency.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Pixels in rows from the top, 3 bytes (r, g, b) per pixel.
struct RgbImage {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<std::uint8_t> rgb;

  /// An opaque black image of the given size.
  static RgbImage blank(int width, int height);
  bool valid() const {
    return width > 0 && height > 0 &&
           rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  }
};

namespace png {

/// CRC-32 (ISO-HDLC, as PNG chunks use it); `crc` continues a running value.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
/// Adler-32 (as zlib streams end with it); `adler` continues a running value.
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

/// The bytes of a zlib stream holding `data` in stored deflate blocks.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> data);

/// The bytes of a PNG file of the image. Empty when the image is not valid.
std::vector<std::uint8_t> encode(const RgbImage& image);

}  // namespace png
}  // namespace engine
