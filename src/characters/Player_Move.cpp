#include "characters/Player_Move.h"

#include <cmath>

#include "audio/SoundManagerTarvexGame.h"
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
  player = engine().findWithTag("Player");
  if (!player) return;
  if (SceneObject* content = player->findChild("contentPlayer", true))
    m_Animator = content->getComponent<Animator>();
  m_rigidbody = player->getComponent<Rigidbody>();
}

void Player_Move::update() {
  if (LOCK_ACTION || STOP_MOVE_ALL) return;
  if (move_index == 1) {
    setVelocity({-speed, velocity().y});
    Jump();
  } else if (move_index == 2) {
    setVelocity({speed, velocity().y});
    Jump();
  }
}

void Player_Move::Jump() {
  if (!player) return;
  Vec2 here = player->position().xy();
  if (!start_check) {
    checkPoint = here;
    time_start_check = engine().time();
    start_check = true;
  }
  if (engine().time() - time_start_check > kStuckWindowSeconds) {
    if (std::fabs(here.x - checkPoint.x) < kStuckDistance) setVelocity({velocity().x, MoveUp});
    start_check = false;
  }
}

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

void Player_Move::FilpLeft() {
  if (!player) return;
  Vec3 s = player->localScale();
  player->setLocalScale({-std::fabs(s.x), s.y, s.z});
}

void Player_Move::FilpRight() {
  if (!player) return;
  Vec3 s = player->localScale();
  player->setLocalScale({std::fabs(s.x), s.y, s.z});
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
  STOP_MOVE_ALL = false;
}

Sequence Player_Move::wait_time_to_idle() {
  co_await wait(kVictoryPoseSeconds);
  play("01_ Idle");
}

// -- body -------------------------------------------------------------------------------------

void Player_Move::play(const char* state) {
  if (m_Animator) m_Animator->play(state);
}

void Player_Move::setVelocity(Vec2 v) {
  if (m_rigidbody) m_rigidbody->setVelocity(v);
}

Vec2 Player_Move::velocity() const { return m_rigidbody ? m_rigidbody->velocity() : Vec2{}; }

void Player_Move::stopBody() {
  move_index = 0;
  setVelocity({0, 0});
}

void Player_Move::freezeBody() {
  if (!player) return;
  auto colliders = player->getComponents<Collider>();
  if (!colliders.empty()) colliders.front()->setEnabled(false);
  if (m_rigidbody) m_rigidbody->setBodyType(BodyType::Kinematic);
}
