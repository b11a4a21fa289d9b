// The fade-and-load sequence behind a loading overlay, shared by every screen that leaves its
// scene. Each owner runs its own copy with its own step and wait:
//
//   showLoadingOverlay();                                   // show it, read its colour
//   startSequence(fadeAndLoad(*this, "level_3", 4, 0.002f));
//
// The sequence asks for the scene in the background with activation held back, raises the
// overlay's alpha by `step` hundredths per wait, and once past full opacity lets the engine switch.
// A scene that is not shipped is refused by the scene manager; the sequence then loads "menu" in
// its place, so the player is never left behind an opaque overlay.
#pragma once
#include <string>

#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/vec.h"

/// The fields of every owner of a loading sequence.
struct LoadingOverlay {
  /// The full-screen overlay, inactive until a load starts (a UI image or a sprite).
  Ref<SceneObject> loadingBg;
  /// The overlay's colour, read when the load starts; only its alpha changes while fading.
  Color colorLoadingBG{0, 0, 0, 1};
  /// The fade counter, in hundredths of full opacity.
  int count = 0;

  /// Shows `loadingBg` and reads its colour into `colorLoadingBG`.
  void showLoadingOverlay();
  void hideLoadingOverlay();
  /// The overlay's colour becomes `colorLoadingBG` with this alpha.
  void setLoadingAlpha(float alpha);
};

/// The scene every failed request falls back to.
inline constexpr const char* kMenuScene = "menu";

/// The loading sequence (see the top of this file). `resetCountAtEnd`: the menu's variant sets
/// `count` back to 0 when it ends.
Sequence fadeAndLoad(LoadingOverlay& owner, std::string sceneName, int step, float waitSeconds,
                     bool resetCountAtEnd = false);

/// Loads a scene in the background, switching as soon as it is ready, without an overlay; a scene
/// that is not shipped falls back to "menu".
void loadSceneDirect(const std::string& sceneName);

/// "level_" followed by the number.
std::string levelSceneName(int level);
