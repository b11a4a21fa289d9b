/*
 * Offers two ways to load: LoadButton fades the overlay in before going to name_new_level, while
 * clickStartGame and reLoadLevel go directly to the current level.
 */
#include "screens/load_new_scene.h"

#include "core/GameManagerTarvex.h"
#include "platform/type_registry.h"
#include "screens/screen_helpers.h"

REGISTER_TYPE(load_new_scene, t) {
  t.field(FIELD(name_new_level));
  t.field(FIELD(loadingBg));
  t.method(METHOD(LoadButton));
  t.method(METHOD(clickStartGame));
  t.method(METHOD(reLoadLevel));
}

namespace {
/// A slow fade: one hundredth per step.
constexpr int kFadeStep = 1;
constexpr float kFadeWait = 0.008f;
}  // namespace

void load_new_scene::LoadButton() {
  screens::playClick();
  showLoadingOverlay();
  startSequence(LoadScene());
}

void load_new_scene::clickStartGame() {
  screens::playClick();
  loadSceneDirect(levelSceneName(GameManagerTarvex::getCurrentLevel()));
}

// Restarting and starting are the same action here, so a change to clickStartGame changes both.
void load_new_scene::reLoadLevel() { clickStartGame(); }

Sequence load_new_scene::LoadScene() { return fadeAndLoad(*this, name_new_level, kFadeStep, kFadeWait); }
