#include "engine/kits/bar_spawner.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace engine {

void BarSpawner::reflect(TypeBuilder<BarSpawner>& t) {
  t.field("bar_template", &BarSpawner::bar_template_);
  t.field("parent", &BarSpawner::parent_);
  t.field("offset", &BarSpawner::offset_);
}

void BarSpawner::start() { spawn(); }

Ref<ProgressBar> BarSpawner::spawn() {
  if (tried_) return bar_;
  tried_ = true;
  if (bar_template_.empty()) {
    log::warning("BarSpawner on \"", transform().path(), "\": no bar template set");
    return bar_;
  }
  // A parent that was set but has gone falls back to the own object, so the
  // bar still lives and dies with the animal.
  Transform* parent = parent_.get();
  if (!parent) parent = &transform();
  // Made on behalf of this object, so a bar template that spawns bars itself
  // ends at the scene manager's depth limit even under a canvas.
  GameObject* made = world().scenes().instantiate(bar_template_, parent, game_object());
  if (!made) return bar_;  // the scene manager has said why
  made->transform().set_local_position(made->transform().local_position() + offset_);
  instance_ = Ref<GameObject>(made);
  bar_ = Ref<ProgressBar>(made->get_component_in_children<ProgressBar>(true));
  if (!bar_)
    log::warning("BarSpawner on \"", transform().path(), "\": template \"", bar_template_.name,
                 "\" has no ProgressBar");
  return bar_;
}

GameObject* BarSpawner::detached_instance() const {
  GameObject* made = instance_.get();
  return made && !made->transform().is_child_of(transform()) ? made : nullptr;
}

// A bar under the animal follows it by itself; one under a canvas is hidden
// and shown with the animal, and destroyed with it (queued, so it goes at the
// end of the next frame; it is hidden from now on).
void BarSpawner::on_enable() {
  if (GameObject* made = detached_instance(); made && hidden_by_us_) made->set_active(true);
  hidden_by_us_ = false;
}

void BarSpawner::on_disable() {
  if (GameObject* made = detached_instance(); made && made->active_self()) {
    made->set_active(false);
    hidden_by_us_ = true;
  }
}

void BarSpawner::on_destroy() {
  if (GameObject* made = detached_instance(); made && !made->destroying()) world().destroy(*made);
}

}  // namespace engine
