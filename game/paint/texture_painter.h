#pragma once
// Painting on a model in texture space. Each frame the pointer is held over
// the model, a stroke sprite (a tinted brush dab, or a decal shown as it is)
// is placed under the brush container at the hit's texture coordinates. The
// canvas camera sees the container, so the canvas render texture, which the
// model's material shows, holds the model's painting. Every 1000 stroke
// attempts the picture is baked: read back into a plain texture that the
// canvas base's material shows from then on, and the sprites are removed,
// which bounds the number of live sprites.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/render/render_texture.h"
#include "engine/ui/camera.h"

namespace talonfell {

/// The brush's mode; each value's name is also its display text.
enum class Painter_BrushMode { Paint = 0, Decal = 1 };
/// "绘画" for Paint, "贴花" for Decal.
std::string_view display_text(Painter_BrushMode mode);

class TexturePainter : public engine::Component {
 public:
  /// The stroke templates, by resource path; each is the template file whose
  /// name is the path with '/' written as '.'
  /// (templates/TexturePainter-Instances.BrushEntity.json).
  static constexpr std::string_view kBrushEntity = "TexturePainter-Instances/BrushEntity";
  static constexpr std::string_view kDecalEntity = "TexturePainter-Instances/DecalEntity";
  static std::string template_for(std::string_view resource_path);

  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> brushCursor;     // scene: the cursor sprite following the pointer
  engine::Ref<engine::GameObject> brushContainer;  // scene: parent of the strokes; its local plane is texture space
  engine::Ref<engine::Camera> sceneCamera;         // scene: the camera showing the model
  engine::Ref<engine::Camera> canvasCam;           // scene: orthographic, draws the container into canvasTexture
  engine::Sprite cursorPaint;                      // the cursor's look per mode
  engine::Sprite cursorDecal;
  engine::Ref<engine::RenderTexture> canvasTexture;  // scene: what the canvas camera draws
  /// scene: the material receiving each bake: the canvas base's sprite,
  /// drawn behind the strokes, whose picture is the material's main texture.
  engine::Ref<engine::SpriteRenderer> baseMaterial;
  Painter_BrushMode mode = Painter_BrushMode::Paint;
  float brushSize = 1.0f;          // scale of new strokes and of the cursor
  engine::Color brushColor;        // the colour of new brush strokes, from the picker each frame
  std::int32_t brushCounter = 0;   // stroke attempts since the last bake
  std::int32_t MAX_BRUSH_COUNT = 1000;  // stroke attempts that start a bake
  bool saving = false;             // a bake is pending or running: no strokes, no cursor

  /// Seconds from the bake request to the bake, and from the bake to the cursor's return.
  static constexpr float kBakeDelay = 0.1f;
  /// How far the hit test's ray reaches, units.
  static constexpr float kReach = 200.0f;

  static void reflect(engine::TypeBuilder<TexturePainter>& t);
  /// Colour, one stroke attempt while the pointer is held, the cursor.
  void update() override;
  /// Releases the last baked texture.
  void on_destroy() override;

  void SetBrushMode(Painter_BrushMode m);
  void SetBrushSize(float size);
  /// The pause after a bake ends.
  void ShowCursor();
  /// The bake ("SaveTexture", called by name after the request's delay).
  void SaveTexture();

  /// The texture-space point under the pointer: the hit's texture
  /// coordinates less the canvas camera's orthographic size; false when the
  /// ray meets no mesh collider with a mesh within reach.
  bool hit_test(engine::Vector3& uv_world) const;

  /// The texture the last bake made (held by the engine's textures); "" before the first.
  const std::string& baked_texture() const { return baked_; }

 private:
  void stroke();
  std::string baked_;
};

}  // namespace talonfell
