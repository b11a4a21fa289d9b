/*
 * Queues pointer, key and click events and applies them in arrival order when dispatch() runs. A
 * press is resolved once, to a UI button, to the interface in general or to the topmost collider,
 * and what it reached is remembered so that the release goes there and not to whatever lies under
 * the pointer by then. The phase and released keys stand until the next dispatch(), which ages
 * them before it applies new events.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/ads/ad_network.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/trace.h"

Vec2 Input::pointerWorldPosition() const {
  Camera* cam = Camera::main();
  return cam ? cam->screenToWorld(m_screenPos) : Vec2{};
}

bool Input::keyReleased(Key key) const {
  return std::find(m_keysReleased.begin(), m_keysReleased.end(), key) != m_keysReleased.end();
}

void Input::queuePress(Vec2 p) { m_queue.push_back({Event::Press, p, Key::Other, {}}); }
void Input::queueMove(Vec2 p) { m_queue.push_back({Event::Move, p, Key::Other, {}}); }
void Input::queueRelease(Vec2 p) { m_queue.push_back({Event::Release, p, Key::Other, {}}); }
void Input::queueKeyUp(Key key) { m_queue.push_back({Event::KeyUp, {}, key, {}}); }
void Input::queueClick(const std::string& objectName) {
  m_queue.push_back({Event::Click, {}, Key::Other, objectName});
}

namespace {
/// How high an object draws: the highest sorting order of its renderers, itself and below.
int drawOrder(const SceneObject& o) {
  // An object with no renderer keeps INT32_MIN, so one drawn at a higher order ranks above it.
  int best = INT32_MIN;
  if (auto* s = o.getComponent<SpriteRenderer>()) best = std::max(best, s->sortingOrder);
  if (auto* r = o.getComponent<RigRenderer>()) best = std::max(best, r->sortingOrder);
  for (auto* child : o.children())
    if (child->activeSelf()) best = std::max(best, drawOrder(*child));
  return best;
}

/// The objects a pointer event reaches: the collider's object and, when different, its body's.
std::vector<SceneObject*> receivers(Collider& c) {
  std::vector<SceneObject*> out{&c.gameObject()};
  if (auto* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
    out.push_back(&rb->gameObject());
  return out;
}

template <class Fn>
void callBehaviours(SceneObject* o, const char* hook, Fn fn) {
  // Tested again for each receiver, because a hook run on the first may have switched off the
  // second; a release with no separate body passes null.
  if (!o || !o->alive() || !o->activeInHierarchy()) return;
  for (auto* b : o->getComponents<Behaviour>())
    if (b->isActiveAndEnabled()) runHook(*b, hook, [&] { fn(*b); });
}
}  // namespace

void Input::pressAt(Vec2 screenPos) {
  m_held = true;
  m_screenPos = screenPos;
  m_phase = TouchPhase::Began;
  // Set before the tests so that both interface returns below leave it true; only a press that
  // gets past them clears it.
  m_pressOnInterface = true;
  if (uiHitTest) {
    if (SceneObject* button = uiHitTest(screenPos)) {
      m_pressedButton = button;
      return;
    }
  }
  if (uiBlocks && uiBlocks(screenPos)) return;
  m_pressOnInterface = false;
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec2 world = cam->screenToWorld(screenPos);
  Collider* top = nullptr;
  int topOrder = INT32_MIN;
  for (Collider* c : m_engine.physics().overlapPointAll(world)) {
    int order = drawOrder(c->gameObject());
    // A collider takes the higher order of its own object and its body: 2 on a body drawn at 5
    // ranks as 5. Equal orders go to the higher serial.
    if (auto* rb = c->attachedRigidbody()) order = std::max(order, drawOrder(rb->gameObject()));
    if (!top || order > topOrder ||
        (order == topOrder && c->gameObject().serial() > top->gameObject().serial())) {
      top = c;
      topOrder = order;
    }
  }
  if (!top) return;
  auto targets = receivers(*top);
  m_pressed = targets.front();
  m_pressedBody = targets.size() > 1 ? targets[1] : nullptr;
  for (auto* o : targets)
    callBehaviours(o, "onPointerDown", [](Behaviour& b) { b.onPointerDown(); });
}

void Input::releaseAt(Vec2 screenPos) {
  m_held = false;
  m_screenPos = screenPos;
  m_phase = TouchPhase::Ended;
  if (SceneObject* button = m_pressedButton.get()) {
    m_pressedButton.reset();
    // A press that slides off the button and is released elsewhere does not click it.
    if (uiHitTest && uiHitTest(screenPos) == button)
      if (auto* b = button->getComponent<UIButton>()) b->click();
    return;
  }
  SceneObject* pressed = m_pressed.get();
  SceneObject* body = m_pressedBody.get();
  m_pressed.reset();
  m_pressedBody.reset();
  callBehaviours(pressed, "onPointerUp", [](Behaviour& b) { b.onPointerUp(); });
  callBehaviours(body, "onPointerUp", [](Behaviour& b) { b.onPointerUp(); });
}

void Input::dispatch() {
  m_keysReleased.clear();
  // A press and release queued together end as Ended, so Began is not seen after that dispatch.
  if (m_phase == TouchPhase::Began || m_phase == TouchPhase::Moved) m_phase = TouchPhase::Stationary;
  if (m_phase == TouchPhase::Ended) m_phase = TouchPhase::None;
  // Taken out whole, so an event queued by a handler during the loop waits for the next dispatch()
  // and cannot grow the vector being walked.
  auto queue = std::move(m_queue);
  m_queue.clear();
  for (auto& e : queue) {
    switch (e.kind) {
      case Event::Press:
        if (m_engine.ads().overlayShown()) break;  // a full-screen ad covers the game
        pressAt(e.pos);
        break;
      case Event::Move:
        // A move in the same dispatch as its press leaves Began standing, though the position
        // still follows.
        if (m_held && !(e.pos == m_screenPos) && m_phase != TouchPhase::Began) m_phase = TouchPhase::Moved;
        m_screenPos = e.pos;
        break;
      case Event::Release:
        // Not held back by an ad, so a press begun before the ad appeared still ends and its
        // objects get onPointerUp().
        releaseAt(e.pos);
        break;
      case Event::KeyUp:
        m_keysReleased.push_back(e.key);
        if (onKeyReleased) onKeyReleased(e.key);
        break;
      case Event::Click: {
        // Asked before the overlay test, since the close button has to work while the ad covers
        // everything else.
        if (m_engine.ads().click(e.name)) break;  // the ad overlay's reserved close button
        if (m_engine.ads().overlayShown()) {
          debugLog("click: '" + e.name + "' is covered by the ad on screen");
          break;
        }
        UIButton* button = nullptr;
        // Active objects that share the name but have no UIButton are passed over.
        for (SceneObject* o : m_engine.scene().allObjects())
          if (o->name == e.name && o->activeInHierarchy())
            if ((button = o->getComponent<UIButton>())) break;
        if (!button) {
          debugLog("click: no active button named '" + e.name + "'");
          break;
        }
        button->click();
        break;
      }
    }
  }
}
