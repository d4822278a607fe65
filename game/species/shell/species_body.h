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
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/object_memory.h"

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
  bool needs_rigidbody = false;            // a dynamic Rigidbody the body switches (kinematic, gravity)
  std::vector<std::string> states;         // "Rex|Walk": every state name a table tests
  std::vector<std::string> normal_states;  // states that must carry the tag "Normal"
  std::vector<Parameter> parameters;
  std::vector<std::string> bones;          // paths below the animal's object ("Rex/root/spine0")
  std::vector<std::string> clips;          // the body's audio clip fields, which content must set
  std::vector<std::string> kinematic_states;  // states in which the body makes its rigid body kinematic
};

class SpeciesBody {
 public:
  virtual ~SpeciesBody() = default;

  // Bodies come from the object blocks (engine/core/object_memory.h), as
  // their controllers do: a body is made while its controller is built, so
  // it lies right after it and the two are read together.
  static void* operator new(std::size_t bytes) {
    return engine::object_memory::allocate(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  }
  static void* operator new(std::size_t bytes, std::align_val_t align) {
    return engine::object_memory::allocate(bytes, static_cast<std::size_t>(align));
  }
  static void operator delete(void* p, std::size_t bytes) noexcept {
    engine::object_memory::release(p, bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  }
  static void operator delete(void* p, std::size_t bytes, std::align_val_t align) noexcept {
    engine::object_memory::release(p, bytes, static_cast<std::size_t>(align));
  }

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

  /// The storage of the body's content-set audio clip field `index` (its
  /// kind's `clip_fields`), or nullptr when this body has no such field.
  virtual engine::AudioClip* clip_field(std::size_t /*index*/) { return nullptr; }

  /// The frame-driven body a body runs inside it (Ptera's flight wraps one),
  /// for tests and tools; nullptr by default.
  virtual const SpeciesBody* frame_driven_part() const { return nullptr; }

  /// The body's own state for the scene dump (the controller's runtime
  /// "body"); nothing by default. Must not change the body.
  virtual void dump(nlohmann::json& /*out*/) const {}
};

/// How a species' table names its body: a factory, so each animal gets its own.
struct BodyKind {
  const char* name;  // for logs and the content check
  std::unique_ptr<SpeciesBody> (*make)(const SpeciesTraits& traits);
  /// The body's own fields that content sets (its audio clips), in declared
  /// order. They register as fields of the species controller under these
  /// names, before the record's, and live in the body (SpeciesBody::clip_field).
  std::span<const std::string_view> clip_fields = {};
};

/// The body of a species that has none of its own yet: the creation lookups,
/// the decisions of a thinking computer-controlled animal and the consumption
/// of its requests, so decisions, bites and deaths work.
extern const BodyKind kStandInBody;

}  // namespace talonfell
