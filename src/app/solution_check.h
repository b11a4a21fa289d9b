// The solution check of `pinfall validate`: every level (scenes/level_N.json) ships an action
// script (solutions/level_N.json) that parses, whose taps, presses, releases and clicks name
// objects of the level (a click one with a button), and whose swipes stay within the camera's
// picture, so a player could make them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

/// Every fault of every level's solution, one line each, naming the solution file and the action.
std::vector<std::string> checkLevelSolutions(const std::filesystem::path& assetsDir);
