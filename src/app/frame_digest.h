// What the screen would show, reduced to a list of numbers: the window redraws only when the list
// differs from the last drawn one, so a still screen (the idle menu) costs no drawing at all.
//
// Everything a frame is drawn from goes in: each active object carrying something visible (its
// world position, rotation and scale), every field of its sprites, rigs, effects, canvases and UI
// images and texts, the camera, and the advertisement overlay. A rigged character whose animator
// is running and a visual effect with live particles change every tick.
#pragma once
#include <cstdint>
#include <vector>

class Engine;

class FrameDigest {
 public:
  /// Reads the scene as it is now, for a screen of `width` × `height` pixels.
  void capture(Engine& engine, int width, int height);
  bool operator==(const FrameDigest& other) const { return m_words == other.m_words; }
  bool empty() const { return m_words.empty(); }
  void clear() { m_words.clear(); }

 private:
  std::vector<uint64_t> m_words;
};
