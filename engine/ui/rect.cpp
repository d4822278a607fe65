#include "engine/ui/rect.h"

#include <ostream>
#include <string>

#include "engine/core/content.h"

namespace engine {

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ")";
}

void FieldCodec<Rect>::read(Rect& v, const JsonValue& j, LoadContext&) {
  if (!j.is_array() || j.size() != 4) throw FieldError("expected [x, y, width, height]");
  float f[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number()) throw FieldError("expected [x, y, width, height]");
    // A number past float's range would become infinite (and its conversion
    // is undefined): refused, as a vector's items are.
    if (!content::finite_number(j[i], f[i]))
      throw FieldError("expected [x, y, width, height]: item " + std::to_string(i) +
                       " is beyond the range of a float");
  }
  v = {f[0], f[1], f[2], f[3]};
}

}  // namespace engine
