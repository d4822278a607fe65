// The PNG writer: checksums against published values, and files that a
// strict reader accepts byte for byte.
#include "engine/platform/png.h"

#include <gtest/gtest.h>

#include <string_view>

#include "png_reader.h"

namespace engine {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(PngChecksums, MatchPublishedValues) {
  EXPECT_EQ(png::crc32(bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(png::crc32(bytes("")), 0u);
  EXPECT_EQ(png::adler32(bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(png::adler32(bytes("")), 1u);
  // A running value continues where the first part stopped.
  EXPECT_EQ(png::crc32(bytes("6789"), png::crc32(bytes("12345"))), 0xCBF43926u);
  EXPECT_EQ(png::adler32(bytes("pedia"), png::adler32(bytes("Wiki"))), 0x11E60398u);
}

TEST(PngChecksums, AdlerStaysExactOverLongRuns) {
  // 0xFF bytes drive both sums fastest towards overflow.
  std::vector<std::uint8_t> ones(100000, 0xFF);
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : ones) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(png::adler32(ones), (b << 16) | a);
}

TEST(PngWriter, FilesPassAStrictReader) {
  struct Case {
    int width, height;
    int blocks;  // stored deflate blocks of at most 65535 bytes
  } cases[] = {{1, 1, 1}, {3, 2, 1}, {1280, 720, 43}, {21844, 1, 1}, {21845, 1, 2}, {21844, 2, 2}};
  for (auto& c : cases) {
    RgbImage img = RgbImage::blank(c.width, c.height);
    for (std::size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = static_cast<std::uint8_t>(i * 7);
    auto check = testing::check_png(png::encode(img));
    ASSERT_EQ(check.error, "") << c.width << "x" << c.height;
    EXPECT_EQ(check.width, c.width);
    EXPECT_EQ(check.height, c.height);
    EXPECT_EQ(check.stored_blocks, c.blocks) << c.width << "x" << c.height;
    // The pixels come back as written, row after row.
    const std::size_t row = 1 + static_cast<std::size_t>(c.width) * 3;
    for (int y : {0, c.height - 1})
      EXPECT_TRUE(std::equal(img.rgb.begin() + static_cast<long>(y) * c.width * 3,
                             img.rgb.begin() + static_cast<long>(y + 1) * c.width * 3,
                             check.rows.begin() + static_cast<long>(row * static_cast<std::size_t>(y) + 1)));
  }
}

TEST(PngWriter, InvalidImagesGiveNoBytes) {
  EXPECT_TRUE(png::encode(RgbImage{}).empty());
  RgbImage short_pixels = RgbImage::blank(4, 4);
  short_pixels.rgb.pop_back();
  EXPECT_TRUE(png::encode(short_pixels).empty());
}

}  // namespace
}  // namespace engine
