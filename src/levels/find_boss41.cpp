/*
 * Starts with a fixed marker and switches to live enemies: the player's entry fills `player_come`,
 * which unlocks the enemy branch. Each later enemy overwrites `target` and the direction, so the
 * newest one wins.
 */
#include "levels/find_boss41.h"

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "core/names.h"
#include "enemies/enemy_scene_checks.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(find_boss41, t) { t.field(FIELD(target)); }
[[maybe_unused]] const bool kNeedsTarget = requireReference("find_boss41", "target");

void find_boss41::start() { player = engine().findWithTag(names::kPlayerTag); }

void find_boss41::onTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  if (o.tag == names::kPlayerTag) {
    player_come = &o;
    walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, lefRUn);
  }
  if (o.tag == names::kBossTag && player_come) {
    target = &o;
    float px = 0;
    Player_Move* move = PlayerManager::player_move.get();
    // `target` already names the enemy here; if either lookup fails, the walk in progress is left
    // as it was.
    if (!move || !playerWalkX(player.get(), px)) return;
    // Right while the player stands left of the enemy, else left.
    lefRUn = !(px < o.position().x);
    // With the player at 3, an enemy at 7 gives a walk right; equal x counts as left.
    walkPlayer(*move, lefRUn);
  }
}
