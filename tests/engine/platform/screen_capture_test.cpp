// Screen capture: safe file names, never overwriting, written at the end of
// the frame as valid PNG files of the screen size.
#include "engine/platform/screen_capture.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "platform_fixture.h"
#include "png_reader.h"

namespace engine {
namespace {

// Drives the capture service of a World through its two stages: capture() settles a file name and
// queues the request, and run_frame() later writes the queued pictures. Tests therefore check the
// returned result and the pending count first, then run a frame and decode the files with
// check_png. The fixture's world keeps the queue, the folder and the pixel source between calls,
// while the temporary data folder keeps each test's files apart.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::string s = testing::PlatformTest::read(p);
  return {s.begin(), s.end()};
}

class Capture : public testing::PlatformTest {
 protected:
  // Asks the world each time, and relies on getting the same service back: a pixel source or
  // folder set through one call must still hold for the next.
  ScreenCapture& capture() { return world.service<ScreenCapture>(); }
  // The folder used when the settings name none.
  std::filesystem::path shots() const { return data_dir_ / "screenshots"; }
  World world;
};

// Leading dots go, inner dots stay, and each other unsuitable character becomes one '-'. So
// "../../etc/passwd" loses its first two dots, its slashes turn into dashes, and ".png" is added,
// giving "-..-etc-passwd.png". An ending of ".PNG" is written in lower case. ".png" loses its dot,
// leaving the plain name "png", which then gets the extension; ".." leaves nothing and gives an
// empty name.
TEST(CaptureNames, AreReducedToSafeCharacters) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Talonfell3/14/20241.png", "Talonfell3-14-20241.png"},
      {"Talonfell14.03.20242.png", "Talonfell14.03.20242.png"},
      {"../../etc/passwd", "-..-etc-passwd.png"},
      {"/abs/olute.png", "-abs-olute.png"},
      {"a\\b:c*d?e.PNG", "a-b-c-d-e.png"},
      {"shot 2024年3月4日.png", "shot-2024-3-4-.png"},  // one '-' per character, not per byte
      {"...hidden.png", "hidden.png"},
      {"noext", "noext.png"},
      {"", ""},
      {"..", ""},
      {".png", "png.png"},
  };
  for (auto& c : cases) EXPECT_EQ(ScreenCapture::file_name_for(c.name), c.file) << c.name;
}

TEST_F(Capture, IsWrittenAtTheEndOfTheFrameAsAPngOfTheScreenSize) {
  // No pixel source is set in this test, yet the file must still be a valid picture of this size.
  world.screen_size = {64, 36};
  CaptureResult r = capture().capture("Talonfell3/14/20241.png");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file, shots() / "Talonfell3-14-20241.png");
  EXPECT_FALSE(std::filesystem::exists(r.file)) << "nothing is written before the frame ends";
  ScopedLogCapture log;
  world.run_frame(1.0f / 60.0f);
  ASSERT_TRUE(std::filesystem::exists(r.file));
  EXPECT_EQ(capture().pending(), 0u);
  EXPECT_EQ(log.count("screenshot written: " + r.file.string()), 1);
  auto check = testing::check_png(read_bytes(r.file));
  ASSERT_EQ(check.error, "");
  EXPECT_EQ(check.width, 64);
  EXPECT_EQ(check.height, 36);
  // No folders were made from the name's slashes.
  std::vector<std::filesystem::path> entries;
  for (auto& e : std::filesystem::directory_iterator(shots())) entries.push_back(e.path());
  EXPECT_EQ(entries, std::vector<std::filesystem::path>{r.file});
}

TEST_F(Capture, NeverOverwritesAFile) {
  std::filesystem::create_directories(shots());
  write(shots() / "shot.png", "keep me");
  write(shots() / "shot-2.png", "keep me too");
  // shot.png and shot-2.png are on disk, so the first request gets shot-3. That file does not
  // exist yet, so the second request must also look at waiting names to arrive at shot-4.
  CaptureResult first = capture().capture("shot.png");
  CaptureResult second = capture().capture("shot.png");  // same frame: a name of its own
  EXPECT_EQ(first.file, shots() / "shot-3.png");
  EXPECT_EQ(second.file, shots() / "shot-4.png");
  // A file that appears between the request and the end of the frame is kept too.
  write(shots() / "shot-3.png", "arrived meanwhile");
  ScopedLogCapture log;
  // shot-3 is now taken by the new file and shot-4 belongs to the other request, so the displaced
  // capture moves on to shot-5. The path returned by capture() is thus not final if a file appears
  // before the frame ends.
  world.run_frame(1.0f / 60.0f);
  EXPECT_EQ(read(shots() / "shot.png"), "keep me");
  EXPECT_EQ(read(shots() / "shot-2.png"), "keep me too");
  EXPECT_EQ(read(shots() / "shot-3.png"), "arrived meanwhile");
  EXPECT_EQ(log.count_containing("appeared meanwhile"), 1);
  EXPECT_EQ(testing::check_png(read_bytes(shots() / "shot-4.png")).error, "");
  EXPECT_EQ(testing::check_png(read_bytes(shots() / "shot-5.png")).error, "");
}

