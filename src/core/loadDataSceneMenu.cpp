/*
 * Fills the menu's coin and progress texts once, in the start step, from the stored values. Both
 * writers are registered as methods too, and calling one again refreshes its text.
 */
#include "core/loadDataSceneMenu.h"

#include <string>

#include "core/GameManagerTarvex.h"
#include "core/hud.h"
#include "platform/type_registry.h"

REGISTER_TYPE(loadDataSceneMenu, t) {
  t.method(METHOD(initScore));
  t.method(METHOD(initUnlockLevel));
}

void loadDataSceneMenu::start() {
  initScore();
  initUnlockLevel();
}

void loadDataSceneMenu::initScore() { hud::writeCoins(); }

void loadDataSceneMenu::initUnlockLevel() {
  hud::setTextForTag("unlock_level", "LEVEL " + std::to_string(GameManagerTarvex::getUnclockLevel()) +
                                         "/" + std::to_string(GameManagerTarvex::TOTAL_LEVEL));
}
