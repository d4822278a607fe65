#pragma once
// The species control shell: what all 23 species controllers share. One
// component class, SpeciesController, carries the control record (the flags
// and links below), the movement input, the virtual keys, the decisions of a
// computer-controlled animal and the attack, eat and death handlers. Each
// species controller (AnkyController ... TrooController, BaryController,
// BaryController2) is a thin registered subclass that hands the shell its
// constexpr table of differences (species_traits.h; the tables are in
// tables/, one file per species).
//
// Who calls what:
//   the scene controller   PlayerMovement, ReadJoystick, DoAttack, DoEat,
//                          DoGrowl, DoSleep, DoJump, DoFly; reads the
//                          movement flags, rotate/rotatePositive and Fly;
//                          sets Growl and Sleep of Rex and Spino directly.
//   the species body       GetKey, AIMove, FindPlayerComponents (the body
//                          the controller owns, species_body.h).
//   the joystick kit       BindPlayerAxes (once bound), GetPlayerAxes.
//
// Every flag starts false and every link empty; the scene data sets IsAI,
// FoodChunk, MeatRibs, MyEatController, axesInputType and axesGetType.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/core/registry.h"
#include "game/species/roster.h"
#include "game/species/shell/control_state.h"
#include "game/species/shell/species_body.h"

namespace engine {
class Joystick;
}  // namespace engine

