#include "engine/scene/content_check.h"

#include <utility>

namespace engine {

namespace {
struct NamedCheck {
  std::string name;
  ContentCheck check;
};
// In registration order, so faults come out in the same order every run.
std::vector<NamedCheck>& checks() {
  static std::vector<NamedCheck> c;
  return c;
}
}  // namespace

void register_content_check(std::string name, ContentCheck check) {
  for (auto& c : checks())
    if (c.name == name) {
      c.check = std::move(check);
      return;
    }
  checks().push_back({std::move(name), std::move(check)});
}

void run_content_checks(const CheckedFile& file, std::vector<ContentError>& out) {
  const std::vector<NamedCheck> list = checks();  // a check may register another
  for (const NamedCheck& c : list) {
    if (!c.check) continue;
    try {
      c.check(file, out);
    } catch (const std::exception& e) {
      out.push_back({file.file, "", "", "content check \"" + c.name + "\" failed: " + content::clip(e.what(), 200)});
    }
  }
}

}  // namespace engine
