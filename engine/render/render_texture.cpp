/*
 * Composes sprites into an RGB picture on the CPU and keeps the images made at run time under
 * generated names. RenderTexture::read_pixels passes its size, camera and clear colour to
 * compose_sprites, which projects each shown sprite and blends it in pixel by pixel. A sprite's
 * name is looked up in Textures first and among the sprite files after that, so both kinds are
 * drawn alike.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/matrix.h"
#include "engine/render/ui_painter.h"
#include "engine/ui/camera.h"

namespace engine {

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite);
  t.field("color", &SpriteRenderer::color);
  t.field("size", &SpriteRenderer::size);
  // Visibility is computed, not stored, so it goes into the dump and is no field that content can
  // set.
  t.dump([](const SpriteRenderer& r, json& out) { out["shown"] = r.shown(); });
}

void RenderTexture::reflect(TypeBuilder<RenderTexture>& t) {
  t.field("width", &RenderTexture::width);
  t.field("height", &RenderTexture::height);
  t.field("camera", &RenderTexture::camera);
  t.field("clear_color", &RenderTexture::clear_color);
  // Reports each bad side separately, so a wrong width and a wrong height both show up in one
  // pass.
  t.check([](const RenderTexture& r, std::vector<FieldFault>& out) {
    for (auto [name, v] : {std::pair{"width", r.width}, std::pair{"height", r.height}})
      if (v < 1 || v > kMaxSide)
        out.push_back({name, std::to_string(v) + " pixels; a side is 1.." + std::to_string(kMaxSide)});
  });
}

// Composes afresh on each call and keeps no copy. Sizes are clamped here as well, so a width of 0
// still yields a picture one pixel wide.
RgbImage RenderTexture::read_pixels() const {
  const int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
  return render_detail::compose_sprites(world(), camera.get(), w, h, clear_color);
}

// --- run-time textures --------------------------------------------------------------------

std::string Textures::create(RgbImage image) {
  // An image that fails its own validity test is not stored, and the caller gets an empty name.
  if (!image.valid()) {
    log::warning("textures: refused a texture of ", image.width, "x", image.height, " pixels without its pixels");
    return {};
  }
  // The counter moves on with each texture, so a released name is not handed out again and cannot
  // come to mean another picture.
  std::string name = std::string(kPrefix) + std::to_string(next_++);
  images_.emplace(name, std::move(image));
  return name;
}

bool Textures::release(std::string_view name) {
  auto it = images_.find(name);
  if (it == images_.end()) return false;
  images_.erase(it);
  return true;
}

// The result points into the store rather than to a copy, so it must not be used after that name
// is released.
const RgbImage* Textures::find(std::string_view name) const {
  auto it = images_.find(name);
  return it == images_.end() ? nullptr : &it->second;
}

std::size_t Textures::bytes() const {
  std::size_t n = 0;
  // Counts pixel data only, three bytes a pixel: a 64 x 64 image adds 12288.
  for (const auto& [name, img] : images_) n += img.rgb.size();
  return n;
}

// --- composition --------------------------------------------------------------------------

namespace render_detail {

namespace {

// A sprite's picture as RGBA rows from the top; empty: a solid rectangle.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

Picture picture_of(World& world, std::string_view name) {
  Picture p;
  if (name.empty()) return p;
  if (const RgbImage* img = world.service<Textures>().find(name)) {
    p.width = img->width;
    p.height = img->height;
    // Filling with 255 first makes each pixel opaque, since the loop copies only the three colour
    // bytes of every four.
    p.rgba.resize(static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height) * 4, 255);
    for (std::size_t i = 0, n = p.rgba.size() / 4; i < n; ++i)
      std::copy_n(&img->rgb[i * 3], 3, &p.rgba[i * 4]);
    return p;
  }
  SpriteImage s = load_sprite(name);
  // A missing picture is no error: the empty Picture makes the sprite a rectangle in its tint.
  if (s.rgba.empty()) {
    log::warning("sprite ", content::quoted(name), " has no picture; drawn as a solid rectangle");
    return p;
  }
  p.width = s.width;
  p.height = s.height;
  p.rgba = std::move(s.rgba);
  return p;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(mathf::clamp01(v) * 255.0f)); }

}  // namespace

// Sprites are blended in the order the world returns them, later ones on top, with no sorting by
// depth. The clear colour's alpha is not used, because the picture has none.
RgbImage compose_sprites(World& world, const Camera* camera, int width, int height, Color clear) {
  RgbImage out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < out.rgb.size(); i += 3) {
    out.rgb[i] = to_byte(clear.r);
    out.rgb[i + 1] = to_byte(clear.g);
    out.rgb[i + 2] = to_byte(clear.b);
  }
  // Without a usable camera the result is the plain clear colour at full size.
  if (!camera || !camera->is_active_and_enabled()) return out;

  const Matrix4x4 view_projection =
      camera->projection_matrix(static_cast<float>(width) / static_cast<float>(height)) *
      camera->world_to_camera_matrix();
  // Pixels of the picture, origin bottom left.
  auto project = [&](Vector3 p) {
    // Maps -1..1 to the picture's width and height: in a picture 200 wide, x = 0 lands on 100.
    const Vector3 ndc = view_projection.multiply_point(p);
    return Vector2{(ndc.x + 1.0f) * 0.5f * static_cast<float>(width), (ndc.y + 1.0f) * 0.5f * static_cast<float>(height)};
  };
  // Lasts for this call, so sprites sharing a name load their picture once and a missing one is
  // warned about once per picture.
  std::map<std::string, Picture, std::less<>> pictures;
  for (const SpriteRenderer* sr : world.find_objects_of_type<SpriteRenderer>()) {
    if (!sr->shown() || sr->sprite.empty()) continue;
    const Transform& t = sr->transform();
    const Vector3 scale = t.lossy_scale();
    const Vector3 right = t.rotation() * Vector3{sr->size.x * scale.x, 0, 0};
    const Vector3 up = t.rotation() * Vector3{0, sr->size.y * scale.y, 0};
    // The transform marks the sprite's middle; half of each edge back from it is the lower left
    // corner.
    const Vector3 corner = t.position() - right * 0.5f - up * 0.5f;
    // Behind a perspective camera nothing is drawn.
    if (!camera->orthographic && camera->world_to_camera_matrix().multiply_point3x4(t.position()).z <= 0.0f) continue;
    // Only three corners are projected and the fourth follows as a parallelogram. That is exact
    // for an orthographic camera; a perspective one gets no foreshortening within a sprite.
    const Vector2 o = project(corner);
    const Vector2 ex = project(corner + right) - o;
    const Vector2 ey = project(corner + up) - o;
    // The signed area in pixels. A sprite seen edge-on has almost none, and the solution below
    // divides by it.
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (!std::isfinite(det) || std::fabs(det) < 1e-6f) continue;
    const float x_min = std::min({o.x, o.x + ex.x, o.x + ey.x, o.x + ex.x + ey.x});
    const float x_max = std::max({o.x, o.x + ex.x, o.x + ey.x, o.x + ex.x + ey.x});
    const float y_min = std::min({o.y, o.y + ex.y, o.y + ey.y, o.y + ex.y + ey.y});
    const float y_max = std::max({o.y, o.y + ex.y, o.y + ey.y, o.y + ex.y + ey.y});
    // Clamped as floats first: a sprite far outside the view never overflows an int.
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    if (!(x_max > 0.0f && x_min < fw && y_max > 0.0f && y_min < fh)) continue;  // outside, or not a number
    // Rounds outwards to cover each pixel the sprite may touch; the test inside the loop drops
    // those it misses.
    const int x0 = static_cast<int>(std::floor(std::max(x_min, 0.0f)));
    const int x1 = static_cast<int>(std::ceil(std::min(x_max, fw)));
    const int y0 = static_cast<int>(std::floor(std::max(y_min, 0.0f)));
    const int y1 = static_cast<int>(std::ceil(std::min(y_max, fh)));

    auto found = pictures.find(sr->sprite.name);
    if (found == pictures.end()) found = pictures.emplace(sr->sprite.name, picture_of(world, sr->sprite.name)).first;
    const Picture& pic = found->second;
    const Color tint = sr->color;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Samples at the pixel's centre, measured from the sprite's lower left corner.
        const float qx = static_cast<float>(x) + 0.5f - o.x, qy = static_cast<float>(y) + 0.5f - o.y;
        // Solves q = s * ex + u * ey, giving the position across and up the sprite. With ex = (4,
        // 0), ey = (0, 2) and q = (1.5, 0.5), det is 8, s is 0.375 and u is 0.25.
        const float s = (qx * ey.y - qy * ey.x) / det;
        const float u = (ex.x * qy - ex.y * qx) / det;
        // The upper limits are excluded, so sprites that meet edge to edge do not both blend a
        // pixel lying on the seam.
        if (s < 0.0f || s >= 1.0f || u < 0.0f || u >= 1.0f) continue;
        float r = tint.r, g = tint.g, b = tint.b, a = tint.a;
        if (!pic.rgba.empty()) {
          const int px = std::min(pic.width - 1, static_cast<int>(s * static_cast<float>(pic.width)));
          // Picture rows run from the top while u runs upwards: u = 0.25 in 8 rows reads row 6. At
          // u = 0 the product is 8, one past the end, hence the min.
          const int py = std::min(pic.height - 1, static_cast<int>((1.0f - u) * static_cast<float>(pic.height)));
          const std::uint8_t* c = &pic.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(pic.width) +
                                             static_cast<std::size_t>(px)) * 4];
          r *= c[0] / 255.0f;
          g *= c[1] / 255.0f;
          b *= c[2] / 255.0f;
          a *= c[3] / 255.0f;
        }
        a = mathf::clamp01(a);
        if (a <= 0.0f) continue;
        // y counts from the bottom and the output's rows from the top, so y = 0 writes the last
        // row.
        std::uint8_t* d = &out.rgb[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) * 3];
        // Blends over what is already there: white at alpha 0.5 on black gives 128.
        d[0] = to_byte(r * a + d[0] / 255.0f * (1.0f - a));
        d[1] = to_byte(g * a + d[1] / 255.0f * (1.0f - a));
        d[2] = to_byte(b * a + d[2] / 255.0f * (1.0f - a));
      }
  }
  return out;
}

}  // namespace render_detail

}  // namespace engine
