/*
 * Turns a press and release on a pin into a slide toward its target; the row held in m_kind
 * decides how each kind differs. The release sets move_open, and each update then slides the pin
 * and tests for arrival. A kind that can arrive trades places with its target and stops, ready for
 * the next pull. startPoint ties the steps together: it gives the slide's depth, the rest test and
 * the place a bounce returns to.
 */
#include "puzzle/drag_key.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

/// Pins are drawn at this depth, whatever the level placed.
constexpr float kRestDepth = -3.0f;
/// A press grows the pin by this much in x and y; the release takes it back.
constexpr float kPulse = 0.1f;
/// Closer than this to the target is arrived; this close to rest is at rest.
constexpr float kNear = 0.1f;
/// The strike marker shows this long, then the pin is back at rest.
constexpr float kStrikeSeconds = 0.3f;

}  // namespace

const FamilyRow<DragKeyKind> kPinKinds[] = {
    {"drag_key_1", {25.0f, DragKeyKind::Arrival::Never}},
    {"drag_key_collider", {10.0f, DragKeyKind::Arrival::InSpace, /*bouncesOffPins=*/true}},
    {"drag_key_spin", {1.5f, DragKeyKind::Arrival::InPlane}},
};

REGISTER_FAMILY(DragKey, kPinKinds, t) {
  t.field(FIELD(targetPoint));
  if (t.settings<DragKeyKind>().bouncesOffPins) t.field(FIELD(hit));
}

// -- the shared model -------------------------------------------------------------------------

void DragKey::start() {
  canvasHuongDan = engine().findWithTag(names::kTutorialCanvasTag);
  Vec3 p = gameObject().position();
  startPoint = {p.x, p.y, kRestDepth};
  gameObject().setPosition(startPoint);
}

void DragKey::update() {
  if (move_open) slide();
  if (arrived()) swap();
}

void DragKey::slide() {
  if (!targetPoint) return;
  Vec3 p = gameObject().position();
  Vec3 t = targetPoint->position();
  // Both ends take the rest depth, so a target placed at another depth does not draw the pin
  // toward it.
  Vec3 from{p.x, p.y, startPoint.z};
  Vec3 to{t.x, t.y, startPoint.z};
  gameObject().setPosition(moveTowards(from, to, speed * engine().deltaTime()));
}

bool DragKey::arrived() const {
  if (!targetPoint) return false;
  Vec3 p = gameObject().position();
  Vec3 t = targetPoint->position();
  // The slide keeps the pin's depth, so InSpace also needs the target's depth to lie within 0.1 of
  // it; InPlane does not.
  switch (m_kind.arrival) {
    case DragKeyKind::Arrival::Never:
      return false;
    case DragKeyKind::Arrival::InSpace:
      return distance(p, t) < kNear;
    case DragKeyKind::Arrival::InPlane:
      return distance(p.xy(), t.xy()) < kNear;
  }
  return false;
}

// Needs a target, which arrived() has checked. With rest (0, 0, -3) and target (2, 0, -3), the pin
// ends up resting at x = 2 and the target at x = 0, so the next slide runs back.
void DragKey::swap() {
  Vec3 t = targetPoint->position();
  Vec3 oldRest = startPoint;
  gameObject().setPosition({t.x, t.y, startPoint.z});
  targetPoint->setPosition(oldRest);
  move_open = false;
  startPoint = gameObject().position();
}

void DragKey::onPointerDown() {
  if (!m_kind.bouncesOffPins) {
    hideTutorial();
    pulse(+1);
    return;
  }
  if (scale == 0) {
    pulse(+1);
    scale = 1;
  }
  if (atRest()) hideTutorial();
}

void DragKey::onPointerUp() {
  if (!m_kind.bouncesOffPins) {
    playOpenSound();
    pulse(-1);
    move_open = true;
    return;
  }
  // scale pairs each shrink with one earlier growth, so a release without a counted press leaves
  // the size alone.
  if (scale == 1) {
    pulse(-1);
    scale = 0;
  }
  if (atRest()) {
    playOpenSound();
    move_open = true;
  }
}

void DragKey::hideTutorial() {
  if (canvasHuongDan) canvasHuongDan->setActive(false);
}

void DragKey::pulse(int direction) {
  Vec3 s = gameObject().localScale();
  float d = kPulse * static_cast<float>(direction);
  gameObject().setLocalScale({s.x + d, s.y + d, s.z});
}

void DragKey::playOpenSound() { SoundManagerTarvexGame::getInstance()->playSoundOpenSword(); }

bool DragKey::atRest() const {
  return distance(gameObject().position().xy(), startPoint.xy()) <= kNear;
}

// -- the bouncing two-way pin -----------------------------------------------------------------

void DragKey::onCollisionEnter(Collision& collision) {
  if (!m_kind.bouncesOffPins) return;
  if (!collision.gameObject || collision.gameObject->name.find(names::kPinNamePart) == std::string::npos) return;
  if (hit) hit->setActive(true);
  move_open = false;
  // Until the sequence puts the pin back, a release cannot start it if it struck farther than 0.1
  // from rest.
  startSequence(show_off_hit());
}

Sequence DragKey::show_off_hit() {
  co_await wait(kStrikeSeconds);
  if (hit) hit->setActive(false);
  gameObject().setPosition(startPoint);
}
