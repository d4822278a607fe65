/*
 * Turns characters into coverage bitmaps packed in one square atlas, and UTF-8 text into the code
 * points to ask for. After open has set the face, glyph looks in a cache keyed by character, size,
 * bold and italic; on a miss FreeType renders the shape and it is copied in at the pen. The face's
 * current pixel size is shared state, so glyph and the line metrics go through set_size first.
 * Without a face they answer with proportions of the requested size.
 */
#include "engine/render/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

struct Font::Library {
  FT_Library ft = nullptr;
  Library() { FT_Init_FreeType(&ft); }
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

namespace {
FT_Face face(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

Font::Font() : lib_(std::make_unique<Library>()) { reset_atlas(); }

// The face goes first: lib_ is destroyed after this body, and FT_Done_FreeType also frees any face
// still open, which would leave face_ dangling.
Font::~Font() {
  if (face_) FT_Done_Face(face(face_));
}

std::pair<std::string, int> Font::find_cjk_font() {
  std::pair<std::string, int> out{"", 0};
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    FcLangSet* langs = nullptr;
    // fontconfig always answers with some font; take it only when it covers Chinese.
    const bool chinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    if (chinese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file name belongs to match, so it is copied out before the pattern is destroyed.
      // Without an FC_INDEX the index stays 0, the first face.
      out = {reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return out;
}

// The new face is loaded before the old one is let go, so a failed call leaves the font as it was.
bool Font::open(const std::string& file, int face_index, std::string& why) {
  if (!lib_->ft) {
    why = "FreeType did not start";
    return false;
  }
  FT_Face f = nullptr;
  if (FT_Error e = FT_New_Face(lib_->ft, file.c_str(), face_index, &f)) {
    why = "FreeType cannot open \"" + file + "\" (error " + std::to_string(e) + ")";
    return false;
  }
  if (face_) FT_Done_Face(face(face_));
  face_ = f;
  file_ = file;
  // No real size equals 0, so the next set_size applies its size to the new face instead of
  // returning early.
  size_ = 0;
  glyphs_.clear();
  reset_atlas();
  return true;
}

bool Font::has_glyph(char32_t c) const { return face_ && FT_Get_Char_Index(face(face_), c) != 0; }

// Needs an open face; callers test face_ first. A refused size leaves size_ unchanged.
bool Font::set_size(int pixels) {
  if (size_ == pixels) return true;
  if (FT_Set_Pixel_Sizes(face(face_), 0, static_cast<FT_UInt>(pixels))) return false;
  size_ = pixels;
  return true;
}

float Font::line_height(int pixels) {
  if (!face_ || !set_size(pixels)) return static_cast<float>(pixels) * 1.2f;
  // FreeType gives metrics in 1/64 pixel: 1472 / 64 is 23 pixels.
  return static_cast<float>(face(face_)->size->metrics.height) / 64.0f;
}

float Font::ascent(int pixels) {
  if (!face_ || !set_size(pixels)) return static_cast<float>(pixels) * 0.8f;
  return static_cast<float>(face(face_)->size->metrics.ascender) / 64.0f;
}

void Font::reset_atlas() {
  atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) atlas_[static_cast<std::size_t>(kWhiteY + y) * kAtlasSize + kWhiteX + x] = 255;
  // Starting at x 4 with a row height of 4 keeps glyphs off the white block in the corner. The
  // whole atlas is marked dirty so that the cleared bytes are uploaded too.
  pen_x_ = 4;
  pen_y_ = 0;
  row_height_ = 4;
  dirty_min_y_ = 0;
  dirty_max_y_ = kAtlasSize;
}

// The returned reference survives later insertions, but not a call that finds the atlas full and
// clears the map. Atlas positions held from before such a reset are stale as well.
const Glyph& Font::glyph(char32_t c, int pixels, bool bold, bool italic) {
  pixels = std::clamp(pixels, 1, 512);
  const auto key = std::make_tuple(c, pixels, bold, italic);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  if (face_ && set_size(pixels)) {
    FT_Face f = face(face_);
    const FT_UInt index = FT_Get_Char_Index(f, c);
    g.in_font = index != 0;
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      if (bold) FT_GlyphSlot_Embolden(f->glyph);
      if (italic) FT_GlyphSlot_Oblique(f->glyph);
      if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = f->glyph->bitmap_left;
        g.top = f->glyph->bitmap_top;
        g.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
        // An empty bitmap, such as a space, or one too large for the atlas gets no place there but
        // keeps its advance.
        if (g.width > 0 && g.height > 0 && g.width < kAtlasSize && g.height < kAtlasSize) {
          // Each glyph leaves one free column and row after it. With the pen at 2040, a glyph 10
          // wide needs 2051 > 2048, so it moves to x 0, one pixel below the tallest glyph of the
          // finished row.
          if (pen_x_ + g.width + 1 > kAtlasSize) {
            pen_x_ = 0;
            pen_y_ += row_height_ + 1;
            row_height_ = 0;
          }
          if (pen_y_ + g.height + 1 > kAtlasSize) {
            // Full: start again; the glyphs in use come back as they are asked for.
            glyphs_.clear();
            reset_atlas();
            ++resets_;
          }
          g.x = pen_x_;
          g.y = pen_y_;
          for (int row = 0; row < g.height; ++row)
            std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch, g.width,
                        atlas_.begin() + static_cast<std::ptrdiff_t>(g.y + row) * kAtlasSize + g.x);
          pen_x_ += g.width + 1;
          row_height_ = std::max(row_height_, g.height);
          dirty_min_y_ = std::min(dirty_min_y_, g.y);
          dirty_max_y_ = std::max(dirty_max_y_, g.y + g.height);
        }
      }
    }
  } else {
    g.advance = static_cast<float>(pixels) * 0.5f;
  }
  // A glyph that failed to load or render is cached too, so it is not tried again until the cache
  // is cleared.
  return glyphs_.emplace(key, g).first->second;
}

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length. For E4 B8 AD, 0xE4 >> 4 is 14, so three bytes:
    // 0x4, then 0x138, then 0x4E2D.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + static_cast<std::size_t>(n) > s.size()) n = 1;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    // A stray or cut-off byte becomes U+FFFD and uses up one byte, so the loop always moves on.
    out.push_back(n == 1 && b >= 0x80 ? U'\uFFFD' : c);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace engine::render_detail