TEST_F(Capture, UnusableNamesAreRefused) {
  // Without its leading dots this name is a single slash, which leaves nothing to name a file by.
  // The refusal comes at the request, and nothing is queued.
  CaptureResult r = capture().capture("../");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no usable file name"), std::string::npos);
  EXPECT_EQ(capture().pending(), 0u);
}

// A name is free only when neither a file nor a waiting capture has it.
TEST_F(Capture, NameFreeSeesFilesAndWaitingCaptures) {
  // The name is compared in its reduced form with the extension added, so this one collides with
  // Talonfell3-14-20241.png below. capture() would not refuse a taken name but add a number to it,
  // so a caller that cares has to ask here first.
  EXPECT_TRUE(capture().name_free("Talonfell3/14/20241"));
  std::filesystem::create_directories(shots());
  write(shots() / "Talonfell3-14-20241.png", "an earlier visit");
  EXPECT_FALSE(capture().name_free("Talonfell3/14/20241"));
  EXPECT_TRUE(capture().name_free("Talonfell3/14/20242"));
  ASSERT_TRUE(capture().capture("Talonfell3/14/20242").ok);
  EXPECT_FALSE(capture().name_free("Talonfell3/14/20242")) << "waiting for the end of the frame";
  // A name that can never become a file counts as not free, although nothing holds it.
  EXPECT_FALSE(capture().name_free("../"));
}

TEST_F(Capture, AFolderPathTakenByAFileIsRefusedAtTheRequest) {
  write(data_dir_ / "not-a-folder", "a file");
  capture().set_folder(data_dir_ / "not-a-folder");
  CaptureResult r = capture().capture("shot.png");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("is not a folder"), std::string::npos) << r.error;
  EXPECT_EQ(capture().pending(), 0u);
}

TEST_F(Capture, TakesTheRenderersPixelsWhenItHasThem) {
  world.screen_size = {4, 2};
  // The source is called with the screen's width and height and returns an optional image.
  capture().set_pixel_source([](int w, int h) {
    RgbImage img = RgbImage::blank(w, h);
    img.rgb[0] = 255;  // the top-left pixel red
    return std::optional<RgbImage>(img);
  });
  CaptureResult red = capture().capture("red.png");
  world.run_frame(1.0f / 60.0f);
  auto check = testing::check_png(read_bytes(red.file));
  ASSERT_EQ(check.error, "");
  EXPECT_EQ(check.rgb[0], 255);
  EXPECT_EQ(check.rgb[1], 0);
  // With three bytes a pixel, index 3 is the red byte of the second pixel.
  EXPECT_EQ(check.rgb[3], 0) << "only the top-left pixel is red";
  // A picture of the wrong size is replaced by a blank one of the screen size.
  capture().set_pixel_source([](int, int) { return std::optional<RgbImage>(RgbImage::blank(3, 3)); });
  CaptureResult blank = capture().capture("blank.png");
  ScopedLogCapture log;
  world.run_frame(1.0f / 60.0f);
  check = testing::check_png(read_bytes(blank.file));
  ASSERT_EQ(check.error, "");
  // A width of 4 shows that the 3x3 picture was dropped rather than written as it was.
  EXPECT_EQ(check.width, 4);
  EXPECT_EQ(check.rgb[0], 0);
  EXPECT_EQ(log.count_containing("writing a blank one"), 1);
}

TEST_F(Capture, FolderComesFromTheSettingsInsideTheDataFolder) {
  struct Case {
    const char* settings;
    const char* folder;
  } cases[] = {
      {R"({"device": {"screenshots_folder": "pictures/shots"}})", "pictures/shots"},
      {R"({"device": {"screenshots_folder": "../outside"}})", "screenshots"},
      {R"({"device": {"screenshots_folder": "/tmp"}})", "screenshots"},
      {R"({"device": {}})", "screenshots"},
  };
  // A nested relative path is accepted, while one that climbs out with "..", an absolute one and a
  // missing one all fall back to "screenshots". The settings are written before each World is
  // built, so its service finds them in place.
  for (auto& c : cases) {
    write_content("settings.json", c.settings);
    World w;
    EXPECT_EQ(w.service<ScreenCapture>().folder(), data_dir_ / c.folder) << c.settings;
  }
}

}  // namespace
}  // namespace engine
