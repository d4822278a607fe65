// The PNG writer: files a reader decodes to the pixels written, row for row
// from the top, and nothing for an image that is not one.
#include "engine/platform/png.h"

#include <gtest/gtest.h>

#include "png_reader.h"

namespace engine {
namespace {

TEST(PngWriter, FilesDecodeToThePixelsWritten) {
  struct Case {
    int width, height;
  } cases[] = {{1, 1}, {3, 2}, {1280, 720}, {21845, 1}, {1, 300}};
  for (auto& c : cases) {
    RgbImage img = RgbImage::blank(c.width, c.height);
    for (std::size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 977);
    auto check = testing::check_png(png::encode(img));
    ASSERT_EQ(check.error, "") << c.width << "x" << c.height;
    EXPECT_EQ(check.width, c.width);
    EXPECT_EQ(check.height, c.height);
    EXPECT_EQ(check.rgb, img.rgb) << c.width << "x" << c.height;
  }
}

TEST(PngWriter, ASceneLikePictureIsCompressed) {
  // Flat areas, as a rendered screen has them, deflate well.
  RgbImage img = RgbImage::blank(1280, 720);
  for (std::size_t i = 0; i < img.rgb.size(); i += 3) img.rgb[i + 2] = static_cast<std::uint8_t>(i / 3 / 1280);
  std::vector<std::uint8_t> file = png::encode(img);
  EXPECT_LT(file.size(), img.rgb.size() / 10);
  EXPECT_EQ(testing::check_png(file).rgb, img.rgb);
}

TEST(PngWriter, InvalidImagesGiveNoBytes) {
  EXPECT_TRUE(png::encode(RgbImage{}).empty());
  RgbImage short_pixels = RgbImage::blank(4, 4);
  short_pixels.rgb.pop_back();
  EXPECT_TRUE(png::encode(short_pixels).empty());
}

}  // namespace
}  // namespace engine
