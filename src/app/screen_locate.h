// Where a named object shows on the screen: the point a player (or a browser test) would touch.
#pragma once
#include <string>

#include "platform/vec.h"

class Engine;

/// Screen pixels (origin top left, y down) at Camera::screenSize(): the centre of the topmost
/// active UI element of that name, else the tap point of the active world object of that name.
/// False when nothing active has that name (or the scene has no camera for a world object).
bool locateOnScreen(Engine& engine, const std::string& name, Vec2& out);
