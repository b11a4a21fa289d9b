/*
 * Looks the player up once by tag, then uses its position, rather than the entering collider's, to
 * choose the direction on each entry.
 */
#include "levels/listern_player_46.h"

#include "core/names.h"
#include "enemies/enemy_scene_checks.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(listern_player_46, t) { t.field(FIELD(target)); }
[[maybe_unused]] const bool kNeedsTarget = requireReference("listern_player_46", "target");

void listern_player_46::start() { player = engine().findWithTag(names::kPlayerTag); }

void listern_player_46::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != names::kPlayerTag) return;
  // The result is ignored: if something is missing nothing starts, and the next entry tries again.
  walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, lefRUn);
}
