// Small shared writers for the heads-up display: texts by tag, the level name, the heart icons.
#pragma once
#include <string>

#include "platform/vec.h"

namespace hud {

/// Tags of the display objects.
inline constexpr const char* kLevelNameTag = "name_level_top";
inline constexpr const char* kCoinTextTag = "text_view_number_score_top";
inline constexpr const char* kHeartTags[3] = {"hear1", "hear2", "heart3"};

/// Greys of a heart that is spent: the heads-up display's, and the darker one of the panels.
inline constexpr Color kHudHeartGrey{0x62 / 255.0f, 0x62 / 255.0f, 0x62 / 255.0f, 1};
inline constexpr Color kPanelHeartGrey{0x3F / 255.0f, 0x3F / 255.0f, 0x3F / 255.0f, 1};
inline constexpr Color kHeartRed{1, 0, 0, 1};

/// Sets the text of every active object with `tag` that has a text element.
void setTextForTag(const std::string& tag, const std::string& text);

/// "LEVEL 007", "LEVEL 042", "LEVEL 100"; empty from 1000 on.
std::string levelName(int level);

/// Writes the current level's name to every level name text.
void writeLevelName();
/// Writes the stored coins to every coin text.
void writeCoins();

/// Colours the heart icons: all grey, then the first `hearts` of them red (none outside 1..3).
/// `everyObject`: every object of each tag (the panels), else the first one (the display).
void paintHearts(int hearts, Color grey, bool everyObject);

}  // namespace hud
