/*
 * Fades an overlay in while the next scene loads behind it, then lets the scene switch. The
 * overlay's colour is read once when it is shown, and each fade step writes it back with a new
 * alpha, so showing must come before fading. The owner's counter drives both the alpha and the end
 * of the fade.
 */
#include "screens/LoadingOverlay.h"

#include <sstream>

#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/trace.h"

namespace {
/// The fade ends once the counter is past full opacity (in hundredths).
constexpr int kFullOpacity = 100;

// Null only when the menu itself was refused; a refused menu is not asked for twice.
std::shared_ptr<SceneLoad> requestScene(const std::string& name, bool allowActivation) {
  SceneManager& scenes = Engine::current().scenes();
  auto load = scenes.loadSceneAsync(name, allowActivation);
  if (!load && name != kMenuScene) {
    debugLog("loading: scene \"" + name + "\" is not available, going to \"menu\"");
    load = scenes.loadSceneAsync(kMenuScene, allowActivation);
  }
  return load;
}
}  // namespace

void LoadingOverlay::showLoadingOverlay() {
  SceneObject* bg = loadingBg.get();
  if (!bg) return;
  bg->setActive(true);
  if (auto* image = bg->getComponent<UIImage>()) colorLoadingBG = image->color;
  else if (auto* sprite = bg->getComponent<SpriteRenderer>()) colorLoadingBG = sprite->color;
}

void LoadingOverlay::hideLoadingOverlay() {
  if (SceneObject* bg = loadingBg.get()) bg->setActive(false);
}

void LoadingOverlay::setLoadingAlpha(float alpha) {
  SceneObject* bg = loadingBg.get();
  if (!bg) return;
  Color c = colorLoadingBG;
  c.a = alpha;
  if (auto* image = bg->getComponent<UIImage>()) image->color = c;
  else if (auto* sprite = bg->getComponent<SpriteRenderer>()) sprite->color = c;
}

// The name is taken by value because the sequence outlives the call that starts it; the owner is a
// reference and must last until the end.
Sequence fadeAndLoad(LoadingOverlay& owner, std::string sceneName, int step, float waitSeconds,
                     bool resetCountAtEnd) {
  auto load = requestScene(sceneName, false);
  if (!load) {
    // Not even the menu could be asked for: lift the overlay rather than leave the player behind it.
    owner.hideLoadingOverlay();
    owner.count = 0;
    co_return;
  }
  std::ostringstream progress;
  progress << "Pro :" << load->progress();
  debugLog(progress.str());
  // `step` must be positive or the loop never ends. From 0 with step 4 the counter runs 4, 8 …
  // 104, which is 26 waits. A counter left past 100 skips the fade next time.
  while (owner.count <= kFullOpacity) {
    owner.count += step;
    owner.setLoadingAlpha(static_cast<float>(owner.count) / 100.0f);
    co_await WaitSeconds{waitSeconds};
  }
  load->allowSceneActivation = true;
  if (resetCountAtEnd) owner.count = 0;
}

void loadSceneDirect(const std::string& sceneName) { requestScene(sceneName, true); }

std::string levelSceneName(int level) { return "level_" + std::to_string(level); }
