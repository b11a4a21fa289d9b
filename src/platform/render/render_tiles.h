// The layout of a tiled sprite: whole tiles covering an area.
#pragma once
#include <vector>

#include "platform/vec.h"

/// Splits `area` into rows and columns of tiles close to `tile` in size: as many whole tiles as fit
/// best on each axis (at least one), each stretched a little so that together they fill the area
/// exactly. A zero tile is a square of the area's shorter side. Ordered bottom to top, left to
/// right.
std::vector<Rect> tileRects(const Rect& area, Vec2 tile);
