#include "characters/trigger_player_body.h"

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "core/GameManagerTarvex.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"

namespace {

/// Treasure touched: the victory comes this long after, unless the player dies meanwhile.
constexpr float kWinDelay = 1.8f;
/// A death raises the fail this long after the contact.
constexpr float kFailDelay = 0.2f;
/// Struck down by an enemy: the death animation, the blood and the fail come at these steps.
constexpr float kStruckDieDelay = 0.3f;
constexpr float kStruckBloodDelay = 0.2f;
constexpr float kStruckFailDelay = 0.5f;
/// Armed contact with an enemy: the attack starts this long after, if the level is undecided.
constexpr float kAttackDelay = 0.5f;
/// Level 59 only: after the attack the player walks on toward the chest this long later.
constexpr float kWalkOnDelay = 0.8f;
constexpr int kWalkOnLevel = 59;
/// The base sorting order that puts the player in front of the enemy striking it.
constexpr int kStruckSortingOrder = 35;
/// The blood splash lasts this long.
constexpr float kBloodSeconds = 1.0f;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }
Player_Move* playerMove() { return PlayerManager::player_move.get(); }

}  // namespace

bool trigger_player_body::wasDie_Before = false;
bool trigger_player_body::check_show_complete = false;

REGISTER_TYPE(trigger_player_body, t) { t.field(FIELD(blood)); }
REGISTER_STATIC_RESET(&trigger_player_body::resetStatics);

void trigger_player_body::resetStatics() {
  wasDie_Before = false;
  check_show_complete = false;
}

void trigger_player_body::start() {
  player = engine().findWithTag(names::kPlayerTag);
  check_show_complete = false;
  wasDie_Before = false;
}

void trigger_player_body::getDieOutSide() {
  decideDeath();
  sound()->PlaySide_sWord();
  if (auto* p = playerMove()) p->player_Get_Die();
}

// The body's rules, in the order they are tested; every row that matches acts.
const ContactRules<trigger_player_body>& trigger_player_body::rules() {
  using B = trigger_player_body;
  static const ContactRules<B> table = {
      // 1. Gold or a diamond: the victory follows unless the player dies first.
      {ContactMatchAny::namesAre(names::kTreasureParticles), &B::touchTreasure},
      // 2. Lava.
      {{nameIs(names::kLava)}, &B::burnInLava},
      // 3. A thrown stone.
      {{tagIs(names::kThrownStoneTag)}, &B::hitByStone},
      // 4. Poison gas.
      {{nameIs(names::kPoisonGas)}, &B::breathePoison},
      // 5. An enemy's body; 6. the spider's.
      {{tagIs(names::kBossBodyTag)}, [](B& self, SceneObject& o) { self.meetEnemy(o, true); }},
      {{tagIs(names::kSpiderBodyTag)}, [](B& self, SceneObject& o) { self.meetEnemy(o, false); }},
      // 7. The girl: turn to her, crouch, and win.
      {{tagIs(names::kGirlBodyTag)}, &B::reachGirl},
      // 8. A treasure chest.
      {{tagIs(names::kTreasureBodyTag)}, &B::reachChest},
      // 9. A spike board.
      {{tagIs(names::kSpikeBoardTag)}, &B::fallOnSpikes},
  };
  return table;
}

void trigger_player_body::onTriggerEnter(Collider& otherCollider) {
  if (check_show_complete || wasDie_Before) return;
  rules().apply(*this, otherCollider.gameObject());
}

void trigger_player_body::touchTreasure(SceneObject&) { startSequence(waitToShowWin()); }

void trigger_player_body::burnInLava(SceneObject&) {
  sound()->Play_Hot_lava();
  decideDeath();
  if (Player_Move* move = playerMove()) move->player_Get_Die();
  startSequence(waitIshaveFail());
}

void trigger_player_body::hitByStone(SceneObject& stone) {
  decideDeath();
  splashBlood();
  engine().destroy(&stone);
  sound()->PlayThrowRock();
  sound()->PlayPlayer_Hurt();
  if (Player_Move* move = playerMove()) move->player_Get_Die();
  startSequence(waitIshaveFail());
}

