/*
 * Turns walk, stop, outcome and attack commands into facing, animation, sound and velocity on the
 * shared body. A walk command only stores a direction; update() applies the speed on later frames
 * and runs the stuck check. STOP_MOVE_ALL, set by outcomes, and LOCK_ACTION, set by an attack,
 * both make walk commands and update() return early. Timed changes, such as releasing the attack
 * lock, run as sequences after the command has returned.
 */
#include "characters/Player_Move.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/type_registry.h"

namespace {

/// A stuck-check window lasts a little over this many seconds ...
constexpr double kStuckWindowSeconds = 0.3;
/// ... and ends in a hop when the body advanced less than this horizontally.
constexpr float kStuckDistance = 0.08f;
/// The sword attack locks the player this long.
constexpr float kAttackLockSeconds = 1.5f;
/// The slash sounds, and the outcome lock lifts, this long after the attack began.
constexpr float kSlashDelay = 0.5f;
/// The victory pose turns back to idle after this long.
constexpr float kVictoryPoseSeconds = 3.0f;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }

}  // namespace

REGISTER_TYPE(Player_Move, t) {
  (void)t;  // every field is found or set by code
}

void Player_Move::start() {
  STOP_MOVE_ALL = false;
  DIE_PLAYER = false;
  player = engine().findWithTag(names::kPlayerTag);
  if (!player) return;
  // Without this child the animator is bound as null, and play() then does nothing while movement
  // still works.
  SceneObject* content = player->findChild(names::kPlayerContent, true);
  bindBody(player.get(), content ? content->getComponent<Animator>() : nullptr,
           player->getComponent<Rigidbody>());
}

void Player_Move::update() {
  if (LOCK_ACTION || STOP_MOVE_ALL) return;
  // walkStep() returns false while standing, so a player at rest is not taken for a stuck one and
  // does not hop.
  if (walkStep(speed)) Jump();
}

void Player_Move::Jump() { hopWhenStuck(kStuckWindowSeconds, kStuckDistance, MoveUp); }

// -- walking ----------------------------------------------------------------------------------

void Player_Move::moveLeft() {
  if (LOCK_ACTION || STOP_MOVE_ALL) return;
  FilpLeft();
  play("13_ Run");
  move_index = 1;
}

void Player_Move::moveLeft(float) { moveLeft(); }

void Player_Move::moveLeft_sword() {
  if (LOCK_ACTION || STOP_MOVE_ALL) return;
  FilpLeft();
  play("45_ Run Sword");
  move_index = 1;
}

void Player_Move::moveRight() {
  if (LOCK_ACTION || STOP_MOVE_ALL) return;
  FilpRight();
  play("13_ Run");
  move_index = 2;
}

void Player_Move::moveRight_sword() {
  if (LOCK_ACTION || STOP_MOVE_ALL) return;
  FilpRight();
  play("45_ Run Sword");
  move_index = 2;
}

void Player_Move::stopMove() {
  if (LOCK_ACTION) return;
  move_index = 0;
  play("01_ Idle");
  setVelocity({0, 0});
}

void Player_Move::stopMove_Sword() {
  if (LOCK_ACTION) return;
  move_index = 0;
  play("41_ Sword");
  setVelocity({0, 0});
}

// -- outcomes ---------------------------------------------------------------------------------

void Player_Move::player_Get_Die() {
  DIE_PLAYER = true;
  sound()->PlayPlayer_Hurt();
  STOP_MOVE_ALL = true;
  move_index = 0;
  play("38_ Dead");
  setVelocity({0, 0});
  freezeBody();
}

void Player_Move::player_Get_Die_OH_NO() {
  // Recorded before the test below, so the death counts even when an earlier outcome or a running
  // attack keeps its own animation.
  DIE_PLAYER = true;
  if (STOP_MOVE_ALL || LOCK_ACTION) return;
  sound()->PlayPlayer_Oh_NO();
  STOP_MOVE_ALL = true;
  move_index = 0;
  play("34_ Dizzy");
  setVelocity({0, 0});
  freezeBody();
}

void Player_Move::player_Get_WIN() {
  // After player_Get_WIN_Help_Girl() has set this flag, the later victory call ends here, so the
  // crouch stays and the smile sound is not repeated.
  if (STOP_MOVE_ALL) return;
  STOP_MOVE_ALL = true;
  sound()->PlayPlayer_SMILE();
  stopBody();
  freezeBody();
  play("06_ Happy");
  startSequence(wait_time_to_idle());
}

void Player_Move::player_Get_WIN_Help_Girl() {
  if (STOP_MOVE_ALL) return;
  STOP_MOVE_ALL = true;
  sound()->PlayPlayer_SMILE();
  stopBody();
  play("24_ Crouch");
}

void Player_Move::player_collect_Weapon() {
  if (LOCK_ACTION) return;
  sound()->play_collect_sword();
  play("41_ Sword");
  stopBody();
}

void Player_Move::player_Fight_Boss() {
  // A second attack during the lock is refused. Otherwise one begun at 1.0 s would be unlocked at
  // 1.5 s by the first attack's sequence, not at 2.5 s.
  if (LOCK_ACTION) return;
  LOCK_ACTION = true;
  startSequence(lockACtionPlayer(kAttackLockSeconds));
  play("42_SwordAttack");
  startSequence(waitWasChem());
  stopBody();
}

Sequence Player_Move::lockACtionPlayer(float second) {
  LOCK_ACTION = true;
  co_await wait(second);
  LOCK_ACTION = false;
}

Sequence Player_Move::waitWasChem() {
  co_await wait(kSlashDelay);
  sound()->PlaySide_sWord();
  // Walking still waits for LOCK_ACTION, which lasts about one second more.
  STOP_MOVE_ALL = false;
}

Sequence Player_Move::wait_time_to_idle() {
  co_await wait(kVictoryPoseSeconds);
  play("01_ Idle");
}
