#pragma once
// PNG files of RGB pictures, written by stb's image writer (libstb): 8-bit
// RGB, every row filtered and the data deflated, so a 1280 x 720 capture of a
// scene is a few hundred kilobytes instead of the 2.7 MB of raw pixels.
#include <cstdint>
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

/// The bytes of a PNG file of the image. Empty when the image is not valid
/// (or the writer fails, which it does only when out of memory).
std::vector<std::uint8_t> encode(const RgbImage& image);

}  // namespace png
}  // namespace engine
