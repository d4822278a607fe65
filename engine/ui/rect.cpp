#include "engine/ui/rect.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ")";
}

void FieldCodec<Rect>::read(Rect& v, const JsonValue& j, LoadContext&) {
  if (!j.is_array() || j.size() != 4) throw FieldError("expected [x, y, width, height]");
  float f[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number()) throw FieldError("expected [x, y, width, height]");
    f[i] = j[i].get<float>();
  }
  v = {f[0], f[1], f[2], f[3]};
}

}  // namespace engine
