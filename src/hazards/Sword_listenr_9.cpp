/*
 * Gives the sword to whichever of player or boss touches its trigger, hiding this object and
 * telling that character's controller about the pickup.
 */
#include "hazards/Sword_listenr_9.h"

#include <string>

#include "characters/PlayerManager.h"
#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(Sword_listenr_9, t) { t.field("sword_player", &Sword_listenr_9::sword_player); }
[[maybe_unused]] const bool kNeedsSword = requireReference("Sword_listenr_9", "sword_player");

void Sword_listenr_9::onTriggerEnter(Collider& other) {
  const std::string name = other.gameObject().name;
  if (name == names::kPlayerName) {
    // The pickup goes ahead even when no held sword is set.
    if (sword_player) sword_player->setActive(true);
    gameObject().setActive(false);
    if (auto* p = PlayerManager::player_move.get()) p->player_collect_Weapon();
  }
  // A substring match, unlike the player's exact one, so differently named bosses qualify.
  if (name.find(names::kBossNamePart) != std::string::npos) {
    gameObject().setActive(false);
    if (auto* boss = Boss_Manager::Boss_Move.get()) boss->player_collect_Weapon();
  }
}
