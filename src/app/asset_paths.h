// Where the game finds its data (scenes/, templates/, art/, sound/, physics.json).
#pragma once
#include <filesystem>
#include <string>

/// The environment variable that points the game at another assets folder.
constexpr const char* kAssetsEnvironmentVariable = "PINFALL_ASSETS";

/// The assets folder: the PINFALL_ASSETS environment variable when set, else the first of "assets"
/// beside the executable (a build tree links its source tree's folder there); the installed data folder
/// ("../share/pinfall" from the executable, then the one of the prefix it was built for); the
/// source tree it was built from. A folder counts when it holds scenes/. Empty when none does.
std::filesystem::path findAssetsDir();

/// The folder holding the running executable ("" when the system cannot say).
std::filesystem::path executableDir();

/// findAssetsDir(), or "assets" (relative to the working folder) when it finds none.
std::string defaultAssetsDir();
