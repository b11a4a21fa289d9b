// The game in a window: SDL2 video, the same fixed ticks as headless, paced to the display.
#pragma once
#include <filesystem>
#include <string>

struct WindowOptions {
  /// The game's data (scenes/, templates/, art/, sound/); empty: the built-in assets folder.
  std::filesystem::path assetsDir;
  /// Where the persistent store lives; empty: SDL's per-user preference folder.
  std::filesystem::path dataDir;
  /// The scene the game opens with.
  std::string firstScene = "menu";
  /// The offline ad network's fill ("fill" or "none").
  std::string adFill = "fill";
  /// Window size in pixels (portrait 1:2 by default).
  int width = 540;
  int height = 1080;
};

/// Opens a resizable window and plays until it is closed. Mouse and touch are the one pointer;
/// Escape (or a phone's back key) is Key::Escape; F12 writes a screenshot into the data folder.
/// The store is saved when the app quits or goes to the background, and the game pauses while in
/// the background. Returns the process exit status.
int runWindowed(const WindowOptions& options);
