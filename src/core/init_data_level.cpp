/*
 * Prepares a level scene in a fixed order. The current level is stored before the name text is
 * written from it, and an expired heart countdown is settled before the hearts are painted, so the
 * display shows the new count.
 */
#include "core/init_data_level.h"

#include <charconv>

#include "core/GameManagerTarvex.h"
#include "core/HeartCountdown.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/type_registry.h"

REGISTER_TYPE(init_data_level, t) {
  t.field(FIELD(level)).range({0, 1000});
  t.method(METHOD(initScore));
  t.method(METHOD(initLifeNumber));
}

int init_data_level::levelFromSceneName(const std::string& sceneName) {
  static const std::string prefix = "level_";
  if (sceneName.rfind(prefix, 0) != 0) return 0;
  const char* begin = sceneName.data() + prefix.size();
  const char* end = sceneName.data() + sceneName.size();
  int n = 0;
  // The whole rest of the name must be a positive number: "level_8" gives 8, while "level_8b",
  // "level_" and "level_0" give 0.
  auto [ptr, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || ptr != end || n <= 0) return 0;
  return n;
}

void init_data_level::start() {
  int n = level > 0 ? level : levelFromSceneName(engine().scene().name());
  // With no number from either source, the stored level stays as it was.
  if (n > 0) GameManagerTarvex::setCurrentLevel(n);
  checkInitTimeCount();
  initNameLevel();
  initScore();
  initLifeNumber();
}

void init_data_level::initScore() { hud::writeCoins(); }

void init_data_level::checkInitTimeCount() {
  if (!HeartCountdown::isRecorded()) return;
  if (HeartCountdown::remaining() > 0) return;
  HeartCountdown::clear();
  HeartCountdown::refill(1);
}

void init_data_level::initNameLevel() { hud::writeLevelName(); }

void init_data_level::initLifeNumber() {
  hud::paintHearts(GameManagerTarvex::getNumberLife(), hud::kHudHeartGrey, false);
}
