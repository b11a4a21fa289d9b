/*
 * Answers for a component through its object and type, and passes real changes of the enabled flag
 * to activeChanged().
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

Engine& Component::engine() const { return m_object->engine(); }

const std::string& Component::typeName() const {
  static const std::string kUnregistered = "(unregistered)";
  return m_type ? m_type->name : kUnregistered;
}

void Component::setEnabled(bool on) {
  if (m_enabled == on) return;
  m_enabled = on;
  activeChanged();
}

bool Component::isActiveAndEnabled() const {
  // m_object is tested before use, so a component without an object counts as inactive.
  return m_enabled && !m_removed && m_object && m_object->activeInHierarchy();
}
