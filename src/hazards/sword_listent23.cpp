#include "hazards/sword_listent23.h"

#include <string>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

namespace {

/// A melted sword disappears this long after the lava touched it ...
constexpr float kMeltSeconds = 1.0f;
/// ... and the level fails a little before that.
constexpr float kMeltFailSeconds = 0.5f;
/// An enemy that touched the sword has it gone this long after.
constexpr float kTakenByEnemySeconds = 0.5f;

}  // namespace

REGISTER_TYPE(sword_listent23, t) { t.field("skip_body", &sword_listent23::skip_body); }

void sword_listent23::onTriggerEnter(Collider& otherCollider) {
  if (checkAlready) return;
  SceneObject& other = otherCollider.gameObject();
  const std::string name = other.name;
  const std::string tag = other.tag;
  const bool enemyBody = tag.find(names::kBossBodyTag) != std::string::npos;

  // 1. The player takes it.
  if (tag == names::kPlayerTag) {
    if (SceneObject* s = sword()) engine().destroy(s);
    if (auto* p = PlayerManager::player_move.get()) p->player_collect_Weapon();
    checkAlready = true;
  }

  // 2. Lava melts it, and with it the level.
  if (name == names::kLava) {
    if (SceneObject* s = sword())
      if (auto* animator = s->getComponentInChildren<Animator>()) animator->play("destroy");
    SoundManagerTarvexGame::getInstance()->Play_Lava_To_rock();
    startSequence(waiToDestoy());
    startSequence(waitToFail());
  }

  // 3. An enemy takes it away.
  if (!skip_body && enemyBody) startSequence(waiToDestoyWeapon());
}

Sequence sword_listent23::waiToDestoy() {
  co_await wait(kMeltSeconds);
  gameObject().setActive(false);
}

Sequence sword_listent23::waitToFail() {
  co_await wait(kMeltFailSeconds);
  if (auto* p = PlayerManager::player_move.get()) p->player_Get_Die_OH_NO();
  Triger_Win_Fail::showFail();
}

Sequence sword_listent23::waiToDestoyWeapon() {
  co_await wait(kTakenByEnemySeconds);
  if (SceneObject* s = sword()) engine().destroy(s);
}
