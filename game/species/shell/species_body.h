#pragma once
// The seam between the control shell and a species' body. A body turns the
// control record into animation parameters, sounds, motion and bone bends;
// the species controller owns exactly one and calls it from its own engine
// callbacks, in the frame's order:
//
//   creation        create()            at start, or when first enabled (creation())
//   each physics    physics_step()      fixed_update, zero or more times a frame
//   each frame      frame()             update: AIMove first for a thinking
//                                       computer-controlled animal, then the keys
//   after animation after_animation()   late_update: clamps and bone bends
//
// A body reads the record and asks its keys through the controller it is
// given (GetKey, AIMove, FindPlayerComponents); it never holds the controller
// past the call. Which body a species has is its table's `body` entry; the
// shell never knows which one it carries. Until a species' body exists the
// stand-in serves (stand_in_body.cpp).
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace talonfell {

class SpeciesController;
struct SpeciesTraits;

/// What a body needs of its content, for the content check: the animator
/// states it tests, the parameters it writes, the bones it bends and the
/// clip fields it plays. Names are exact (case included).
struct BodyContract {
  enum class ParameterType { Int, Float, Bool, Trigger };
  struct Parameter {
    std::string name;
    ParameterType type;
  };
  bool needs_animator = false;
  bool needs_audio_source = false;
  std::vector<std::string> states;         // "Rex|Walk": every state name a table tests
  std::vector<std::string> normal_states;  // states that must carry the tag "Normal"
  std::vector<Parameter> parameters;
  std::vector<std::string> bones;          // paths below the animal's object ("Rex/root/spine0")
};

class SpeciesBody {
 public:
  virtual ~SpeciesBody() = default;

  /// When the creation steps run: before the first frame (most species) or
  /// when the controller is first enabled (Arge).
  enum class Creation { at_start, first_enable };
  virtual Creation creation() const { return Creation::at_start; }

  virtual void create(SpeciesController&) {}
  virtual void frame(SpeciesController&) {}
  virtual void physics_step(SpeciesController&) {}
  virtual void after_animation(SpeciesController&) {}

  /// Contacts of the animal's own colliders, as each physics step reports them.
  enum class Contact { enter, stay, exit };
  virtual void collision(SpeciesController&, const engine::Collision&, Contact) {}
  virtual void trigger(SpeciesController&, engine::Collider&, Contact) {}

  /// What this body needs of the content of the controller's object.
  virtual void describe(const SpeciesController&, BodyContract&) const {}
};

/// How a species' table names its body: a factory, so each animal gets its own.
struct BodyKind {
  const char* name;  // for logs and the content check
  std::unique_ptr<SpeciesBody> (*make)(const SpeciesTraits& traits);
};

/// The body of a species that has none of its own yet: the creation lookups,
/// the decisions of a thinking computer-controlled animal and the consumption
/// of its requests, so decisions, bites and deaths work.
extern const BodyKind kStandInBody;

}  // namespace talonfell
