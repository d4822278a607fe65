#pragma once
// The UI's font: one face that holds Latin and Chinese glyphs (found through
// fontconfig as a font for "zh-cn", e.g. WenQuanYi Micro Hei from
// fonts-wqy-microhei), rasterized by FreeType into one 8-bit atlas on
// demand, per size and style. Bold and italic are made from the regular
// face (emboldened, slanted).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine::render_detail {

struct Glyph {
  int x = 0, y = 0;          // the bitmap's top-left corner in the atlas, pixels
  int width = 0, height = 0; // pixels
  int left = 0, top = 0;     // from the pen to the bitmap's left edge and up to its top, pixels
  float advance = 0;         // pixels the pen moves on
  bool in_font = false;      // false: the font's box for a missing character
};

class Font {
 public:
  static constexpr int kAtlasSize = 2048;  // pixels a side

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Opens the font file (a face index into a collection). False with `why` when it cannot.
  bool open(const std::string& file, int face_index, std::string& why);
  /// The file a CJK-capable font lives in (fontconfig's best match for
  /// Chinese text) with its face index, or "" when fontconfig knows none.
  static std::pair<std::string, int> find_cjk_font();
  bool is_open() const { return face_ != nullptr; }
  const std::string& file() const { return file_; }
  /// Whether the face has a glyph of its own for the character.
  bool has_glyph(char32_t c) const;

  /// The glyph for `c` at `pixels` size, rasterized into the atlas when new.
  /// When the atlas is full it is cleared (every glyph is made anew) and
  /// `atlas_reset()` counts it.
  const Glyph& glyph(char32_t c, int pixels, bool bold, bool italic);
  /// Distance between baselines, and from the baseline up to the top of a line, pixels.
  float line_height(int pixels);
  float ascent(int pixels);

  /// The atlas: kAtlasSize² coverage bytes, rows from the top. The region
  /// changed since the last `clear_dirty` is dirty_*; the UI re-uploads it.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  bool dirty() const { return dirty_max_y_ > dirty_min_y_; }
  int dirty_min_y() const { return dirty_min_y_; }
  int dirty_max_y() const { return dirty_max_y_; }
  void clear_dirty() { dirty_min_y_ = kAtlasSize, dirty_max_y_ = 0; }
  int atlas_resets() const { return resets_; }
  /// A 2 x 2 block of full coverage in the atlas, for solid quads drawn in the same batch as text.
  static constexpr int kWhiteX = 0, kWhiteY = 0;

 private:
  void reset_atlas();
  bool set_size(int pixels);

  struct Library;
  std::unique_ptr<Library> lib_;
  void* face_ = nullptr;  // FT_Face
  std::string file_;
  int size_ = 0;
  std::map<std::tuple<char32_t, int, bool, bool>, Glyph> glyphs_;
  std::vector<std::uint8_t> atlas_;
  int pen_x_ = 0, pen_y_ = 0, row_height_ = 0;
  int dirty_min_y_ = kAtlasSize, dirty_max_y_ = 0;
  int resets_ = 0;
};

/// The code points of UTF-8 text (already repaired by the UI's Text).
std::u32string utf8_to_u32(std::string_view s);

}  // namespace engine::render_detail
