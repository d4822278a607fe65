/*
 * Reads the species choice back from the preferences; a bad value is answered with slot 0 but not
 * rewritten, so later reads warn again until it changes.
 */
#include "game/play/scene_flow.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "game/species/roster.h"

namespace talonfell {

std::int32_t stored_species_slot(engine::World& world, std::string_view owner) {
  const std::int32_t stored = world.prefs().get_int(pref_keys::kDino, 0);
  if (roster_slot(stored)) return stored;
  engine::log::warning(owner, ": stored \"Dino\" ", stored, " is outside 0..", kRosterSize - 1, "; starting as ",
                       kRoster[0].word, " (0)");
  return 0;
}

}  // namespace talonfell
