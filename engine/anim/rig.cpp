// Rig files: a tree of bones with their bind pose.
#include "engine/anim/animator.h"
#include "engine/anim/content_reader.h"

namespace engine {

using anim_detail::at;
using anim_detail::Faults;
using anim_detail::Where;
using content::JsonValue;

// Compares full paths such as "hips/spine", so bones under different parents may share a name.
// Gives -1 when none matches.
int Rig::find_bone(std::string_view path) const {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].path == path) return static_cast<int>(i);
  return -1;
}

// Flattens the tree into bones_ depth first. A bone is stored before its children, so a parent's
// index is always lower than theirs.
class RigParser {
 public:
  /// Bones deeper than this are dropped: a JSON value built in code is not
  /// bounded by the file reader's nesting limit.
  static constexpr int kMaxBoneDepth = 32;

  RigParser(Rig& r, Faults& f, std::string stem) : r_(r), f_(f) { r_.name_ = std::move(stem); }

  void parse(const JsonValue& j) {
    f_.unknown_keys(j, "", {"name", "bones"});
    r_.name_ = anim_detail::read_string(j, "name", "", f_, r_.name_);
    const JsonValue bs = anim_detail::read_list(j, "bones", "", f_);
    if (!bs) return f_.add("bones", "a rig needs a list of bones");
    // Roots have parent -1 and depth 1, so a root can have at most 31 levels below it.
    for (std::size_t i = 0; i < bs.size(); ++i) bone(bs[i], at("bones", i), -1, 1);
  }

 private:
  void bone(const JsonValue& b, const Where& where, int parent, int depth) {
    if (!b.is_object()) return f_.add(where, "expected an object");
    if (depth > kMaxBoneDepth)
      return f_.add(where, "bones nested deeper than " + std::to_string(kMaxBoneDepth) +
                               " levels; dropped with their children");
    f_.unknown_keys(b, where, {"name", "position", "rotation", "scale", "children"});
    RigBone out;
    out.name = anim_detail::read_string(b, "name", where, f_);
    // '/' joins the names in a path. A root named "a/b" would get the same path as a bone b under
    // a.
    if (out.name.empty() || out.name.find('/') != std::string::npos)
      return f_.add(where, "a bone needs a name without '/'; dropped with its children");
    out.parent = parent;
    // The parent is already stored with its full path, so a single join is enough at any depth.
    out.path = parent < 0 ? out.name : r_.bones_[static_cast<std::size_t>(parent)].path + "/" + out.name;
    // Returns before the children are read, so the first bone stays and the second one's subtree
    // is not merged into it.
    if (r_.find_bone(out.path) >= 0)
      return f_.add(where, "a second bone at " + content::quoted(out.path) + "; dropped");
    Vector3 euler;
    if (const JsonValue v = b.find("position"))
      out.has_position = anim_detail::read_vector3(v, out.position, at(where, "position"), f_);
    // The angles go to a local first, and the rotation and its flag are set only when they were
    // read.
    if (const JsonValue v = b.find("rotation"); v && anim_detail::read_vector3(v, euler, at(where, "rotation"), f_)) {
      out.has_rotation = true;
      out.rotation = Quaternion::euler(euler);
    }
    if (const JsonValue v = b.find("scale")) out.has_scale = anim_detail::read_vector3(v, out.scale, at(where, "scale"), f_);
    // Children get the index, not a reference, because adding them can move the storage of bones_.
    int index = static_cast<int>(r_.bones_.size());
    r_.bones_.push_back(std::move(out));
    const JsonValue cs = anim_detail::read_list(b, "children", where, f_);
    for (std::size_t i = 0; i < cs.size(); ++i) bone(cs[i], at(at(where, "children"), i), index, depth + 1);
  }

  Rig& r_;
  Faults& f_;
};

std::shared_ptr<const Rig> Rig::from_json(const json& j, std::string_view source, std::vector<std::string>* faults) {
  return anim_detail::parse_file<Rig, RigParser>(j, source, faults);
}

std::shared_ptr<const Rig> Rig::load(std::string_view name) {
  return anim_detail::load_cached<Rig, RigParser>("rigs", name);
}

void anim_detail::check_rigs(std::vector<ContentError>& out) { anim_detail::check_folder<Rig, RigParser>("rigs", out); }

}  // namespace engine
