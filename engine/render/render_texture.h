#pragma once
// Pictures made while the game runs, on the CPU, the same with or without a
// window:
//
//   SpriteRenderer  a flat sprite in its object's local x-y plane (a brush
//                   stroke, a decal, a colour swatch): `size` units at scale
//                   1, centred on the object, tinted by `color`.
//   RenderTexture   a picture of width x height pixels that its `camera`
//                   draws into: the clear colour, then every shown sprite in
//                   the camera's view, in creation order (later ones on top),
//                   alpha-blended. It is drawn when read (read_pixels), so a
//                   headless run pays nothing until someone looks.
//   Textures        the service keeping textures made at run time (a render
//                   texture read back, say) under names of their own
//                   ("runtime:1", "runtime:2", ...). A MeshRenderer or a
//                   SpriteRenderer shows one by that name; release() frees it.
//
// A sprite's picture is a texture of the Textures service when its name is
// one, else the sprites the UI uses (generated "circle", "ring", "rounded",
// "square", or content/sprites/<name>.png); a name with no picture draws a
// solid rectangle of the tint (logged), and no name draws nothing. The window's
// renderer draws a MeshRenderer's texture (a run-time texture, or the render
// texture on the object of that path) on screen; it does not draw sprites in
// the 3D view yet: they exist for render textures.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/platform/png.h"
#include "engine/ui/widgets.h"

namespace engine {

class Camera;

class SpriteRenderer : public Component {
 public:
  Sprite sprite;          // content: "sprite": a texture or sprite name; empty: nothing drawn
  Color color;            // tint, 0..1 per channel, alpha included
  Vector2 size{1, 1};     // units at scale 1, along the object's local x and y

  static void reflect(TypeBuilder<SpriteRenderer>& t);
  /// Whether it is drawn: enabled and its object active in the hierarchy.
  bool shown() const { return enabled() && game_object().active_in_hierarchy(); }
};

class RenderTexture : public Component {
 public:
  int width = 256;   // pixels, 1..4096
  int height = 256;  // pixels, 1..4096
  Ref<Camera> camera;            // what draws into it; none: the clear colour only
  Color clear_color{0, 0, 0, 1};

  static constexpr int kMaxSide = 4096;
  static void reflect(TypeBuilder<RenderTexture>& t);

  /// Draws the picture now and returns it (RGB, rows from the top; row 0 is
  /// the top of the camera's view, texture v = 1). Sizes outside 1..kMaxSide
  /// are clamped.
  RgbImage read_pixels() const;
};

class Textures : public Service {
 public:
  explicit Textures(World&) {}
  std::vector<Phase> phases() const override { return {}; }
  void run(Phase) override {}

  static constexpr std::string_view kPrefix = "runtime:";

  /// Keeps `image` and returns its new name (never reused within a run).
  /// An image that is not valid is refused: "" (logged).
  std::string create(RgbImage image);
  /// Frees the texture; an unknown name is ignored. Returns whether one went.
  bool release(std::string_view name);
  /// The texture's pixels; nullptr for a name it does not hold.
  const RgbImage* find(std::string_view name) const;
  /// Textures held now, and their pixel bytes.
  std::size_t count() const { return images_.size(); }
  std::size_t bytes() const;

 private:
  std::map<std::string, RgbImage, std::less<>> images_;
  std::uint64_t next_ = 1;
};

namespace render_detail {

/// Draws every shown SpriteRenderer as an orthographic or perspective camera
/// sees it into a picture of width x height pixels (rows from the top).
RgbImage compose_sprites(World& world, const Camera* camera, int width, int height, Color clear);

}  // namespace render_detail

}  // namespace engine
