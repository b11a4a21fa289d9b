/*
 * Checks contacts against a single rule whose two tags are alternatives, and answers a match with
 * the player's death and the fail screen.
 */
#include "characters/head_layer_listen.h"

#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
#include "core/contact_rules.h"
#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {
void crushed(head_layer_listen&, SceneObject&) {
  // With no published controller the death is skipped, but the fail is still raised.
  if (Player_Move* move = PlayerManager::player_move.get()) move->player_Get_Die();
  Triger_Win_Fail::showFail();
}
}  // namespace

REGISTER_TYPE(head_layer_listen, t) { (void)t; }

void head_layer_listen::onTriggerEnter(Collider& other) {
  static const ContactRules<head_layer_listen> rules = {
      {{tagIs(names::kRollingRockTag), tagIs(names::kMaceTag)}, &crushed},
  };
  rules.apply(*this, other.gameObject());
}
