/*
 * Makes blank RGB pictures and encodes valid ones as PNG bytes in memory, returning an empty
 * vector on failure.
 */
#include "engine/platform/png.h"

#include <limits>

#include <stb_image_write.h>

namespace engine {

RgbImage RgbImage::blank(int width, int height) {
  RgbImage img;
  img.width = width;
  img.height = height;
  // A zero or negative size leaves the pixels empty, so valid() is false and encode() returns
  // nothing.
  if (width > 0 && height > 0)
    img.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  return img;
}

namespace png {

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> encode(const RgbImage& image) {
  if (!image.valid()) return {};
  // The writer takes the row stride as an int.
  if (image.width > std::numeric_limits<int>::max() / 3) return {};
  std::vector<std::uint8_t> out;
  // The check above keeps this product within int: the widest row allowed, 715827882 pixels, gives
  // 2147483646.
  if (!stbi_write_png_to_func(&append, &out, image.width, image.height, 3, image.rgb.data(), image.width * 3))
    return {};
  return out;
}

}  // namespace png
}  // namespace engine
