#pragma once
// The bodies of the first template that exist, as their species' tables name
// them (game/species/shell/tables/<species>.cpp: `.body = &kRexBody`). Each
// runs FrameDrivenBody on its species' BodyTable (frame_driven_body.h).
#include "game/species/shell/species_body.h"

namespace talonfell {

extern const BodyKind kRexBody;     // rex_spino.cpp
extern const BodyKind kSpinoBody;   // rex_spino.cpp
extern const BodyKind kRaptorBody;  // raptor_dilo.cpp
extern const BodyKind kDiloBody;    // raptor_dilo.cpp
extern const BodyKind kOviBody;     // ovi_comp.cpp
extern const BodyKind kCompBody;    // ovi_comp.cpp
extern const BodyKind kTricBody;    // tric.cpp
extern const BodyKind kStegBody;    // steg_anky.cpp
extern const BodyKind kAnkyBody;    // steg_anky.cpp
extern const BodyKind kDimeBody;    // para_dime.cpp
extern const BodyKind kParaBody;    // para_dime.cpp
extern const BodyKind kBrachBody;   // brach.cpp
extern const BodyKind kPteraBody;   // ptera.cpp: the template with the flight (flight_model.h)
extern const BodyKind kQuetBody;    // quet.cpp: the second flyer's own body

namespace bodies_first {
class FlightModel;
}
/// The flight of a Ptera body (its MaxHeight, speeds), else nullptr.
bodies_first::FlightModel* ptera_flight(SpeciesBody& body);
/// The MaxHeight of a Quet body (private to it: the scene never sets it), else nullptr.
float* quet_max_height(SpeciesBody& body);

}  // namespace talonfell
