// The field tables of the camera, the renderers, the animator, visual effects and the UI.
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(Camera, t) {
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("viewport", &Camera::viewport);
  t.field("backgroundColor", &Camera::backgroundColor);
}

REGISTER_TYPE(SpriteRenderer, t) {
  t.field("sprite", &SpriteRenderer::sprite);
  t.field("color", &SpriteRenderer::color);
  t.field("sortingOrder", &SpriteRenderer::sortingOrder);
  t.field("flipX", &SpriteRenderer::flipX);
  t.field("flipY", &SpriteRenderer::flipY);
  t.field("size", &SpriteRenderer::size);
  t.field("drawMode", &SpriteRenderer::drawMode);
  t.field("tileSize", &SpriteRenderer::tileSize);
}

REGISTER_TYPE(RigRenderer, t) {
  t.field("rig", &RigRenderer::rig);
  t.field("sortingOrder", &RigRenderer::sortingOrder);
  t.field("color", &RigRenderer::color);
}

REGISTER_TYPE(Animator, t) {
  t.field("defaultState", &Animator::defaultState);
  t.field("speed", &Animator::speed);
}

REGISTER_TYPE(ParticleEffect, t) {
  t.field("sprite", &ParticleEffect::sprite);
  t.field("burst", &ParticleEffect::burst);
  t.field("rate", &ParticleEffect::rate);
  t.field("lifetime", &ParticleEffect::lifetime);
  t.field("speed", &ParticleEffect::speed);
  t.field("spread", &ParticleEffect::spread);
  t.field("direction", &ParticleEffect::direction);
  t.field("size", &ParticleEffect::size);
  t.field("gravity", &ParticleEffect::gravity);
  t.field("startColor", &ParticleEffect::startColor);
  t.field("endColor", &ParticleEffect::endColor);
  t.field("sortingOrder", &ParticleEffect::sortingOrder);
  t.field("playOnAwake", &ParticleEffect::playOnAwake);
  t.field("loop", &ParticleEffect::loop);
  t.field("duration", &ParticleEffect::duration);
}

REGISTER_TYPE(Canvas, t) {
  t.field("referenceSize", &Canvas::referenceSize);
  t.field("sortingOrder", &Canvas::sortingOrder);
}

REGISTER_TYPE(UIRect, t) { t.field("size", &UIRect::size); }

REGISTER_TYPE(UIImage, t) {
  t.field("sprite", &UIImage::sprite);
  t.field("color", &UIImage::color);
  t.field("rounded", &UIImage::rounded);
}

REGISTER_TYPE(UIText, t) {
  t.field("text", &UIText::text);
  t.field("fontSize", &UIText::fontSize);
  t.field("color", &UIText::color);
  t.field("bold", &UIText::bold);
  t.field("align", &UIText::align);
  t.field("outlineColor", &UIText::outlineColor);
}

REGISTER_TYPE(UIButton, t) {
  t.field("target", &UIButton::target);
  t.field("behaviour", &UIButton::behaviour);
  t.field("method", &UIButton::method);
  t.field("interactable", &UIButton::interactable);
}
