#pragma once
// The per-animal bar spawner: creates one progress bar for the object it sits
// on (a computer-controlled animal) from a bar template, once, on the
// object's first frame (start), and destroys the bar with the object. A bar
// placed outside the object (under a canvas) is also hidden while the object
// is inactive.
//
// Content fields: "bar_template" (template name), "parent" (object link:
// where the bar goes, e.g. a canvas; empty: under the spawner's own object),
// "offset" (units, added to the template root's local position under the
// parent).
//
//   if (auto* s = game_object().get_component<engine::BarSpawner>(); s && s->has_bar())
//     AIHealthBar = s->bar();
#include "engine/core/object.h"
#include "engine/kits/progress_bar.h"
#include "engine/core/registry.h"

namespace engine {

class BarSpawner : public Component {
 public:
  /// Whether the bar exists (created and not destroyed since).
  bool has_bar() const { return bar_.alive(); }
  /// The bar created for this object; empty before start or when the
  /// template held no ProgressBar.
  Ref<ProgressBar> bar() const { return bar_; }
  /// The object made from the template (the bar's root).
  Ref<GameObject> instance() const { return instance_; }

  /// Creates the bar if it has not been tried yet; start() calls it. A
  /// template that cannot be made is reported once and not retried.
  Ref<ProgressBar> spawn();

  const TemplateRef& bar_template() const { return bar_template_; }
  void set_bar_template(TemplateRef t) { bar_template_ = std::move(t); }
  void set_parent(Transform* parent) { parent_ = Ref<Transform>(parent); }
  void set_offset(Vector3 offset) { offset_ = offset; }

  void on_enable() override;
  void start() override;
  void on_disable() override;
  void on_destroy() override;

  static void reflect(TypeBuilder<BarSpawner>& t);

 private:
  /// The bar's root when it lives outside this object's hierarchy.
  GameObject* detached_instance() const;

  TemplateRef bar_template_;
  Ref<Transform> parent_;  // empty: the spawner's own object
  Vector3 offset_;         // units, in the parent's space
  bool tried_ = false;
  bool hidden_by_us_ = false;  // on_disable deactivated a bar outside the own hierarchy
  Ref<GameObject> instance_;
  Ref<ProgressBar> bar_;
};

}  // namespace engine
