#pragma once
// The UI on screen: the canvases as the layout places them (layout_ui, the
// walk the hit test reads) and the immediate-mode GUI pass's draws, turned
// into textured quads on the CPU (build_ui, testable without GL) and drawn
// in batches, one per texture run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/core/registry.h"
#include "engine/ui/rect.h"

namespace engine {
class World;
struct RenderStats;
}  // namespace engine

namespace engine::render_detail {

/// One quad of the UI: a screen rect (pixels, origin bottom left), the part
/// of its texture it shows (u, v from the texture's top left) and a colour.
struct UiQuad {
  Rect rect;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  Color color;
  int texture = 0;  // 0: the font atlas (glyphs and solid fills); else a sprite's slot
};

/// Sprites: generated ones by name ("circle", "ring", "rounded", "square"), else
/// content/sprites/<name>.png; RGBA, rows from the top.
struct SpriteImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
SpriteImage generated_sprite(std::string_view name);
/// The sprite of that name, or an empty image (logged once per name by the caller).
SpriteImage load_sprite(std::string_view name);

class SpriteSlots {
 public:
  /// The slot of a sprite (1 and up), or 0 when it has no picture (drawn solid).
  int slot(std::string_view name);
  const SpriteImage* image(int slot) const;
  /// Slots added since the last call, for upload.
  std::vector<int> take_new();

 private:
  std::map<std::string, int, std::less<>> by_name_;
  std::vector<SpriteImage> images_;
  std::vector<int> new_;
};

/// What the UI would draw this frame on a screen of `screen` pixels, bottom first.
std::vector<UiQuad> build_ui(World& world, Font& font, SpriteSlots& sprites, Vector2 screen, RenderStats& stats);

/// Draws quads with GL into the framebuffer bound now (its size `screen`).
class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  /// Compiles the shader and makes the atlas texture; the context must be current.
  bool init(std::string& why);
  void paint(World& world, Vector2 screen, RenderStats& stats);
  Font& font() { return font_; }

 private:
  void upload_atlas();
  Font font_;
  SpriteSlots sprites_;
  struct Gl;
  std::unique_ptr<Gl> gl_;
};

}  // namespace engine::render_detail
