// The player's persistent progress (coins, hearts, level numbers) and the game's tuning constants.
//
// Everything here is class-wide: there is no instance. Every other behaviour reads and writes coins,
// hearts and level numbers only through these operations, so the keys and their defaults live in
// one place. Values are kept in the engine's persistent store (Engine::store()).
#pragma once
#include <string>
#include <vector>

class GameManagerTarvex {
 public:
  // -- persistent keys ------------------------------------------------------------------------
  static const std::string NUMBER_SCORE_KEY;   ///< "number_score": coins, 0 when absent
  static const std::string CURRENT_LEVEL_KEY;  ///< "current_level": level last started, 1
  static const std::string UNLOCK_LEVEL_KEY;   ///< "unlock_level": furthest level reached, 1
  static const std::string NUMBER_LIFE;        ///< "life_player": hearts 0..3, 3 when absent
  static const std::string MUSIC_CAN_PLAY;     ///< "music_status": 1 music on, 0 off
  static const std::string SOUND_CAN_PLAY;     ///< "sound_status": 1 effects on, else off

  // -- tuning constants -----------------------------------------------------------------------
  static constexpr int TOTAL_LEVEL = 90;            ///< levels are "level_1" .. "level_90"
  static constexpr int NUM_SCORE_EARN_LEVEL = 50;   ///< coins paid for a won level
  static constexpr int NUM_SCORE_SKIP_LEVEL = 500;  ///< coin price of skipping a level
  static constexpr int TIME_COUNT_DOWN = 300;       ///< seconds until a spent heart comes back
  static constexpr int ORDER_PLAYER = 33;           ///< sorting order forced on a layered character

  // -- ad network and store settings (assets/settings/game.json, read when first used) --------
  static const std::string& id_ads_full();    ///< interstitial ad unit
  static const std::string& id_ads_banner();  ///< banner ad unit
  static const std::string& id_ads_reward();  ///< rewarded video ad unit
  static const std::string& app_id_ads();     ///< the app with the ad network (passed to nobody)
  /// Devices whose ad requests are marked as tests.
  static const std::vector<std::string>& test_device_ids();
  /// Host of the store page ("/store/apps/details?id=<package>") and the app's package id there.
  static const std::string& store_host();
  static const std::string& app_package_id();

  // -- progress -------------------------------------------------------------------------------
  static int getNumberScore();
  /// Writes the coins and saves. No bound: callers keep the balance from going below 0.
  static void saveNumberScore(int tip);
  static int getNumberLife();
  /// Writes the hearts and saves when `tip` ≤ 3; a larger value is ignored (the heart cap).
  static void saveNumberLIFE(int tip);
  static int getCurrentLevel();
  static int getUnclockLevel();
  /// Raises the unlocked level to `unlock` when it is higher and within TOTAL_LEVEL. Not saved
  /// here: the win sequence writes it just before it saves the win's coins, so both reach the
  /// disk together.
  static void setUnclockLevel(int unlock);
  /// Records the level just started, raising the unlocked level to it when lower; saves.
  static void setCurrentLevel(int tip);
  /// Writes the unlocked level unconditionally, without saving (a debug button).
  static void setUnclockLeveDebugg(int unlock);

  /// Forgets the settings read from the settings file (a fresh program reads them again).
  static void resetSettings();
};
