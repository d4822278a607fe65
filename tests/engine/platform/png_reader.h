#pragma once
// A strict reader for the PNG files the engine writes (8-bit RGB, stored
// deflate blocks), used by the tests to check every byte independently of
// the writer: signature, chunk CRCs, IHDR, zlib header, block lengths and
// the Adler-32 of the pixel rows.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/png.h"

namespace engine::testing {

struct PngCheck {
  std::string error;  // empty when the file is valid
  int width = 0, height = 0;
  int stored_blocks = 0;
  std::vector<std::uint8_t> rows;  // filter byte + pixels, per row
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
  std::size_t at = 8;
  std::vector<std::uint8_t> idat;
  bool ihdr = false, iend = false;
  while (at < f.size()) {
    if (at + 12 > f.size()) return fail("truncated chunk");
    std::uint32_t len = be32(f, at);
    if (at + 12 + len > f.size()) return fail("chunk runs past the end");
    std::string type(f.begin() + static_cast<long>(at + 4), f.begin() + static_cast<long>(at + 8));
    std::span<const std::uint8_t> typed(f.data() + at + 4, 4 + len);
    if (png::crc32(typed) != be32(f, at + 8 + len)) return fail("bad CRC in " + type);
    const std::uint8_t* data = f.data() + at + 8;
    if (type == "IHDR") {
      if (len != 13 || ihdr) return fail("bad IHDR");
      ihdr = true;
      out.width = static_cast<int>(be32(f, at + 8));
      out.height = static_cast<int>(be32(f, at + 12));
      if (data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return fail("not 8-bit RGB, deflate, no interlace");
    } else if (type == "IDAT") {
      if (!ihdr) return fail("IDAT before IHDR");
      idat.insert(idat.end(), data, data + len);
    } else if (type == "IEND") {
      iend = true;
      if (at + 12 + len != f.size()) return fail("bytes after IEND");
    }
    at += 12 + len;
  }
  if (!ihdr || !iend) return fail("missing IHDR or IEND");
  // zlib
  if (idat.size() < 6) return fail("short zlib stream");
  if ((idat[0] & 0x0F) != 8 || ((idat[0] << 8) | idat[1]) % 31 != 0 || (idat[1] & 0x20))
    return fail("bad zlib header");
  std::size_t p = 2;
  bool final_block = false;
  while (!final_block) {
    if (p + 5 > idat.size()) return fail("truncated block");
    if ((idat[p] & 0x06) != 0) return fail("not a stored block");
    final_block = idat[p] & 1;
    std::uint16_t len = static_cast<std::uint16_t>(idat[p + 1] | idat[p + 2] << 8);
    std::uint16_t nlen = static_cast<std::uint16_t>(idat[p + 3] | idat[p + 4] << 8);
    if (static_cast<std::uint16_t>(~len) != nlen) return fail("LEN and NLEN disagree");
    p += 5;
    if (p + len > idat.size()) return fail("block runs past the stream");
    out.rows.insert(out.rows.end(), idat.begin() + static_cast<long>(p), idat.begin() + static_cast<long>(p + len));
    p += len;
    ++out.stored_blocks;
  }
  if (p + 4 != idat.size()) return fail("stream does not end with Adler-32");
  if (png::adler32(out.rows) != be32(idat, p)) return fail("bad Adler-32");
  const std::size_t row = 1 + static_cast<std::size_t>(out.width) * 3;
  if (out.rows.size() != row * static_cast<std::size_t>(out.height)) return fail("pixel data of the wrong size");
  for (std::size_t y = 0; y < static_cast<std::size_t>(out.height); ++y)
    if (out.rows[y * row] != 0) return fail("unexpected filter byte");
  return out;
}

}  // namespace engine::testing
