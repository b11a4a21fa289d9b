/*
 * Replaces the goal banner's icon and text when the current level is in one of two fixed tables;
 * for other levels the scene's banner is left alone. The level is read once, in the start step, so
 * it must be stored before that.
 */
#include "core/loadCustomLevel.h"

#include <algorithm>
#include <array>

#include "core/GameManagerTarvex.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(loadCustomLevel, t) {
  t.field(FIELD(icon_title));
  t.method(METHOD(saveTheGirl));
  t.method(METHOD(collectWeapon));
}

namespace {
/// Levels where the player must reach the girl.
constexpr std::array kGirlLevels{11, 13, 21, 30, 36, 37, 51, 57, 59, 68, 76, 89};
/// Levels where every goblin must die.
constexpr std::array kGoblinLevels{23, 39, 40, 41, 43, 53, 62, 65, 66, 73, 78, 82, 83, 87, 88, 90};

template <class A>
bool contains(const A& levels, int n) {
  return std::find(levels.begin(), levels.end(), n) != levels.end();
}
}  // namespace

void loadCustomLevel::start() {
  const int n = GameManagerTarvex::getCurrentLevel();
  // The tables share no number, so at most one call writes the banner. A level in both would end
  // with the goblin text.
  if (contains(kGirlLevels, n)) saveTheGirl();
  if (contains(kGoblinLevels, n)) collectWeapon();
}

void loadCustomLevel::saveTheGirl() { setBanner("Save the girl"); }

void loadCustomLevel::collectWeapon() { setBanner("KILL THE GOLBINS"); }

void loadCustomLevel::setBanner(const std::string& text) {
  // Icon and label are looked up separately, so either can be absent.
  if (SceneObject* icon = engine().findWithTag("icon_title_top")) {
    if (auto* sprite = icon->getComponent<SpriteRenderer>()) sprite->sprite = icon_title;
    else if (auto* image = icon->getComponent<UIImage>()) image->sprite = icon_title;
  }
  if (SceneObject* label = engine().findWithTag("target_level_text"))
    if (auto* t = label->getComponent<UIText>()) t->text = text;
}
