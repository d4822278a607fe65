/*
 * Builds the frame's UI as a flat list of coloured, textured quads and draws it with OpenGL over
 * the picture. paint calls build_ui, which walks the laid-out elements and then the immediate-mode
 * draws, asking SpriteSlots for pictures and the Font for glyphs as it goes. New sprites and
 * changed atlas rows are uploaded next, and then the quads are drawn in list order, so later ones
 * cover earlier ones. Texture 0 means the font atlas, which serves both glyphs and solid fills;
 * higher numbers are sprite slots. init has to succeed before paint draws anything.
 */
#include "engine/render/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <stb_image.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl_util.h"
#include "engine/render/renderer.h"
#include "engine/core/content.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine::render_detail {

// --- sprites -------------------------------------------------------------------------------

SpriteImage generated_sprite(std::string_view name) {
  // Pixels start white and opaque and only their alpha is changed, so the quad's tint sets the
  // colour. An unknown name gives an empty image, which load_sprite takes as the sign to look for
  // a file.
  SpriteImage img;
  const bool circle = name == "circle", ring = name == "ring", rounded = name == "rounded", square = name == "square";
  if (!circle && !ring && !rounded && !square) return img;
  img.width = img.height = 64;
  img.rgba.assign(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float px = static_cast<float>(x) + 0.5f - 32.0f, py = static_cast<float>(y) + 0.5f - 32.0f;
      float coverage = 1.0f;
      if (square) {
        // Full coverage: a plain tile.
      } else if (circle || ring) {
        const float d = std::sqrt(px * px + py * py);
        // d is in pixels from the centre: alpha is 1 up to 30.5 and 0 from 31.5, a soft edge one
        // pixel wide. The ring also fades inwards, from 1 at 25 to 0 at 24.
        coverage = mathf::clamp01(31.5f - d);
        if (ring) coverage = std::min(coverage, mathf::clamp01(d - 24.0f));
      } else {
        // Rounded corners of radius 12.
        const float qx = std::max(std::fabs(px) - 20.0f, 0.0f), qy = std::max(std::fabs(py) - 20.0f, 0.0f);
        // Only the distance beyond the inner 40 x 40 square counts. At px = py = 31.5 it is about
        // 16.3, so alpha is 0; at px = 31.5, py = 0.5 it is 11.5, so alpha is 0.5.
        coverage = mathf::clamp01(12.0f - std::sqrt(qx * qx + qy * qy));
      }
      img.rgba[static_cast<std::size_t>(y * 64 + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  return img;
}

// A generated shape wins over a file of the same name. A rejected name, an unreadable file and a
// picture over 1024 pixels on a side give the empty image.
SpriteImage load_sprite(std::string_view name) {
  SpriteImage img = generated_sprite(name);
  if (!img.rgba.empty() || !content::valid_asset_name(name)) return img;
  const std::string file = (content::dir() / "sprites" / (std::string(name) + ".png")).string();
  int w = 0, h = 0, n = 0;
  if (stbi_uc* px = stbi_load(file.c_str(), &w, &h, &n, 4)) {
    // Small pictures only: a sprite is an icon, not a backdrop.
    if (w <= 1024 && h <= 1024) {
      img.width = w;
      img.height = h;
      img.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    }
    stbi_image_free(px);
  }
  return img;
}

// Slots count from 1, so the first picture is slot 1 and sits at images_[0]; 0 stands for "no
// picture". A failed name is remembered as 0 too, so the disk is tried and the warning logged once
// per name, not once per frame.
int SpriteSlots::slot(std::string_view name) {
  if (name.empty()) return 0;
  if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
  SpriteImage img = load_sprite(name);
  int s = 0;
  if (!img.rgba.empty()) {
    images_.push_back(std::move(img));
    s = static_cast<int>(images_.size());
    new_.push_back(s);
  } else {
    log::warning("sprite ", content::quoted(name),
                 " has no picture (none generated, no content/sprites file); drawn as a solid image");
  }
  by_name_.emplace(std::string(name), s);
  return s;
}

const SpriteImage* SpriteSlots::image(int slot) const {
  return slot >= 1 && slot <= static_cast<int>(images_.size()) ? &images_[static_cast<std::size_t>(slot - 1)] : nullptr;
}

// Hands over the slots added since the last call and empties the list, so paint uploads a picture
// once.
std::vector<int> SpriteSlots::take_new() { return std::exchange(new_, {}); }

// --- building the quads ----------------------------------------------------------------------

namespace {

Color times(Color c, Color k) { return {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a}; }

// Collects quads in drawing order, in screen pixels with y running up. It holds references, so the
// font, sprites and stats must outlive it.
struct Builder {
  Font& font;
  SpriteSlots& sprites;
  RenderStats& stats;
  std::vector<UiQuad> out;

  // Both corners get the same texture point, so the whole quad samples white. Using the atlas for
  // this lets solids and glyphs next to each other in the list share one draw call.
  void solid(Rect r, Color c) {
    if (c.a <= 0 || r.width == 0 || r.height == 0) return;
    constexpr float s = 1.0f / Font::kAtlasSize;
    // The middle of the atlas's white block, so filtering never reaches past it.
    const float u = (Font::kWhiteX + 1.0f) * s, v = (Font::kWhiteY + 1.0f) * s;
    out.push_back({r, u, v, u, v, c, 0});
  }
  void sprite(Rect r, int slot, Color c, float fill) {
    if (c.a <= 0) return;
    if (!slot) return solid({r.x_min(), r.y_min(), std::fabs(r.width) * fill, std::fabs(r.height)}, c);
    // The texture is cut along with the rect, so a partly filled image is cropped, not squeezed:
    // fill 0.25 of a 200 pixel rect gives 50 pixels showing u from 0 to 0.25.
    Rect part{r.x_min(), r.y_min(), std::fabs(r.width) * fill, std::fabs(r.height)};
    out.push_back({part, 0, 0, fill, 1, c, slot});
  }

  // run points into the runs vector local to text(), so an Item must not outlive that call.
  struct Item {
    char32_t c;
    const TextRun* run;
  };

  /// Lines of the text: broken at newlines and, where a line runs wider
  /// than the rect, at its last space (or before the character that does
  /// not fit, as Chinese text breaks).
  void text(const Text& t, Rect r, float scale) {
    const std::vector<TextRun> runs = t.runs();
    if (runs.empty()) return;
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.font_size) * scale)));
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths(1, 0.0f);
    const float max_w = std::fabs(r.width);
    int last_space = -1;
    for (const TextRun& run : runs)
      for (char32_t c : utf8_to_u32(run.text)) {
        if (c == U'\n') {
          lines.emplace_back();
          widths.push_back(0);
          last_space = -1;
          continue;
        }
        const float adv = font.glyph(c, px, run.bold, run.italic).advance;
        auto& line = lines.back();
        // A line that is still empty takes its character however wide it is, so a narrow rect
        // cannot produce endless empty lines. A space may hang over the edge without a break, and
        // a rect of zero width turns wrapping off.
        if (!line.empty() && widths.back() + adv > max_w && max_w > 0 && c != U' ') {
          std::vector<Item> carry;
          // What follows the last space moves to the new line and the space itself is dropped.
          // With room for four equal characters, "ab cd" overflows at "d": the line is cut to
          // "ab", "c" is carried over and "d" joins it. Without a space nothing is carried and the
          // new line starts with c.
          if (last_space >= 0) {
            carry.assign(line.begin() + last_space + 1, line.end());
            line.resize(static_cast<std::size_t>(last_space));
          }
          auto measure = [&](const std::vector<Item>& items) {
            float w = 0;
            for (const Item& i : items) w += font.glyph(i.c, px, i.run->bold, i.run->italic).advance;
            return w;
          };
          // line refers into lines, and the push_back below may move its elements, so it is
          // measured first and lines.back() is used from there on.
          widths.back() = measure(line);
          lines.push_back(std::move(carry));
          widths.push_back(measure(lines.back()));
          last_space = -1;
        }
        if (c == U' ') last_space = static_cast<int>(lines.back().size());
        lines.back().push_back({c, &run});
        widths.back() += adv;
      }
    const float line_h = font.line_height(px), ascent = font.ascent(px);
    const float total = line_h * static_cast<float>(lines.size());
    const Vector2 centre = r.center();
    // The block of lines is centred on the rect. With two lines of height 20, ascent 16 and
    // centre.y 100, the first baseline is 100 + 20 - 16 = 104 and the next 84.
    float baseline = centre.y + total * 0.5f - ascent;
    constexpr float s = 1.0f / Font::kAtlasSize;
    for (std::size_t i = 0; i < lines.size(); ++i, baseline -= line_h) {
      // Lines start on whole pixels because the atlas is sampled with the nearest filter; a
      // fractional start could drop or double a column of a glyph.
      float pen = std::floor(centre.x - widths[i] * 0.5f);
      const float base = std::floor(baseline);
      for (const Item& item : lines[i]) {
        const Glyph g = font.glyph(item.c, px, item.run->bold, item.run->italic);
        if (!g.in_font && item.c != U' ') ++stats.glyphs_missing;
        if (g.width > 0) {
          // top is measured up from the baseline, so a glyph with top 12 and height 15 starts 3
          // pixels below it.
          Rect q{pen + static_cast<float>(g.left), base + static_cast<float>(g.top - g.height),
                 static_cast<float>(g.width), static_cast<float>(g.height)};
          out.push_back({q, static_cast<float>(g.x) * s, static_cast<float>(g.y) * s,
                         static_cast<float>(g.x + g.width) * s, static_cast<float>(g.y + g.height) * s,
                         item.run->color, 0});
          ++stats.glyphs;
        }
        pen += g.advance;
      }
    }
  }
};

