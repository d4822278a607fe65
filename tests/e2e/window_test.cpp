// The desktop player under a virtual X server: talonfell opens its window,
// plays a map and captures the screen from the renderer's pixels; image
// statistics on known regions show the animal, the HUD bars and their fill,
// and the labels' glyphs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "run_talonfell.h"
#include "tests/engine/platform/png_reader.h"

namespace {

/// An Xvfb of its own for the test, on the display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    char buf[16] = {};
    std::string number;
    ssize_t n = 0;
    while (pid_ && (n = ::read(fds[0], buf, sizeof buf)) > 0) {
      number.append(buf, static_cast<std::size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

struct Shot {
  e2e::RunResult run;
  engine::testing::PngCheck png;
};

Shot play(const VirtualDisplay& x, const e2e::ScratchDir& dir, std::vector<std::string> args, const std::string& name) {
  args.insert(args.end(), {"--data-dir", dir.path().string(), "--log-file", (dir / (name + ".log")).string()});
  Shot s;
  // A sanitizer build checks the window run for everything but leaks: the
  // system's libraries under a window (D-Bus, the X server's GL driver, which
  // SDL unloads at exit) leave allocations LeakSanitizer cannot place. The
  // offscreen renderer's tests keep the leak check.
  s.run = e2e::run_talonfell(args, {}, true, {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"});
  const std::vector<std::uint8_t> bytes = [&] {
    std::ifstream in(dir / "screenshots" / name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }();
  s.png = engine::testing::check_png(bytes);
  return s;
}

/// Pixels of a region (rows from the top) for which `pick` holds.
template <class F>
int count(const engine::testing::PngCheck& p, int x0, int y0, int x1, int y1, F pick) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* c = &p.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + x) * 3];
      n += pick(c[0], c[1], c[2]) ? 1 : 0;
    }
  return n;
}

bool bar_red(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }

TEST(Window, APlayedMapShowsTheAnimalTheBarsAndTheirFill) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/setup installs it)";
  e2e::ScratchDir dir("window");
  // A scripted timeline drives the window build as it drives a headless one:
  // through the main menu and the species and map selections into a map.
  dir.write("journey.json", R"([{"frame": 3, "click": "/MainMenu/Canvas/Play"},
    {"frame": 7, "click": "/DinoMenu/Canvas/Selection/Next"},
    {"frame": 11, "click": "/DinoMenu/Canvas/Selection/Play"},
    {"frame": 205, "click": "/SceneMenu/Canvas/Play"}])");
  Shot early = play(x, dir,
                    {"--frames", "320", "--frame-time", "0.0166667", "--input", (dir / "journey.json").string(),
                     "--capture", "180:menu.png", "--capture", "320:early.png"},
                    "early.png");
  ASSERT_EQ(early.run.exit_code, 0) << early.run.output;
  EXPECT_NE(early.run.output.find("(window)"), std::string::npos) << early.run.output;
  ASSERT_EQ(early.png.error, "") << early.run.output;
  ASSERT_EQ(early.png.width, 1280);
  ASSERT_EQ(early.png.height, 720);
  // The player's animal stands in the lower middle, in its species' colour
  // over the green ground.
  const int animal = count(early.png, 560, 420, 720, 680, [](int r, int g, int) { return r > g; });
  EXPECT_GT(animal, 3000);
  EXPECT_GT(count(early.png, 0, 400, 1280, 720, [](int r, int g, int b) { return g > r + 20 && g > b; }), 200000)
      << "the grass";
  // Each of the four bars is full: red across its width.
  for (int row : {121, 151, 181, 211})
    EXPECT_GT(count(early.png, 32, row - 4, 288, row + 4, bar_red), 256 * 8 * 9 / 10) << "bar at " << row;
  // The species selection's Chinese texts: glyph pixels where they stand,
  // light on the dark menu, and none missing from the font (no boxes).
  const std::vector<std::uint8_t> menu_bytes = [&] {
    std::ifstream in(dir / "screenshots" / "menu.png", std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }();
  const auto menu = engine::testing::check_png(menu_bytes);
  ASSERT_EQ(menu.error, "");
  EXPECT_GT(count(menu, 840, 240, 1210, 460, [](int r, int g, int b) { return r + g + b < 60; }), 1500)
      << "the species' facts in Chinese";
  EXPECT_EQ(early.run.output.find("has no glyph"), std::string::npos);
  // The labels' glyphs: dark pixels in the light "Attack" button's label.
  EXPECT_GT(count(early.png, 1130, 670, 1210, 690, [](int r, int g, int b) { return r + g + b < 300; }), 40);

  // A long while later (frames of half a second) the needs have drained:
  // the bars' fill is shorter. The map's animals walk, so in so long a while
  // biters would reach the player: it plays the map without them.
  const auto quiet = e2e::content_without_animals(dir, "DinoIsland");
  Shot late = play(x, dir,
                   {"--scene", "DinoIsland", "--content-dir", quiet.string(), "--frames", "200", "--frame-time", "0.5",
                    "--capture", "200:late.png"},
                   "late.png");
  ASSERT_EQ(late.run.exit_code, 0) << late.run.output;
  ASSERT_EQ(late.png.error, "") << late.run.output;
  const int thirst_early = count(early.png, 32, 177, 288, 185, bar_red);
  const int thirst_late = count(late.png, 32, 177, 288, 185, bar_red);
  EXPECT_LT(thirst_late, thirst_early * 3 / 4) << "the thirst bar shows its lower value";
  EXPECT_GT(thirst_late, 0);
}

TEST(Window, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
  e2e::ScratchDir dir("nodisplay");
  auto r = e2e::run_talonfell({"--scene", "Sample", "--frames", "3", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("no window (no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
}

}  // namespace
