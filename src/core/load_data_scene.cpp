/*
 * Writes coins and level name once at the start, reading the stored level without changing it.
 */
#include "core/load_data_scene.h"

#include "core/hud.h"
#include "platform/type_registry.h"

REGISTER_TYPE(load_data_scene, t) { t.method(METHOD(initScore)); }

void load_data_scene::start() {
  initScore();
  initNameLevel();
}

void load_data_scene::initScore() { hud::writeCoins(); }

void load_data_scene::initNameLevel() { hud::writeLevelName(); }