/// The colour a control's image is drawn in: darker while held, faded
/// while it cannot be used.
Color control_tint(const GameObject& o, const UISystem* ui) {
  // Being unusable is tested before being held, so a disabled control shows faded even while
  // pressed. ui is null when the world has no UISystem, and the held tint is then skipped.
  for (const Selectable* s : o.get_components<Selectable>()) {
    if (!s->is_interactable()) return {0.6f, 0.6f, 0.6f, 0.5f};
    if (ui && ui->holds(o)) return {0.7f, 0.7f, 0.7f, 1.0f};
  }
  return {1, 1, 1, 1};
}

}  // namespace

std::vector<UiQuad> build_ui(World& world, Font& font, SpriteSlots& sprites, Vector2 screen, RenderStats& stats) {
  Builder b{font, sprites, stats, {}};
  const UISystem* ui = world.find_service<UISystem>();
  // Within one element the order is image, slider, toggle, text, which puts a caption on top of
  // its own background.
  for (const UIElement& e : layout_ui(world)) {
    const GameObject& o = *e.object;
    const Rect r = e.rect;
    if (const Image* img = o.get_component<Image>(); img && img->enabled()) {
      const Color c = times(img->color, control_tint(o, ui));
      b.sprite(r, sprites.slot(img->sprite.name), c, img->fill_amount());
      ++stats.ui_images;
    }
    if (const Slider* s = o.get_component<Slider>(); s && s->enabled()) {
      // The fill up to the value, and the handle at it.
      const float n = s->normalized_value();
      const Color tint = control_tint(o, ui);
      b.solid({r.x_min(), r.y_min(), std::fabs(r.width) * n, std::fabs(r.height)}, times({0.35f, 0.6f, 0.9f, 1}, tint));
      // The handle is centred on the value and sticks out a quarter of the height above and below.
      // For a 200 x 20 slider at 0.5 it is 12 wide, from 94 to 106, and 30 high.
      const float hw = std::max(6.0f, std::fabs(r.height) * 0.6f);
      b.solid({r.x_min() + std::fabs(r.width) * n - hw * 0.5f, r.y_min() - std::fabs(r.height) * 0.25f, hw,
               std::fabs(r.height) * 1.5f},
              times({0.95f, 0.95f, 0.95f, 1}, tint));
    }
    if (const Toggle* t = o.get_component<Toggle>(); t && t->enabled() && t->is_on()) {
      // The mark is inset by a quarter of the shorter side: a 20 x 20 toggle gets a 10 x 10
      // square.
      const float k = std::min(std::fabs(r.width), std::fabs(r.height)) * 0.25f;
      b.solid({r.x_min() + k, r.y_min() + k, std::fabs(r.width) - 2 * k, std::fabs(r.height) - 2 * k},
              times({0.15f, 0.15f, 0.15f, 0.9f}, control_tint(o, ui)));
    }
    if (const Text* t = o.get_component<Text>(); t && t->enabled()) b.text(*t, r, e.scale);
  }
  // The immediate-mode pass draws over the canvases; its rects run from the top left.
  for (const GuiDraw& d : world.last_gui().draws) {
    // Flips y to the canvases' direction: on a screen 600 high, a draw at y = 10 with height 30
    // gets its bottom edge at 560.
    const Rect r{d.x, screen.y - d.y - d.height, d.width, d.height};
    switch (d.kind) {
      case GuiDraw::Kind::box: b.solid(r, {0, 0, 0, 0.45f}); break;
      case GuiDraw::Kind::texture: b.sprite(r, sprites.slot(d.content), {1, 1, 1, 1}, 1.0f); break;
      case GuiDraw::Kind::label: {
        Text label;
        label.color = {1, 1, 1, 1};
        label.set_plain_text(d.content);
        b.text(label, r, 1.0f);
        break;
      }
    }
  }
  // out is a member of b, so without the move the return would copy the whole vector.
  return std::move(b.out);
}

