/*
 * Judges the player's contacts through two rule tables, one for triggers and one for solid
 * collisions, and turns matches into player commands and delayed win or fail sequences. Both entry
 * points first test the guard that the variant's row points to; decide() sets it, and new contacts
 * are then ignored. Sequences already started do not test the guard and run to their end.
 */
#include "characters/player_trigger_variant.h"

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

constexpr float kWinDelay = 1.8f;
constexpr float kFailDelay = 0.2f;
/// Struck down by an enemy: the death this long after the touch, the fail this long after that.
constexpr float kStruckDieDelay = 0.3f;
constexpr float kStruckFailDelay = 0.5f;
/// Enemies are known to these rules by a part of their object's name.
constexpr char kEnemyNamePart[] = "Boss";

bool triger2Decided = false;
bool trigger23Decided = false;

Player_Move* playerMove() { return PlayerManager::player_move.get(); }

// The guard is held by pointer, so instances registered under the same name share one flag, while
// the two names stay independent.
const FamilyRow<PlayerTriggerVariantKind> kVariants[] = {
    {"player_triger2", {false, &triger2Decided}},
    {"player_trigger_23", {true, &trigger23Decided}},
};

}  // namespace

REGISTER_FAMILY(PlayerTriggerVariant, kVariants, t) { (void)t; }
REGISTER_STATIC_RESET(&PlayerTriggerVariant::resetStatics);

void PlayerTriggerVariant::resetStatics() {
  triger2Decided = false;
  trigger23Decided = false;
}

// The guard outlives the object, so it is reopened here; otherwise a fate decided in an earlier
// level would block this one.
void PlayerTriggerVariant::start() { *m_kind.guard = false; }

const ContactRules<PlayerTriggerVariant>& PlayerTriggerVariant::triggerRules() {
  using V = PlayerTriggerVariant;
  static const ContactRules<V> table = {
      // 1. Treasure closes the rule set at once and wins 1.8 s later.
      {ContactMatchAny::namesAre(names::kTreasureParticles), &V::touchTreasureClosing},
      // 2. An enemy, by name.
      {{nameContains(kEnemyNamePart)}, &V::meetEnemy},
  };
  return table;
}

const ContactRules<PlayerTriggerVariant>& PlayerTriggerVariant::collisionRules() {
  using V = PlayerTriggerVariant;
  static const ContactRules<V> table = {
      {{nameIs(names::kLava)}, &V::burnInLava},
      {{nameIs(names::kPoisonGas)}, &V::breathePoison},
      // 3. Treasure met solidly wins too, but leaves the rule set open meanwhile.
      {ContactMatchAny::namesAre(names::kTreasureParticles), &V::touchTreasure},
      {{tagIs(names::kGirlTag)}, &V::reachGirl},
  };
  return table;
}

void PlayerTriggerVariant::onTriggerEnter(Collider& other) {
  if (*m_kind.guard) return;
  triggerRules().apply(*this, other.gameObject());
}

void PlayerTriggerVariant::onCollisionEnter(Collision& collision) {
  if (*m_kind.guard || !collision.gameObject) return;
  collisionRules().apply(*this, *collision.gameObject);
}

void PlayerTriggerVariant::touchTreasureClosing(SceneObject&) {
  decide();
  startSequence(waitToShowWin());
}

void PlayerTriggerVariant::touchTreasure(SceneObject&) { startSequence(waitToShowWin()); }

void PlayerTriggerVariant::meetEnemy(SceneObject&) {
  // Closed before any wait, so a second enemy touched during the 0.3 s before the death cannot
  // start another one.
  decide();
  if (!playerCarriesSword()) {
    startSequence(wait_Was_Chem_GetDie());
    return;
  }
  if (Player_Move* move = playerMove()) move->player_Fight_Boss();
  // The attack lock ends at 1.5 s and the win comes at 1.8 s, so the victory pose does not cut
  // into the attack.
  if (m_kind.armedFightWins) startSequence(waitToShowWin());
}

void PlayerTriggerVariant::burnInLava(SceneObject&) {
  decide();
  if (Player_Move* move = playerMove()) move->player_Get_Die();
  startSequence(waitIshaveFail());
}

void PlayerTriggerVariant::breathePoison(SceneObject&) {
  decide();
  if (Player_Move* move = playerMove()) move->player_Get_Die_OH_NO();
  startSequence(waitIshaveFail());
}

void PlayerTriggerVariant::reachGirl(SceneObject&) {
  // Only the crouch is played here: the guard stays open and no win sequence is started.
  if (Player_Move* move = playerMove()) move->player_Get_WIN_Help_Girl();
}

Sequence PlayerTriggerVariant::waitToShowWin() {
  co_await wait(kWinDelay);
  if (Player_Move* move = playerMove()) move->player_Get_WIN();
  // Needed for touchTreasure(), which left the guard open; on the other paths it is already set.
  decide();
  Triger_Win_Fail::showWin();
}

Sequence PlayerTriggerVariant::waitIshaveFail() {
  co_await wait(kFailDelay);
  decide();
  Triger_Win_Fail::showFail();
}

Sequence PlayerTriggerVariant::wait_Was_Chem_GetDie() {
  co_await wait(kStruckDieDelay);
  if (Player_Move* move = playerMove()) move->player_Get_Die();
  co_await wait(kStruckFailDelay);
  // The waits add up, so the fail comes about 0.8 s after the touch, leaving the death animation
  // 0.5 s on view.
  Triger_Win_Fail::showFail();
}
