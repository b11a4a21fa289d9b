/*
 * Turns toolbar presses into scene loads that run as fade sequences behind the loading overlay.
 * Restart may first hand over to an advertisement, in which case HandleOnAdClosed carries on with
 * the restart. Restart and skip share isRealyClick, which is set just before their load begins and
 * turns away later presses of either.
 */
#include "screens/click_feature_button.h"

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/type_registry.h"
#include "screens/FullScreenAd.h"
#include "screens/screen_helpers.h"

int click_feature_button::count_ad = 0;

REGISTER_TYPE(click_feature_button, t) {
  t.field(FIELD(loadingBg));
  t.method(METHOD(reLoadLevel));
  t.method(METHOD(LoadMenuScene));
  t.method(METHOD(loadSkipLevel));
  t.method(METHOD(HandleOnAdClosed));
}
REGISTER_STATIC_RESET([] { click_feature_button::count_ad = 0; });

namespace {
/// The restart press that asks for a full-screen advertisement (the fourth).
constexpr int kAdOnPress = 4;
constexpr int kFadeStep = 4;
constexpr float kMenuWait = 0.0004f;
constexpr float kLevelWait = 0.0005f;

bool playerIsDead() {
  // With no player registered the answer is false, so a restart is still allowed.
  Player_Move* player = PlayerManager::player_move.get();
  return player && player->DIE_PLAYER;
}
}  // namespace

void click_feature_button::reLoadLevel() {
  if (playerIsDead()) return;
  count_ad += 1;
  if (count_ad >= kAdOnPress) {
    // When show returns true the restart waits for the callback. When it returns false the level
    // restarts now and the count stays at 4 or above, so the next counted press asks again.
    if (full_screen_ad::show(*this, [this] { HandleOnAdClosed(); })) {
      count_ad = 0;
      return;
    }
  }
  if (isRealyClick) return;
  restartLevel();
}

void click_feature_button::HandleOnAdClosed() {
  // Another restart or a skip may have begun before this callback arrives; a second load must not
  // start on top of it.
  if (isRealyClick) return;
  restartLevel();
  full_screen_ad::resetAndLoadAgain();
}

void click_feature_button::restartLevel() {
  isRealyClick = true;
  screens::sound().stopLava_Background();
  screens::playClick();
  showLoadingOverlay();
  startSequence(LoadSceneFaster(levelSceneName(GameManagerTarvex::getCurrentLevel())));
}

void click_feature_button::LoadMenuScene() {
  screens::sound().stopLava_Background();  // the lava's loop ends with the level, whichever way out
  screens::playClick();
  showLoadingOverlay();
  startSequence(LoadScene(kMenuScene));
}

void click_feature_button::loadSkipLevel() {
  screens::playClick();
  const int coins = GameManagerTarvex::getNumberScore();
  if (coins < GameManagerTarvex::NUM_SCORE_SKIP_LEVEL) return;
  const int next = GameManagerTarvex::getCurrentLevel() + 1;
  // The isRealyClick test also keeps a second press from paying again while the first skip is
  // loading.
  if (next > GameManagerTarvex::TOTAL_LEVEL || isRealyClick) return;
  // Coins buy a way into the next level only where that level is shipped.
  if (!engine().scenes().exists(levelSceneName(next))) return;
  // Coins are taken only after all the checks above have passed, so a refused skip costs nothing.
  GameManagerTarvex::saveNumberScore(coins - GameManagerTarvex::NUM_SCORE_SKIP_LEVEL);
  isRealyClick = true;
  screens::sound().stopLava_Background();
  showLoadingOverlay();
  startSequence(LoadSceneFaster(levelSceneName(next)));
}

Sequence click_feature_button::LoadScene(std::string name) {
  return fadeAndLoad(*this, std::move(name), kFadeStep, kMenuWait);
}

Sequence click_feature_button::LoadSceneFaster(std::string name) {
  return fadeAndLoad(*this, std::move(name), kFadeStep, kLevelWait);
}