namespace talonfell {

struct SpeciesTraits;

namespace shell_detail {
// What every callback of a species controller reads first, its table and
// its body, kept right after the component's own fields on its first cache
// line (the frame loop has that line loaded ahead), before the record.
struct ControllerCore {
  const SpeciesTraits& traits_;
  std::unique_ptr<SpeciesBody> body_;
};
}  // namespace shell_detail

class SpeciesController : public engine::Component,
                          private shell_detail::ControllerCore,
                          public DinoControlState {
 public:
  // The control record (DinoControlState, control_state.h) is a base: each
  // of its fields is a field of the controller under its own name.

  // --- movement input -------------------------------------------------------
  /// Stick vector (each -1..1) to movement flags; see the dead zone of 0.1,
  /// the run threshold of 0.8 and the turn threshold of 0.5.
  void PlayerMovement(float moveX, float moveY);
  /// The on-screen joystick "Joystick", by axesInputType (the player's animal only).
  void ReadJoystick();
  /// The joystick kit's handler once ReadJoystick has bound it (BindAxes mode).
  void BindPlayerAxes(float x, float y, engine::TouchPhase tPhase);
  /// The joystick kit's broadcast receiver (Broadcasting mode).
  void GetPlayerAxes(float x, float y, engine::TouchPhase tPhase);

  // --- one-shot requests ----------------------------------------------------
  void DoGrowl();
  void DoSleep();
  /// Sets Jump in the eight classes that have it; nothing elsewhere.
  void DoJump();
  /// Toggles Fly in Ptera and Quet; nothing elsewhere.
  void DoFly();
  /// angle (degrees) folded to (-360, 180]: the remainder of a division by
  /// 360 truncated toward zero, less 360 when above 180.
  static float WrapAngle(float angle);

  // --- virtual keys (asked by the body) ---------------------------------------
  /// Whether a virtual key is down, with the query's effects (clearing the
  /// flag, showing the food chunk, the death test). The order of queries is
  /// part of a body's behaviour.
  bool GetKey(DinoKey code);
  /// Tests and tools: `observer` is told of every key query after it is
  /// answered (the key and the answer); an empty function stops it.
  void observe_key_queries(std::function<void(DinoKey, bool)> observer) { key_observer_ = std::move(observer); }
  /// How many hides RemoveAfterSeconds has pending (tests: it stays bounded).
  std::size_t pending_hide_count() const { return pending_hides_.size() - hides_done_; }
  /// Deactivates obj `seconds` of game time from now, on this controller:
  /// each call is a hide of its own (the oldest comes first, even when a
  /// later request has shown the object again), and all of them are dropped
  /// when the controller is disabled or destroyed first. A second call for
  /// the same object while no game time has passed is the same hide.
  void RemoveAfterSeconds(float seconds, engine::Ref<engine::GameObject> obj);

  // --- links and decisions (asked by the body) ----------------------------------
  void FindPlayerComponents();
  /// One frame of decisions of a computer-controlled animal.
  void AIMove();

  // --- attack, eating, death ------------------------------------------------------
  void DoAttack();
  void DoEat();
  void DoDie();

  // --- the body --------------------------------------------------------------------
  /// The body this controller runs (its table's, or the stand-in).
  SpeciesBody& body() { return *body_; }
  const SpeciesBody& body() const { return *body_; }
  /// Replaces the body before the controller's creation (tests and tools).
  void set_body(std::unique_ptr<SpeciesBody> body) { body_ = std::move(body); }

  Species species() const;
  const SpeciesTraits& traits() const { return traits_; }
  /// Execution order of every species controller: after the scene controller
  /// and the engine's kits, so the roster is settled when the links are found.
  static constexpr int kExecutionOrder = 10;

  static constexpr float kFoodChunkSeconds = 5.0f;  // seconds the eaten food shows
  static constexpr float kDespawnDelay = 60.0f;     // seconds from death to destruction
  static constexpr float kMeatHeight = 30.0f;       // units above the animal where meat drops

  void on_enable() override;
  void start() override;
  void fixed_update() override;
  void update() override;
  void late_update() override;
  void on_disable() override;
  void on_collision_enter(const engine::Collision& c) override;
  void on_collision_stay(const engine::Collision& c) override;
  void on_collision_exit(const engine::Collision& c) override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

  /// Registers the record's fields, in this class's layout order, and the
  /// handlers callable by name; every species' reflect calls it
  /// (species_traits.h).
  template <class T>
  static void reflect_shell(engine::TypeBuilder<T>& t);

 protected:
  explicit SpeciesController(const SpeciesTraits& traits);

 private:
  enum class Engagement : std::uint8_t { go_on, ended };
  bool answer_key(DinoKey code);
  bool answer_flag_key(DinoKey code);
  bool is_attack_key(DinoKey code) const;
  void answer_attack_key();
  void answer_eat_key();
  Engagement engage();
  bool hostile(const SceneController& scene) const;
  bool eat_steps();
  void wander(float moveY);
  void stop_moving();
  /// No movement key and no movement flag; Run too when `clear_run`.
  void halt(bool clear_run);
  void face_player();
  void drop_meat();
  /// The joystick kit's broadcast delivery, registered as "GetPlayerAxes".
  void receive_broadcast_axes();
  void release_joystick();

  /// The one routine that carries out the pending hides, in time order.
  engine::Routine hide_pending_objects();

  /// The frame loop's hint (engine::World::set_phase_hint): the controller's
  /// lines after its first and the body, which every per-frame callback
  /// reads first.
  static void phase_hint(const engine::Component& c);

  // Pending hides of RemoveAfterSeconds, oldest first: scene time (seconds)
  // and object. One routine per controller serves them all, so an animal that
  // eats in many frames keeps one routine, not one per request. A queue in a
  // vector: the first hides_done_ are served, dropped when the rest is empty
  // or when they are half of it, so the storage is reused, never reallocated
  // once it has reached its working size.
  // Asked on every key query: beside the record.
  std::function<void(DinoKey, bool)> key_observer_;
  std::vector<std::pair<double, engine::Ref<engine::GameObject>>> pending_hides_;
  std::size_t hides_done_ = 0;
  engine::RoutineId hide_routine_ = 0;
  bool enabled_once_ = false;
  // The stick BindPlayerAxes is bound to. The kit drops a handler whose owner
  // is destroyed (with its animal or the scene), so nothing dangles.
  engine::Ref<engine::Joystick> bound_joystick_;
  std::uint32_t joystick_token_ = 0;              // its binding
};

// --- the 23 species controllers --------------------------------------------------
// Each is the shell with its species' table (game/species/shell/tables/<species>.cpp,
// which also defines species_traits(); game/register.cpp registers the type).
#define TALONFELL_SPECIES_CONTROLLER_CLASS(Name)                               \
  class Name final : public SpeciesController {                                \
   public:                                                                     \
    Name();                                                                    \
    static const SpeciesTraits& species_traits();                              \
    static void reflect(engine::TypeBuilder<Name>& t);                         \
  }

TALONFELL_SPECIES_CONTROLLER_CLASS(ArgeController);
TALONFELL_SPECIES_CONTROLLER_CLASS(BaryController);
TALONFELL_SPECIES_CONTROLLER_CLASS(BaryController2);
TALONFELL_SPECIES_CONTROLLER_CLASS(BrachController);
TALONFELL_SPECIES_CONTROLLER_CLASS(CarnController);
TALONFELL_SPECIES_CONTROLLER_CLASS(CompController);
TALONFELL_SPECIES_CONTROLLER_CLASS(DimeController);
TALONFELL_SPECIES_CONTROLLER_CLASS(IguaController);
TALONFELL_SPECIES_CONTROLLER_CLASS(KentController);
TALONFELL_SPECIES_CONTROLLER_CLASS(OviController);
TALONFELL_SPECIES_CONTROLLER_CLASS(PachyController);
TALONFELL_SPECIES_CONTROLLER_CLASS(ParaController);
TALONFELL_SPECIES_CONTROLLER_CLASS(PteraController);
TALONFELL_SPECIES_CONTROLLER_CLASS(QuetController);
TALONFELL_SPECIES_CONTROLLER_CLASS(RaptorController);
TALONFELL_SPECIES_CONTROLLER_CLASS(RexController);
TALONFELL_SPECIES_CONTROLLER_CLASS(SpinoController);
TALONFELL_SPECIES_CONTROLLER_CLASS(StegController);
TALONFELL_SPECIES_CONTROLLER_CLASS(StyraController);
TALONFELL_SPECIES_CONTROLLER_CLASS(TricController);
TALONFELL_SPECIES_CONTROLLER_CLASS(TrooController);

/// Anky's frame step writes its "Attack" parameter through an operation of
/// its own, which its body calls once per frame (steg_anky.cpp).
class AnkyController final : public SpeciesController {
 public:
  AnkyController();
  static const SpeciesTraits& species_traits();
  static void reflect(engine::TypeBuilder<AnkyController>& t);

 private:
  friend struct AnkyOperations;
  /// "Attack" := the answer of key Mouse0, which the jaw step of the same
  /// frame also uses. Called only by the body's frame step, once per frame.
  void AttackOn();
};

/// Dilo also carries the link to its character-controller component, which
/// its body fetches at creation and nothing uses.
class DiloController final : public SpeciesController {
 public:
  DiloController();
  engine::Ref<engine::Component> controller;
  static const SpeciesTraits& species_traits();
  static void reflect(engine::TypeBuilder<DiloController>& t);
};

}  // namespace talonfell