// --- drawing --------------------------------------------------------------------------------

namespace {

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// The attribute offsets in init follow this layout: position at byte 0, uv at 8, colour at 16.
// Change both together.
struct UiVertex {
  float x, y, u, v;
  std::uint8_t color[4];
};

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(mathf::clamp01(v) * 255.0f)); }

}  // namespace

// Owns the GL objects. The destructor deletes them, so the context they belong to must be current
// then; handles still 0 are skipped, which covers a failed init.
struct UiPainter::Gl {
  GLuint program = 0, vao = 0, vbo = 0, atlas = 0;
  GLint u_screen = -1, u_texture = -1;
  std::map<int, GLuint> sprite_textures;
  std::vector<UiVertex> vertices;
  ~Gl() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (atlas) glDeleteTextures(1, &atlas);
    for (auto& [slot, tex] : sprite_textures) glDeleteTextures(1, &tex);
  }
};

UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

bool UiPainter::init(std::string& why) {
  // Built in a local and moved to gl_ at the end, so a shader that fails to build leaves gl_ as it
  // was, and paint returns at once while that is null.
  auto gl = std::make_unique<Gl>();
  gl->program = build_program(kUiVertex, kUiFragment, why);
  if (!gl->program) return false;
  gl->u_screen = glGetUniformLocation(gl->program, "u_screen");
  gl->u_texture = glGetUniformLocation(gl->program, "u_texture");
  glGenVertexArrays(1, &gl->vao);
  glGenBuffers(1, &gl->vbo);
  glBindVertexArray(gl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
  glGenTextures(1, &gl->atlas);
  glBindTexture(GL_TEXTURE_2D, gl->atlas);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Coverage becomes white of that opacity, so glyphs take the quad's colour.
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  gl_ = std::move(gl);
  // A missing or unusable font does not fail init: images and controls can be drawn without text,
  // and the log says why.
  if (!font_.is_open()) {
    auto [file, index] = Font::find_cjk_font();
    std::string font_why;
    if (file.empty())
      log::warning("no font with Chinese glyphs is installed (fonts-wqy-microhei has one); texts are not drawn");
    else if (!font_.open(file, index, font_why))
      log::warning("the UI font cannot be used: ", font_why, "; texts are not drawn");
  }
  return true;
}

void UiPainter::upload_atlas() {
  if (!font_.dirty()) return;
  glBindTexture(GL_TEXTURE_2D, gl_->atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Uploads the changed rows at full atlas width. dirty_max_y is one past the last row, so 10 and
  // 14 mean the four rows 10 to 13.
  const int y0 = font_.dirty_min_y(), rows = font_.dirty_max_y() - y0;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, Font::kAtlasSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                  font_.atlas().data() + static_cast<std::size_t>(y0) * Font::kAtlasSize);
  font_.clear_dirty();
}

void UiPainter::paint(World& world, Vector2 screen, RenderStats& stats) {
  if (!gl_) return;
  // This comes first because building the quads is what requests new sprites and glyphs; both
  // uploads below must follow it and precede the draw. They also run when there are no quads, so
  // nothing stays queued.
  const std::vector<UiQuad> quads = build_ui(world, font_, sprites_, screen, stats);
  for (int slot : sprites_.take_new()) {
    const SpriteImage* img = sprites_.image(slot);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->sprite_textures[slot] = tex;
  }
  upload_atlas();
  if (quads.empty()) return;
  auto& v = gl_->vertices;
  v.clear();
  v.reserve(quads.size() * 6);
  for (const UiQuad& q : quads) {
    const std::uint8_t c[4] = {byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)};
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
    // v runs down the texture, y up the screen: the rect's top takes v0.
    const UiVertex a{x0, y1, q.u0, q.v0, {c[0], c[1], c[2], c[3]}}, b{x1, y1, q.u1, q.v0, {c[0], c[1], c[2], c[3]}},
        d{x0, y0, q.u0, q.v1, {c[0], c[1], c[2], c[3]}}, e{x1, y0, q.u1, q.v1, {c[0], c[1], c[2], c[3]}};
    v.insert(v.end(), {a, b, d, b, e, d});
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha is blended separately so the picture keeps its own opacity: a half transparent quad over
  // alpha 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(gl_->program);
  glUniform2f(gl_->u_screen, screen.x, screen.y);
  glUniform1i(gl_->u_texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
  // One draw per run of quads on the same texture, in drawing order.
  std::size_t start = 0;
  // Quads are not sorted by texture, since that would change what covers what. Textures 0, 0, 3, 0
  // therefore take three draws, the second starting at vertex 12, as a quad has six.
  while (start < quads.size()) {
    std::size_t end = start;
    while (end < quads.size() && quads[end].texture == quads[start].texture) ++end;
    const int t = quads[start].texture;
    auto it = gl_->sprite_textures.find(t);
    glBindTexture(GL_TEXTURE_2D, t == 0 || it == gl_->sprite_textures.end() ? gl_->atlas : it->second);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
    ++stats.draw_calls;
    start = end;
  }
  stats.ui_quads += static_cast<int>(quads.size());
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::render_detail
