// Screenshots of the running scene, with no display: the software renderer on a plain surface.
#pragma once
#include <string>

class Engine;

/// Draws the scene as it is now at the size of Camera::screenSize() (540 × 1080 unless a window or
/// a test set another) and writes it to `pngPath`. False with `error` set when it could not.
bool writeScreenshot(Engine& engine, const std::string& pngPath, std::string& error);
