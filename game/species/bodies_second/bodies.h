#pragma once
// The bodies of the second template that exist, as their species' tables
// name them (game/species/shell/tables/<species>.cpp: `.body = &kCarnBody`).
// Each runs GroundAlignedBody on its species' GroundTable
// (ground_aligned_body.h).
#include "game/species/shell/species_body.h"

namespace talonfell {

extern const BodyKind kCarnBody;   // carn.cpp
extern const BodyKind kKentBody;   // kent.cpp
extern const BodyKind kStyraBody;  // styra.cpp
extern const BodyKind kIguaBody;   // igua.cpp
extern const BodyKind kPachyBody;  // pachy.cpp
extern const BodyKind kArgeBody;   // arge.cpp
extern const BodyKind kTrooBody;   // troo.cpp
extern const BodyKind kBaryBody;   // bary.cpp

namespace bodies_second {
struct GroundTable;
// Each species' tables (ground_aligned_body.h), which its body and its
// creature script run.
extern const GroundTable kCarnTable;
extern const GroundTable kKentTable;
extern const GroundTable kStyraTable;
extern const GroundTable kIguaTable;
extern const GroundTable kPachyTable;
extern const GroundTable kArgeTable;
extern const GroundTable kTrooTable;
}  // namespace bodies_second

}  // namespace talonfell
