#pragma once
// Reads back the PNG files the engine writes, for the tests: the header is
// checked by hand (signature, IHDR first, 8-bit RGB, no interlace) and the
// pixels are decoded with stb's image reader.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <stb_image.h>

namespace engine::testing {

struct PngCheck {
  std::string error;  // empty when the file is valid
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes a pixel
};

inline std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

inline PngCheck check_png(const std::vector<std::uint8_t>& f) {
  PngCheck out;
  auto fail = [&](std::string e) {
    out.error = std::move(e);
    return out;
  };
  const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return fail("bad signature");
  if (f.size() < 33 || be32(f, 8) != 13 || std::string(f.begin() + 12, f.begin() + 16) != "IHDR")
    return fail("no IHDR first");
  if (f[24] != 8 || f[25] != 2 || f[28] != 0) return fail("not 8-bit RGB without interlace");
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(f.data(), static_cast<int>(f.size()), &w, &h, &channels, 3);
  if (!pixels) return fail(std::string("does not decode: ") + stbi_failure_reason());
  out.width = w;
  out.height = h;
  out.rgb.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  stbi_image_free(pixels);
  if (static_cast<int>(be32(f, 16)) != w || static_cast<int>(be32(f, 20)) != h) return fail("IHDR size disagrees");
  return out;
}

}  // namespace engine::testing
