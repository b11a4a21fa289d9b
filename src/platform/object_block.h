// A block: one scene-file entry that stands for many copies of an object, laid out in rows (the
// particles of a pool of water, a heap of gold). The layout depends on nothing but the numbers
// written, so a block is placed the same way on every load.
//
//   "block": {"region": [xmin, ymin, xmax, ymax], "spacing": d | [dx, dy], "count": n, "stagger": b}
//   "block": {"origin": [x, y], "grid": [columns, rows], "spacing": d | [dx, dy], "stagger": b}
//
// A region is the rectangle the copies' centres fill: rows from ymin upwards every dy while
// y ≤ ymax, each row from xmin every dx while x ≤ xmax. With a spacing, "count" keeps only the
// first n copies (the region must hold them); with a count and no spacing, the spacing is the
// widest square one whose rows hold n copies. A grid is `columns` by `rows` copies from `origin`.
// "stagger" (default true) shifts every second row right by half dx, as loose matter packs.
// Copies are ordered row by row, bottom to top, left to right.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/vec.h"

/// The most copies one block may make (a typing slip in a spacing should not build a million).
constexpr size_t kMaxBlockCopies = 4000;

/// Reads a block's layout into the copies' positions; returns what was wrong, or empty.
std::string blockPositions(const nlohmann::json& block, std::vector<Vec2>& out);
