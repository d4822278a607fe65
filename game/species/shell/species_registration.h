/*
 * Turns one species' table into the registration of its controller class, so a single template
 * serves all the species. A table file's macro defines the class's constructor, its
 * species_traits() and a reflect() that hands the type builder to reflect_shell. That template
 * reads the table back through T::species_traits(), registers body clips first and record fields
 * second, then the execution order, the frame hint, the dump and the handlers. The macro's
 * static_assert ties the class name to the table's roster row at compile time.
 */
#pragma once
// The registration every species controller shares: the record's fields in
// the class's layout order and the handlers callable by name. Included by
// the species' table files only (it needs the play components the record
// links to).
#include <type_traits>
#include <utility>

#include "engine/core/world.h"
#include "game/play/damage_controller.h"
#include "game/play/eat_controller.h"
#include "game/play/scene_controller.h"
#include "game/species/shell/species_traits.h"

namespace talonfell {

template <class T>
void SpeciesController::reflect_shell(engine::TypeBuilder<T>& t) {
  using S = DinoControlState;
  // The record is a public, non-virtual base of T, so a pointer to one of its members converts to
  // a pointer to a member of T. One lambda thus serves every species without naming its class.
  auto flag = [&t](const char* name, bool S::*m) { t.template field<bool>(name, static_cast<bool T::*>(m)); };
  auto link = [&t](const char* name, auto S::*m) {
    using M = std::remove_reference_t<decltype(std::declval<S&>().*m)>;
    // M is the field's own type: the member expression yields an lvalue reference, and the
    // reference is stripped so that field<M> gets a plain type.
    t.template field<M>(name, static_cast<M T::*>(m));
  };
  // The body's fields come first, as a body's fields are declared before the
  // record's; their storage is the body's (whichever body the controller runs).
  if (const BodyKind* body = T::species_traits().body) {
    // The accessor captures i by value because it outlives the loop, and it asks the controller
    // for its body on each call. A table with no body registers no clips.
    for (std::size_t i = 0; i < body->clip_fields.size(); ++i)
      t.template field_at<engine::AudioClip>(std::string(body->clip_fields[i]),
                                             [i](T& c) { return c.body().clip_field(i); });
  }
  // Every controller holds the whole record, but only the fields in its layout are registered. A
  // table that leaves jump_after absent describes a class without Jump.
  for (ShellField f : field_layout(T::species_traits())) {
    // There is no default case, so a new ShellField without a case here would be skipped silently
    // at run time.
    switch (f) {
      case ShellField::HealthBar: link("HealthBar", &S::HealthBar); break;
      case ShellField::AIHealthBar: link("AIHealthBar", &S::AIHealthBar); break;
      case ShellField::PlayerDamageController: link("PlayerDamageController", &S::PlayerDamageController); break;
      case ShellField::FoodChunk: link("FoodChunk", &S::FoodChunk); break;
      case ShellField::MeatRibs: link("MeatRibs", &S::MeatRibs); break;
      case ShellField::MeatContainer: link("MeatContainer", &S::MeatContainer); break;
      case ShellField::MySceneController: link("MySceneController", &S::MySceneController); break;
      case ShellField::MyEatController: link("MyEatController", &S::MyEatController); break;
      case ShellField::IsAI: flag("IsAI", &S::IsAI); break;
      case ShellField::Player: link("Player", &S::Player); break;
      case ShellField::CurrentDinoIndex: link("CurrentDinoIndex", &S::CurrentDinoIndex); break;
      case ShellField::binded: flag("binded", &S::binded); break;
      case ShellField::axesInputType:
        t.template field<AxesInputType>("axesInputType", static_cast<AxesInputType T::*>(&S::axesInputType),
                                        {{"GetAxis", AxesInputType::GetAxis},
                                         {"BindAxes", AxesInputType::BindAxes},
                                         {"Broadcasting", AxesInputType::Broadcasting}});
        break;
      case ShellField::axesGetType:
        t.template field<GetAxesMethod>("axesGetType", static_cast<GetAxesMethod T::*>(&S::axesGetType),
                                        {{"GetByName", GetAxesMethod::GetByName},
                                         {"GetByType", GetAxesMethod::GetByType}});
        break;
      // Only None and the four movement keys get names here, although DinoKey has other values,
      // such as Space and Mouse0.
      case ShellField::CurrentKey:
        t.template field<DinoKey>("CurrentKey", static_cast<DinoKey T::*>(&S::CurrentKey),
                                  {{"None", DinoKey::None}, {"W", DinoKey::W}, {"S", DinoKey::S},
                                   {"A", DinoKey::A}, {"D", DinoKey::D}});
        break;
      case ShellField::Forward: flag("Forward", &S::Forward); break;
      case ShellField::Backwards: flag("Backwards", &S::Backwards); break;
      case ShellField::Left: flag("Left", &S::Left); break;
      case ShellField::Right: flag("Right", &S::Right); break;
      case ShellField::Growl: flag("Growl", &S::Growl); break;
      case ShellField::Eat: flag("Eat", &S::Eat); break;
      case ShellField::Run: flag("Run", &S::Run); break;
      case ShellField::Sleep: flag("Sleep", &S::Sleep); break;
      case ShellField::Attack: flag("Attack", &S::Attack); break;
      case ShellField::rotate: flag("rotate", &S::rotate); break;
      case ShellField::rotatePositive: flag("rotatePositive", &S::rotatePositive); break;
      case ShellField::Die: flag("Die", &S::Die); break;
      case ShellField::Safari: flag("Safari", &S::Safari); break;
      case ShellField::Jump: flag("Jump", &S::Jump); break;
      case ShellField::Fly: flag("Fly", &S::Fly); break;
    }
  }
  t.order(kExecutionOrder);
  // The hint is keyed by the concrete type, so it is set once per species class rather than once
  // for the shell.
  engine::World::set_phase_hint(typeid(T), &SpeciesController::phase_hint);
  t.dump([](const T& c, engine::json& out) {
    engine::json body = engine::json::object();
    c.body().dump(body);
    // A body that dumps nothing leaves no "body" key in the output.
    if (!body.empty()) out["body"] = std::move(body);
  });
  t.method("DoAttack", &T::DoAttack);
  t.method("DoEat", &T::DoEat);
  t.method("DoGrowl", &T::DoGrowl);
  t.method("DoSleep", &T::DoSleep);
  t.method("DoJump", &T::DoJump);
  t.method("DoFly", &T::DoFly);
  t.method("DoDie", &T::DoDie);
  // The registered name differs from the function's: this handler takes no parameters, while the
  // public GetPlayerAxes takes x, y and the touch phase.
  t.method("GetPlayerAxes", &SpeciesController::receive_broadcast_axes);
}

/// Defines a species controller's constructor, table and fields (one use per
/// tables/*.cpp); the controller registers in game/register.cpp.
#define TALONFELL_SPECIES_CONTROLLER(Name, traits)                                          \
  static_assert(row(traits.species).controller == #Name, "the table's species is not " #Name);  \
  Name::Name() : SpeciesController(traits) {}                                               \
  const SpeciesTraits& Name::species_traits() { return traits; }                            \
  void Name::reflect(engine::TypeBuilder<Name>& t) { reflect_shell(t); }                    \
  static_assert(true)

}  // namespace talonfell
