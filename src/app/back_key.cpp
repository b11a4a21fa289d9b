/*
 * Turns a release of Escape into a click on the live button that leads back. installBackKey hooks
 * the input, pressBack decides what happens, and backButton searches the running scene by
 * operation name. Closing operations are tried before the way home, so an open panel shuts before
 * the level is left.
 */
#include "back_key.h"

#include <array>

#include "platform/ads/ad_network.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/trace.h"

namespace {

/// Operations of buttons that close what is open over a screen, tried first.
constexpr std::array<const char*, 3> kCloseOperations = {"closeSettingCanvas", "closeHeartCanvas",
                                                         "rateLater"};
/// The operation of every button that leads home from a level.
constexpr const char* kHomeOperation = "LoadMenuScene";
constexpr const char* kMenuScene = "menu";

// Hidden, disabled or non-interactable buttons are passed over; among several matches the first in
// allObjects() order wins.
SceneObject* activeButtonCalling(Engine& engine, const std::string& operation) {
  for (SceneObject* o : engine.scene().allObjects()) {
    if (!o->activeInHierarchy()) continue;
    auto* button = o->getComponent<UIButton>();
    if (button && button->enabled() && button->interactable && button->method == operation) return o;
  }
  return nullptr;
}

}  // namespace

SceneObject* backButton(Engine& engine) {
  for (const char* op : kCloseOperations)
    if (SceneObject* o = activeButtonCalling(engine, op)) return o;
  return activeButtonCalling(engine, kHomeOperation);
}

BackResult pressBack(Engine& engine) {
  if (engine.ads().overlayShown()) return BackResult::Nothing;
  if (SceneObject* o = backButton(engine)) {
    // Traced before the click, so this event precedes whatever the button's operation records.
    engine.trace().emit("back", {{"button", o->name}});
    o->getComponent<UIButton>()->click();
    return BackResult::PressedButton;
  }
  if (engine.scenes().activeSceneName() == kMenuScene) {
    engine.trace().emit("back", {{"button", "ask_quit"}});
    return BackResult::AskQuit;
  }
  return BackResult::Nothing;
}

void installBackKey(Engine& engine, std::function<void()> askQuit) {
  // Assigning replaces an earlier handler. The engine is captured by reference, and an empty
  // askQuit is allowed.
  engine.input().onKeyReleased = [&engine, askQuit = std::move(askQuit)](Key key) {
    if (key != Key::Escape) return;
    if (pressBack(engine) == BackResult::AskQuit && askQuit) askQuit();
  };
}
