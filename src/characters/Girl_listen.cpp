#include "characters/Girl_listen.h"

#include <string>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/Girl_Manager.h"
#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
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

void Girl_listen::onTriggerEnter(Collider& otherCollider) {
  if (check_show_complete) return;
  SceneObject& other = otherCollider.gameObject();
  // Copied: a rule below may remove the other object.
  const std::string name = other.name;
  const std::string tag = other.tag;

  // 1. Lava.
  if (name == "DUNG_NHAM") {
    check_show_complete = true;
    girlDies();
    sound()->Play_Hot_lava();
    startSequence(waitToFail());
  }

  // 2. Treasure falling on her: the player cheers, but nothing is decided.
  if (name == "VANG" || name == "KIMCUONG" || name == "KIMCUONG_DO")
    if (auto* p = playerMove()) p->player_Get_WIN();

  // 3. An enemy's body: it strikes her down.
  if (tag == "Boss_Body") startSequence(wait_Was_Chem_GetDie());

  // 4. The player reached her.
  if (tag == "Player_Body") {
    check_show_complete = true;
    startSequence(waitToWin());
  }

  // 5. A thrown stone.
  if (tag == "stone_weapon") {
    check_show_complete = true;
    splashBlood();
    engine().destroy(&other);
    sound()->PlayThrowRock();
    sound()->PlayGirl_Hurt();
    girlDies();
    startSequence(waitToFail());
  }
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