void trigger_player_body::breathePoison(SceneObject&) {
  decideDeath();
  if (Player_Move* move = playerMove()) move->player_Get_Die_OH_NO();
  startSequence(waitIshaveFail());
}

void trigger_player_body::reachGirl(SceneObject& girlBody) {
  faceTowards(girlBody.position().x);
  if (Player_Move* move = playerMove()) move->player_Get_WIN_Help_Girl();
  startSequence(waitToShowWin());
}

void trigger_player_body::reachChest(SceneObject&) {
  if (Player_Move* move = playerMove()) move->stopMove();
  startSequence(waitToShowWin());
}

void trigger_player_body::fallOnSpikes(SceneObject&) {
  decideDeath();
  splashBlood();
  sound()->PlaySide_sWord();
  if (Player_Move* move = playerMove()) move->player_Get_Die();
  startSequence(waitIshaveFail());
}

void trigger_player_body::decideDeath() {
  check_show_complete = true;
  wasDie_Before = true;
}

void trigger_player_body::meetEnemy(SceneObject& enemyBody, bool raiseSortingOrder) {
  if (playerCarriesSword()) {
    startSequence(delayChemBoss(enemyBody.position()));
    return;
  }
  decideDeath();
  if (raiseSortingOrder) {
    if (SceneObject* content = playerContent(player.get()))
      if (auto* rig = content->getComponent<RigRenderer>())
        rig->setBaseSortingOrder(kStruckSortingOrder);
  } else {
    splashBlood();
  }
  startSequence(wait_Was_Chem_GetDie());
}

void trigger_player_body::splashBlood() {
  if (blood.empty()) return;
  SceneObject& self = gameObject();
  SceneObject* splash = engine().instantiate(blood.path, self.position(), self.rotation());
  if (splash) engine().destroy(splash, kBloodSeconds);
}

void trigger_player_body::faceTowards(float x) {
  Player_Move* move = playerMove();
  SceneObject* content = playerContent(player.get());
  if (!move || !content) return;
  if (content->position().x > x)
    move->FilpLeft();
  else
    move->FilpRight();
}

Sequence trigger_player_body::waitToShowWin() {
  co_await wait(kWinDelay);
  if (wasDie_Before) co_return;
  if (auto* move = playerMove()) move->player_Get_WIN();
  check_show_complete = true;
  Triger_Win_Fail::showWin();
}

Sequence trigger_player_body::waitIshaveFail() {
  co_await wait(kFailDelay);
  check_show_complete = true;
  Triger_Win_Fail::showFail();
}

Sequence trigger_player_body::wait_Was_Chem_GetDie() {
  co_await wait(kStruckDieDelay);
  if (auto* move = playerMove()) move->player_Get_Die();
  co_await wait(kStruckBloodDelay);
  splashBlood();
  co_await wait(kStruckFailDelay);
  Triger_Win_Fail::showFail();
}

Sequence trigger_player_body::delayChemBoss(Vec3 pos) {
  co_await wait(kAttackDelay);
  if (check_show_complete || wasDie_Before) co_return;
  faceTowards(pos.x);
  if (auto* move = playerMove()) move->player_Fight_Boss();
  if (GameManagerTarvex::getCurrentLevel() == kWalkOnLevel) startSequence(waitMoveLeftRight());
}

Sequence trigger_player_body::waitMoveLeftRight() {
  co_await wait(kWalkOnDelay);
  // The attack that started this still locks the player (1.5 s), and a locked player refuses
  // every walk: the walk waits for the lock to lift, or it would never happen.
  while (playerMove() && playerMove()->LOCK_ACTION) co_await wait(0);
  SceneObject* treasure = engine().findWithTag(names::kTreasureBodyTag);
  SceneObject* content = playerContent(player.get());
  Player_Move* move = playerMove();
  if (!treasure || !content || !move) co_return;
  walkPlayer(*move, content->position().x > treasure->position().x);
}
