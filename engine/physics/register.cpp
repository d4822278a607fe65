/*
 * Hands the registry each component type of the module paired with its class name as text, the
 * base Collider first, and keeps no state itself.
 */
#include "engine/physics/register.h"

#include "engine/physics/physics.h"

namespace engine {

void register_physics(Registry& registry) {
  registry.add<Collider>("Collider");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<MeshCollider>("MeshCollider");
  registry.add<TerrainCollider>("TerrainCollider");
  registry.add<Rigidbody>("Rigidbody");
  registry.add<CharacterMotor>("CharacterMotor");
}

}  // namespace engine
