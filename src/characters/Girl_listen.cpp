#include "characters/Girl_listen.h"

#include "audio/SoundManagerTarvexGame.h"
#include "characters/Girl_Manager.h"
#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace {

/// Her death by lava or a stone fails the level this long after.
constexpr float kFailDelay = 0.5f;
/// The player who reached her is greeted this long after.
constexpr float kGreetDelay = 0.5f;
/// Struck by an enemy: she dies this long after the contact, and the level fails after that.
constexpr float kStruckDieDelay = 0.3f;
constexpr float kStruckFailDelay = 0.5f;
constexpr float kBloodSeconds = 1.0f;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }
Girl_Move* girl() { return Girl_Manager::Girl_Move.get(); }
Player_Move* playerMove() { return PlayerManager::player_move.get(); }

void girlDies() {
  if (auto* g = girl()) g->player_Get_Die();
}

}  // namespace

REGISTER_TYPE(Girl_listen, t) { t.field("blood", &Girl_listen::blood); }
[[maybe_unused]] const bool kNeedsBlood = requireReference("Girl_listen", "blood");

// Her rules, in the order they are tested; every row that matches acts.
const ContactRules<Girl_listen>& Girl_listen::rules() {
  using G = Girl_listen;
  static const ContactRules<G> table = {
      {{nameIs(names::kLava)}, &G::burnInLava},
      {ContactMatchAny::namesAre(names::kTreasureParticles), &G::cheerAtTreasure},
      {{tagIs(names::kBossBodyTag)}, &G::struckByEnemy},
      {{tagIs(names::kPlayerBodyTag)}, &G::reachedByPlayer},
      {{tagIs(names::kThrownStoneTag)}, &G::hitByStone},
  };
  return table;
}

void Girl_listen::onTriggerEnter(Collider& other) {
  if (check_show_complete) return;
  rules().apply(*this, other.gameObject());
}

void Girl_listen::burnInLava(SceneObject&) {
  check_show_complete = true;
  girlDies();
  sound()->Play_Hot_lava();
  startSequence(waitToFail());
}

// Treasure falling on her: the player cheers, but nothing is decided.
void Girl_listen::cheerAtTreasure(SceneObject&) {
  if (auto* p = playerMove()) p->player_Get_WIN();
}

// An enemy's body: it strikes her down. Her fate stays open, so a second blow strikes again.
void Girl_listen::struckByEnemy(SceneObject&) { startSequence(wait_Was_Chem_GetDie()); }

void Girl_listen::reachedByPlayer(SceneObject&) {
  check_show_complete = true;
  startSequence(waitToWin());
}

void Girl_listen::hitByStone(SceneObject& stone) {
  check_show_complete = true;
  splashBlood();
  engine().destroy(&stone);
  sound()->PlayThrowRock();
  sound()->PlayGirl_Hurt();
  girlDies();
  startSequence(waitToFail());
}

Sequence Girl_listen::waitToFail() {
  co_await wait(kFailDelay);
  if (auto* p = playerMove()) p->player_Get_Die_OH_NO();
  Triger_Win_Fail::FAIL_FLAG = true;
}

Sequence Girl_listen::waitToWin() {
  co_await wait(kGreetDelay);
  sound()->play_girl_smile();
  if (auto* g = girl()) g->play_girl_fun();
}

Sequence Girl_listen::wait_Was_Chem_GetDie() {
  co_await wait(kStruckDieDelay);
  girlDies();
  co_await wait(kStruckFailDelay);
  if (auto* p = playerMove()) p->player_Get_Die_OH_NO();
  Triger_Win_Fail::FAIL_FLAG = true;
}

void Girl_listen::splashBlood() {
  if (blood.empty()) return;
  SceneObject& self = gameObject();
  SceneObject* splash = engine().instantiate(blood.path, self.position(), self.rotation());
  if (splash) engine().destroy(splash, kBloodSeconds);
}
