/*
 * Reads and writes the player's coins, hearts and level numbers in the current engine's persistent
 * store, and hands out ad and shop settings from a JSON file. Progress is not cached here: a
 * getter asks the store on each call and supplies a default for an absent key. Settings take
 * another path, parsed on first use into one cached struct that the accessors return references
 * into. Some setters save at once, while the unlock setters leave their write for a later save.
 */
#include "core/GameManagerTarvex.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

const std::string GameManagerTarvex::NUMBER_SCORE_KEY = "number_score";
const std::string GameManagerTarvex::CURRENT_LEVEL_KEY = "current_level";
const std::string GameManagerTarvex::UNLOCK_LEVEL_KEY = "unlock_level";
const std::string GameManagerTarvex::NUMBER_LIFE = "life_player";
const std::string GameManagerTarvex::MUSIC_CAN_PLAY = "music_status";
const std::string GameManagerTarvex::SOUND_CAN_PLAY = "sound_status";

namespace {

/// Hearts never go above this; saveNumberLIFE refuses larger values.
constexpr int kMaxLife = 3;
/// Where the game's own settings live, under the assets folder.
constexpr const char* kSettingsFile = "settings/game.json";

Store& store() { return Engine::current().store(); }

struct GameSettings {
  std::string idAdsFull, idAdsBanner, idAdsReward, appIdAds;
  std::vector<std::string> testDevices;
  std::string storeHost, packageId;
};

// The function-local static is built on first call, so it does not depend on the order in which
// other files' statics are initialised.
std::optional<GameSettings>& cachedSettings() {
  static std::optional<GameSettings> s;
  return s;
}

std::string readString(const nlohmann::json& j, const char* key, const std::string& file) {
  // contains() must come first: on a const object, operator[] with an absent key is undefined
  // behaviour in this JSON library.
  if (j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
  debugLog(file + ": setting '" + key + "' is missing or not a string");
  return {};
}

/// Reads the settings file once per program (a missing or broken file leaves empty settings and
/// a log line: ads then have no unit id and the store page no address, nothing else breaks).
const GameSettings& settings() {
  auto& cached = cachedSettings();
  if (cached) return *cached;
  // Filled before the file is read, so a failed read is cached too and is not retried or logged
  // again until resetSettings().
  cached.emplace();
  std::filesystem::path file = Engine::current().config().assetsDir / kSettingsFile;
  JsonRead read = readJson(file);
  if (!read.ok()) {
    debugLog("settings: " + (read.missing ? "cannot read " + file.string() : read.error));
    return *cached;
  }
  const nlohmann::json& j = read.value;
  // Valid JSON such as an array passes read.ok(); stopping here gives one log line instead of one
  // per string key.
  if (!j.is_object()) {
    debugLog("settings: " + file.string() + " is not a JSON object");
    return *cached;
  }
  const std::string label = file.string();
  cached->idAdsFull = readString(j, "id_ads_full", label);
  cached->idAdsBanner = readString(j, "id_ads_banner", label);
  cached->idAdsReward = readString(j, "id_ads_reward", label);
  cached->appIdAds = readString(j, "app_id_ads", label);
  cached->storeHost = readString(j, "store_host", label);
  cached->packageId = readString(j, "app_package_id", label);
  // The list is optional: when absent it stays empty without a log line, and entries that are not
  // strings are skipped.
  if (j.contains("test_device_ids") && j["test_device_ids"].is_array()) {
    for (auto& d : j["test_device_ids"])
      if (d.is_string()) cached->testDevices.push_back(d.get<std::string>());
  }
  return *cached;
}

}  // namespace

REGISTER_STATIC_RESET(&GameManagerTarvex::resetSettings);

// Destroys the cached strings, so references obtained earlier from the setting accessors must not
// be used afterwards.
void GameManagerTarvex::resetSettings() { cachedSettings().reset(); }

const std::string& GameManagerTarvex::id_ads_full() { return settings().idAdsFull; }
const std::string& GameManagerTarvex::id_ads_banner() { return settings().idAdsBanner; }
const std::string& GameManagerTarvex::id_ads_reward() { return settings().idAdsReward; }
const std::string& GameManagerTarvex::app_id_ads() { return settings().appIdAds; }
const std::vector<std::string>& GameManagerTarvex::test_device_ids() {
  return settings().testDevices;
}
const std::string& GameManagerTarvex::store_host() { return settings().storeHost; }
const std::string& GameManagerTarvex::app_package_id() { return settings().packageId; }

int GameManagerTarvex::getNumberScore() { return store().getInt(NUMBER_SCORE_KEY, 0); }

void GameManagerTarvex::saveNumberScore(int tip) {
  store().setInt(NUMBER_SCORE_KEY, tip);
  store().save();
}

int GameManagerTarvex::getNumberLife() { return store().getInt(NUMBER_LIFE, kMaxLife); }

void GameManagerTarvex::saveNumberLIFE(int tip) {
  // Refuses rather than clamps: with 2 hearts, passing 5 leaves 2. HeartCountdown::refill
  // therefore applies its own min before calling.
  if (tip > kMaxLife) return;
  store().setInt(NUMBER_LIFE, tip);
  store().save();
}

int GameManagerTarvex::getCurrentLevel() { return store().getInt(CURRENT_LEVEL_KEY, 1); }

int GameManagerTarvex::getUnclockLevel() { return store().getInt(UNLOCK_LEVEL_KEY, 1); }

void GameManagerTarvex::setUnclockLevel(int unlock) {
  // Winning level 5 with 5 unlocked stores 6; replaying level 2 asks for 3 and changes nothing;
  // winning level 90 asks for 91 and is refused.
  if (getUnclockLevel() < unlock && unlock <= TOTAL_LEVEL) store().setInt(UNLOCK_LEVEL_KEY, unlock);
}

void GameManagerTarvex::setCurrentLevel(int tip) {
  // Written before the save below, which covers both keys. With 4 unlocked, starting 7 raises the
  // unlock to 7, while starting 2 leaves it at 4.
  if (getUnclockLevel() < tip) store().setInt(UNLOCK_LEVEL_KEY, tip);
  store().setInt(CURRENT_LEVEL_KEY, tip);
  store().save();
}

void GameManagerTarvex::setUnclockLeveDebugg(int unlock) {
  // Can also lower the unlocked level; the current level stays as it was.
  store().setInt(UNLOCK_LEVEL_KEY, unlock);
}
