#include "hazards/box_treasure_listner.h"

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

namespace {
/// The open lid and its sparkle come this long after the player reaches the chest.
constexpr float kEffectDelay = 0.3f;
/// A melting chest disappears this long after the lava touched it ...
constexpr float kMeltSeconds = 1.0f;
/// ... and the level is lost this long after (before the chest is gone).
constexpr float kFailDelay = 0.5f;
}  // namespace

REGISTER_TYPE(box_treasure_listner, t) { t.field(FIELD(effect)); }

void box_treasure_listner::onTriggerEnter(Collider& other) {
  const SceneObject& o = other.gameObject();
  if (o.tag == names::kPlayerBodyTag) {
    playState("open_box");
    startSequence(waitshowEffect());
  }
  if (o.name == names::kLava) {
    playState("destroy");
    SoundManagerTarvexGame::getInstance()->Play_Lava_To_rock();
    startSequence(waiToDestoy());
    startSequence(waitToFail());
  }
}

void box_treasure_listner::playState(const char* state) {
  if (auto* animator = gameObject().getComponentInChildren<Animator>(true)) animator->play(state);
}

Sequence box_treasure_listner::waitshowEffect() {
  co_await wait(kEffectDelay);
  if (effect) effect->setActive(true);
  SoundManagerTarvexGame::getInstance()->PlayCollectCoin();
}

Sequence box_treasure_listner::waiToDestoy() {
  co_await wait(kMeltSeconds);
  gameObject().setActive(false);
}

Sequence box_treasure_listner::waitToFail() {
  co_await wait(kFailDelay);
  if (Player_Move* move = PlayerManager::player_move.get()) move->player_Get_Die_OH_NO();
  Triger_Win_Fail::showFail();
}
