// The field tables of the camera, the renderers, the animator, visual effects and the UI.
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(Camera, t) {
  t.field(FIELD(orthographicSize)).range(ranges::positive);
  t.field(FIELD(viewport)).range(ranges::unit);
  t.field(FIELD(backgroundColor));
}

// validateArt() reports a drawMode of "Liquid" whose sprite has no "liquid" block.
REGISTER_TYPE(SpriteRenderer, t) {
  t.field(FIELD(sprite));
  t.field(FIELD(color));
  t.field(FIELD(sortingOrder));
  t.field(FIELD(flipX));
  t.field(FIELD(flipY));
  t.field(FIELD(size));
  t.field(FIELD(drawMode));
  // Zero is meaningful for a tile: tileRects() takes it as a square of the area's shorter side.
  t.field(FIELD(tileSize)).range(ranges::nonNegative);
}

REGISTER_TYPE(RigRenderer, t) {
  t.field(FIELD(rig));
  t.field(FIELD(sortingOrder));
  t.field(FIELD(color));
}

// validateArt() checks defaultState against the clips of the rig on the same object.
REGISTER_TYPE(Animator, t) {
  t.field(FIELD(defaultState));
  t.field(FIELD(speed));
}

REGISTER_TYPE(ParticleEffect, t) {
  t.field(FIELD(sprite));
  t.field(FIELD(burst)).range(ranges::count);
  t.field(FIELD(rate)).range(ranges::count);
  t.field(FIELD(lifetime)).range(ranges::nonNegative);
  t.field(FIELD(speed));
  t.field(FIELD(spread));
  t.field(FIELD(direction));
  t.field(FIELD(size)).range(ranges::nonNegative);
  t.field(FIELD(gravity));
  t.field(FIELD(startColor));
  t.field(FIELD(endColor));
  t.field(FIELD(sortingOrder));
  t.field(FIELD(playOnAwake));
  t.field(FIELD(loop));
  t.field(FIELD(duration)).range(ranges::nonNegative);
}

REGISTER_TYPE(Canvas, t) {
  t.field(FIELD(referenceSize)).range(ranges::positive);
  t.field(FIELD(sortingOrder));
}

// Without this component layoutCanvas() gives an element 100 × 100 canvas units.
REGISTER_TYPE(UIRect, t) { t.field(FIELD(size)).range(ranges::nonNegative); }

// An empty sprite is a plain rectangle. The alpha of `color` also decides whether the image stops
// the pointer: hitTestUI() lets it through at 0.01 or less.
REGISTER_TYPE(UIImage, t) {
  t.field(FIELD(sprite));
  t.field(FIELD(color));
  t.field(FIELD(rounded));
}

REGISTER_TYPE(UIText, t) {
  t.field(FIELD(text));
  // Canvas units may go up to 1000, but TextCache::line() clamps the final pixel size to 4..400.
  t.field(FIELD(fontSize)).range({0, 1000});
  t.field(FIELD(color));
  t.field(FIELD(bold));
  t.field(FIELD(align));
  t.field(FIELD(outlineColor));
}

REGISTER_TYPE(UIButton, t) {
  t.field(FIELD(target));
  t.field(FIELD(behaviour));
  t.field(FIELD(method));
  // When false, an enabled button still covers what lies behind it but takes no press.
  t.field(FIELD(interactable));
}
