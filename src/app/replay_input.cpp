#include "replay_input.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

void ReplayInput::beforeTick(Engine& engine) {
  if (!m_start) m_start = engine.runTime();
  const double now = engine.runTime() - *m_start;
  m_player.beforeTick(engine, now);
  showHand(engine, now);
}

void ReplayInput::showHand(Engine& engine, double now) {
  Input& input = engine.input();
  if (input.pointerHeld()) m_lastHeld = now;
  const bool visible = m_lastHeld >= 0 && now - m_lastHeld <= kHandLingerSeconds;
  if (!m_hand) {
    // A scene load takes the hand with the old scene; the next tick makes a new one. It has no
    // collider, so no press ever lands on it.
    if (!visible) return;
    SceneObject* hand = engine.scene().createObject("replay_pointer");
    auto* sprite = hand->addComponent<SpriteRenderer>();
    sprite->sprite = "finger";
    sprite->sortingOrder = kHandSortingOrder;
    m_hand = hand;
  }
  m_hand->setActive(visible);
  if (visible) {
    Vec2 p = input.pointerWorldPosition();
    m_hand->setPosition({p.x, p.y, 0});
  }
}
