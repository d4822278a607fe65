#pragma once
// The renderer: draws what the scene holds, read from it, into a picture of
// the screen's size, and shows that picture in the window when there is
// one. Nothing in the game calls it. Each frame, in the render phase:
//
//   every enabled camera (by depth) draws its viewport: the ground of each
//   TerrainCollider, the animals (objects with an Animator: a body built
//   from the rig and skinned to its bones, or a stand-in body), every shown
//   MeshRenderer, then the water (the trigger boxes named or tagged
//   "Water") as a translucent surface; lit by the Atmosphere's sun, fogged
//   towards its fog colour; objects outside the camera's view are skipped.
//   Then the UI: the canvases (as UISystem lays them out) and the
//   immediate-mode GUI pass's draws.
//
// With a window (window.h) it draws every frame. Without one (headless) it
// draws only when something needs the picture (a screen capture this frame,
// a render texture), offscreen on EGL, through the same code: a capture is
// the same image with or without a window. Without any GL context (no EGL,
// no driver) it draws nothing: captures come out blank, one line says why.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/png.h"

namespace engine {

class Camera;
class Window;

/// What the last drawn frame cost.
struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;
  int terrains = 0;
  int animals = 0;         // bodies drawn (stand-in and skinned)
  int skinned = 0;         // of them, built from a rig
  int meshes = 0;          // MeshRenderer instances drawn
  int textured = 0;        // of them, drawn with their texture
  int gl_textures = 0;     // textures held on the GPU after the frame
  int texture_uploads = 0; // pictures uploaded since the renderer was made
  int water = 0;           // water surfaces drawn
  int culled = 0;          // objects skipped as outside a camera's view
  int ui_images = 0;
  int ui_quads = 0;
  int glyphs = 0;
  int glyphs_missing = 0;  // characters the font has no glyph for (drawn as its box)
};

using RenderTextureId = std::uint32_t;

class Renderer : public Service {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  std::vector<Phase> phases() const override { return {Phase::render}; }
  int priority() const override { return 0; }  // before ScreenCapture (900) reads the picture
  void run(Phase) override;

  /// Shows every frame in `window` (nullptr: back to headless). The window
  /// must outlive the renderer or be detached first.
  void set_window(Window* window);
  Window* window() const { return window_; }

  /// Whether a GL context is there (making the offscreen one on first ask).
  bool available();
  /// "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6"; "" before a context exists.
  const std::string& device() const { return device_; }

  /// Draws the frame now into the screen picture (World::screen_size). False without a context.
  bool draw();
  /// The screen picture last drawn (RGB, rows from the top); nullopt when none was drawn.
  std::optional<RgbImage> read_screen();

  /// A picture `width` x `height` pixels that cameras draw into. 0 when
  /// there is no context or the size is not 1..8192 a side.
  RenderTextureId create_render_texture(int width, int height);
  /// Draws the scene as `camera` sees it (its whole view, the texture's
  /// aspect; no UI) into the texture. False for an unknown texture or without a context.
  bool render_camera(const Camera& camera, RenderTextureId texture);
  /// The texture's pixels (RGB, rows from the top); nullopt for an unknown one.
  std::optional<RgbImage> read_texture(RenderTextureId texture);
  void release_render_texture(RenderTextureId texture);

  const RenderStats& stats() const { return stats_; }
  /// Frames drawn since the renderer was made.
  std::uint64_t frames_drawn() const { return frames_drawn_; }

  struct Impl;

 private:
  bool ensure_context();
  World& world_;
  Window* window_ = nullptr;
  std::unique_ptr<Impl> impl_;
  std::string device_;
  bool failed_ = false;  // no context could be had (logged once)
  RenderStats stats_;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t drawn_frame_ = 0;  // World frame of the last draw
};

}  // namespace engine
