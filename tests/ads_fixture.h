// A small game world for the ad behaviours: the game's own templates, settings and sounds, with
// compact level scenes (level_1 … level_90 and "menu") written for the test. Each level carries
// what the ad rules touch: the bootstrap, the sound manager, the banner and interstitial keepers,
// the coin and heart displays, the toolbar's skip button, a win panel (next level, x2 coins), a
// fail panel (+3 hearts, +1 heart) and the loading overlay.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace ads_fixture {

using nlohmann::json;

inline json uiRect(float w = 200, float h = 100) { return {{"type", "UIRect"}, {"size", {w, h}}}; }

inline json button(const std::string& name, const std::string& target, const std::string& behaviour,
                   const std::string& method) {
  return {{"name", name},
          {"components",
           {uiRect(), {{"type", "UIImage"}, {"sprite", "ui_button"}},
            {{"type", "UIButton"}, {"target", {{"ref", target}}}, {"behaviour", behaviour}, {"method", method}}}}};
}

inline json text(const std::string& name, const std::string& tag, const std::string& initial = "") {
  json o = {{"name", name}, {"components", {uiRect(), {{"type", "UIText"}, {"text", initial}}}}};
  if (!tag.empty()) o["tag"] = tag;
  return o;
}

/// The level scene `n`; the banner is hidden in it when `bannerHidden`.
inline json levelScene(int n, bool bannerHidden) {
  auto heartIcon = [](const std::string& tag) {
    return json{{"name", "icon_" + tag}, {"tag", tag}, {"components", {uiRect(80, 80), {{"type", "UIImage"}, {"sprite", "ui_heart"}}}}};
  };
  json hud = {
      {"name", "hud"},
      {"components", {{{"type", "Canvas"}}}},
      {"children",
       {text("coin_text", "text_view_number_score_top", "0"), heartIcon("hear1"), heartIcon("hear2"),
        heartIcon("heart3"),
        {{"id", "loading_bg"},
         {"name", "loading_bg"},
         {"active", false},
         {"components", {uiRect(1400, 2600), {{"type", "UIImage"}, {"sprite", ""}, {"color", {0, 0, 0, 0}}}}}},
        {{"id", "toolbar"},
         {"name", "toolbar"},
         {"components", {{{"type", "load_reward"}, {"loadingBg", {{"ref", "loading_bg"}}}}}},
         {"children", {button("skip_video", "toolbar", "load_reward", "UserChoseToWatchAd_SKIP_LEVEL")}}},
        {{"id", "win_panel"},
         {"name", "win_panel"},
         {"components",
          {{{"type", "win_fail_click"}, {"loadingBg", {{"ref", "loading_bg"}}}},
           {{"type", "load_reward"}, {"loadingBg", {{"ref", "loading_bg"}}}}}},
         {"children",
          {button("next_button", "win_panel", "win_fail_click", "load_next_level"),
           button("x2_coin", "win_panel", "load_reward", "UserChoseToWatchAd_x2_COIN")}}},
        {{"id", "fail_panel"},
         {"name", "fail_panel"},
         {"components", {{{"type", "load_reward"}, {"loadingBg", {{"ref", "loading_bg"}}}}}},
         {"children",
          {button("get_heart", "fail_panel", "load_reward", "UserChoseToWatchAd_GET_HEART"),
           {{"id", "watch"},
            {"name", "watch"},
            {"components",
             {uiRect(), {{"type", "UIImage"}, {"sprite", "ui_button"}},
              {{"type", "load_reward_win"},
               {"btn_wactch", {{"ref", "watch"}}},
               {"loading", "icon_reload"},
               {"load_full", "icon_video"},
               {"textview_number_tip", {{"ref", "heart_count"}}}},
              {{"type", "UIButton"}, {"target", {{"ref", "watch"}}}, {"behaviour", "load_reward_win"},
               {"method", "UserChoseToWatchAd"}}}}},
           [] {
             json t = text("heart_count", "");
             t["id"] = "heart_count";
             return t;
           }()}}}}}};
  return {{"name", "level_" + std::to_string(n)},
          {"objects",
           {{{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"position", {0, 0, -10}},
             {"components", {{{"type", "Camera"}, {"orthographicSize", 6.4}}}}},
            {{"name", "bootstrap"}, {"components", {{{"type", "init_data_level"}, {"level", n}}}}},
            {{"name", "sound_manager"}, {"template", "audio/sound_manager"}},
            {{"name", "ads"},
             {"components", {{{"type", "BannerAdsScript"}, {"hiden", bannerHidden}}, {{"type", "loadFullWin"}}}}},
            hud}}};
}

/// The menu: the banner hidden, the interstitial kept loading.
inline json menuScene() {
  return {{"name", "menu"},
          {"objects",
           {{{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"position", {0, 0, -10}},
             {"components", {{{"type", "Camera"}, {"orthographicSize", 6.4}}}}},
            {{"name", "sound_manager"}, {"template", "audio/sound_manager"}},
            {{"name", "ads"},
             {"components", {{{"type", "BannerAdsScript"}, {"hiden", true}}, {{"type", "loadFullWin"}}}}}}}};
}

/// An assets folder: the game's templates, settings, sounds and art, and the test's scenes.
/// Level 25 hides the banner; every other level shows it.
class World {
 public:
  static constexpr int kHiddenBannerLevel = 25;

  World() {
    namespace fs = std::filesystem;
    for (const char* shared : {"templates", "settings", "sound", "art"}) {
      fs::path from = fs::path(PINFALL_ASSETS_DIR) / shared;
      if (fs::exists(from)) fs::create_directory_symlink(from, m_dir.path() / shared);
    }
    for (int n = 1; n <= 90; ++n)
      m_dir.write("scenes/level_" + std::to_string(n) + ".json", levelScene(n, n == kHiddenBannerLevel).dump(1));
    m_dir.write("scenes/menu.json", menuScene().dump(1));
  }

  GameOptions options(const std::string& ads) const {
    GameOptions o;
    o.assetsDir = m_dir.path();
    o.ads = ads;
    return o;
  }

 private:
  TempDir m_dir;
};

/// "kind:event" of the ad trace, e.g. "rewarded:show".
inline std::vector<std::string> adEvents(const GameHarness& game) {
  std::vector<std::string> out;
  for (auto& e : game.trace("ad")) out.push_back(e.value("ad", "?") + ":" + e.value("ad_event", "?"));
  return out;
}

inline int countOf(const std::vector<std::string>& events, const std::string& which) {
  return static_cast<int>(std::count(events.begin(), events.end(), which));
}

/// Names of the scenes loaded, in order.
inline std::vector<std::string> sceneLoads(const GameHarness& game) {
  std::vector<std::string> out;
  for (auto& e : game.trace("scene")) out.push_back(e.value("name", "?"));
  return out;
}

inline int cues(const GameHarness& game, const std::string& name) {
  int n = 0;
  for (auto& e : game.trace("cue"))
    if (e.value("name", "") == name) ++n;
  return n;
}

}  // namespace ads_fixture
