#pragma once
// Axis-aligned rectangles on the screen, in pixels with the origin at the
// bottom left unless a name says otherwise.
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

struct Rect {
  float x = 0, y = 0;           // the minimum corner
  float width = 0, height = 0;  // may be negative for a flipped rectangle

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

  float x_min() const { return width < 0 ? x + width : x; }
  float x_max() const { return width < 0 ? x : x + width; }
  float y_min() const { return height < 0 ? y + height : y; }
  float y_max() const { return height < 0 ? y : y + height; }
  Vector2 min() const { return {x_min(), y_min()}; }
  Vector2 max() const { return {x_max(), y_max()}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Minimum edges included, maximum edges excluded, so two rectangles that
  /// share an edge never both contain a point on it.
  bool contains(Vector2 p) const { return p.x >= x_min() && p.x < x_max() && p.y >= y_min() && p.y < y_max(); }
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r);

/// Written in content as [x, y, width, height].
template <>
struct FieldCodec<Rect> {
  static constexpr FieldKind kind = FieldKind::list;
  static void read(Rect& v, const JsonValue& j, LoadContext&);
  static json write(const Rect& v) { return json::array({v.x, v.y, v.width, v.height}); }
};

}  // namespace engine
