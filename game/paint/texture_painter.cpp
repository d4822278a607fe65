/*
 * Turns pointer input into sprites laid out in texture space and periodically flattens them into
 * one texture. Each frame update() takes the picker's colour, lets stroke() add at most one
 * sprite, then places or hides the cursor; both use hit_test() for the point. When the attempt
 * count reaches its limit, two delayed calls by name follow, SaveTexture and then ShowCursor, and
 * the saving flag shuts out strokes and cursor until the second has run.
 */
#include "game/paint/texture_painter.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/paint/color_selector.h"

namespace talonfell {

std::string_view display_text(Painter_BrushMode mode) {
  return mode == Painter_BrushMode::Paint ? "绘画" : "贴花";
}

std::string TexturePainter::template_for(std::string_view resource_path) {
  std::string name(resource_path);
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

void TexturePainter::reflect(engine::TypeBuilder<TexturePainter>& t) {
  t.field("brushCursor", &TexturePainter::brushCursor);
  t.field("brushContainer", &TexturePainter::brushContainer);
  t.field("sceneCamera", &TexturePainter::sceneCamera);
  t.field("canvasCam", &TexturePainter::canvasCam);
  t.field("cursorPaint", &TexturePainter::cursorPaint);
  t.field("cursorDecal", &TexturePainter::cursorDecal);
  t.field("canvasTexture", &TexturePainter::canvasTexture);
  t.field("baseMaterial", &TexturePainter::baseMaterial);
  t.field("mode", &TexturePainter::mode, {{"Paint", Painter_BrushMode::Paint}, {"Decal", Painter_BrushMode::Decal}});
  t.field("brushSize", &TexturePainter::brushSize);
  t.field("brushColor", &TexturePainter::brushColor);
  t.field("brushCounter", &TexturePainter::brushCounter);
  t.field("MAX_BRUSH_COUNT", &TexturePainter::MAX_BRUSH_COUNT);
  t.field("saving", &TexturePainter::saving);
  // These two names must match the strings passed to invoke() in stroke() and SaveTexture().
  t.method("ShowCursor", &TexturePainter::ShowCursor);
  t.method("SaveTexture", &TexturePainter::SaveTexture);
}

void TexturePainter::update() {
  brushColor = ColorSelector::GetColor();
  if (world().service<engine::Input>().get_mouse_button(0)) stroke();
  engine::Vector3 uv;
  // stroke() has already run this frame, so a bake it has just requested keeps the cursor hidden
  // here too.
  if (hit_test(uv) && !saving) {
    brushCursor->set_active(true);
    // The cursor is placed in world space, hence the container's position is added; stroke()
    // passes the same point as a local position under the container.
    brushCursor->transform().set_position(uv + brushContainer->transform().position());
  } else {
    brushCursor->set_active(false);
  }
}

void TexturePainter::stroke() {
  if (saving) return;
  engine::Vector3 uv;
  if (hit_test(uv)) {
    const bool paint = mode == Painter_BrushMode::Paint;
    const engine::TemplateRef entity{template_for(paint ? kBrushEntity : kDecalEntity)};
    if (engine::GameObject* s = world().scenes().instantiate(entity, &brushContainer->transform())) {
      if (paint)
        if (auto* sprite = s->get_component<engine::SpriteRenderer>()) sprite->color = brushColor;
      s->transform().set_local_position(uv);
      s->transform().set_local_scale({brushSize, brushSize, brushSize});
    }
  }
  // Every attempt counts, hit or miss.
  if (++brushCounter >= MAX_BRUSH_COUNT) {
    // With a limit of 1000 the 1000th attempt gets here. From then on saving makes stroke() return
    // before it counts, so a round requests one bake.
    brushCursor->set_active(false);
    saving = true;
    invoke("SaveTexture", kBakeDelay);
  }
}

bool TexturePainter::hit_test(engine::Vector3& uv_world) const {
  const engine::Vector2 pointer = world().service<engine::Input>().mouse_position();
  const engine::Ray ray = sceneCamera->screen_point_to_ray(pointer);
  engine::RaycastHit hit;
  if (!world().service<engine::PhysicsWorld>().raycast(ray, kReach, hit)) return false;
  const auto* mesh = dynamic_cast<const engine::MeshCollider*>(hit.collider);
  if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return false;
  const float size = canvasCam->orthographic_size;
  // Moves the origin from the texture's corner towards its middle: with an orthographic size of
  // 0.5, a hit at (0.75, 0.5) gives (0.25, 0, 0).
  uv_world = {hit.texture_coord.x - size, hit.texture_coord.y - size, 0.0f};
  return true;
}

void TexturePainter::SetBrushMode(Painter_BrushMode m) {
  mode = m;
  if (auto* sprite = brushCursor->get_component<engine::SpriteRenderer>())
    sprite->sprite = m == Painter_BrushMode::Paint ? cursorPaint : cursorDecal;
}

// Sprites already placed keep their scale; only the cursor and later strokes take the new size.
void TexturePainter::SetBrushSize(float size) {
  brushSize = size;
  brushCursor->transform().set_local_scale({size, size, size});
}

void TexturePainter::ShowCursor() { saving = false; }

void TexturePainter::SaveTexture() {
  brushCounter = 0;
  engine::Textures& textures = world().service<engine::Textures>();
  const std::string baked = textures.create(canvasTexture->read_pixels());
  if (!baked.empty()) {
    // The material is switched to the new texture before the old one is released, so it is not
    // left showing a freed one.
    baseMaterial->sprite = engine::Sprite{baked};
    // The texture it replaces is ours from the last bake: freed, so memory stays flat.
    if (!baked_.empty()) textures.release(baked_);
    baked_ = baked;
  }
  // The pixels were read above while the strokes still existed. The list is a local copy, so
  // destroying the children does not disturb the loop.
  const std::vector<engine::Transform*> strokes = brushContainer->transform().children();
  for (engine::Transform* child : strokes) world().destroy(child->game_object());
  invoke("ShowCursor", kBakeDelay);
}

void TexturePainter::on_destroy() {
  if (!baked_.empty()) world().service<engine::Textures>().release(baked_);
  baked_.clear();
}

}  // namespace talonfell
