// The base of everything attached to a scene object.
#pragma once
#include <string>

#include "platform/ref.h"

class SceneObject;
class Engine;
struct TypeInfo;

/// A part of a scene object: a collider, a renderer, a behaviour. Owned by its object.
///
/// Lifecycle: constructed by the loader or addComponent(); attached() once it sits on its object
/// and its fields are set; detached() once, when the engine removes it or its object (end of tick).
class Component : public Trackable {
 public:
  ~Component() override = default;

  SceneObject& gameObject() const { return *m_object; }
  /// False until the component sits on an object.
  bool hasObject() const { return m_object != nullptr; }
  Engine& engine() const;

  /// The registered type name, as written in scene files ("BoxCollider", "drag_key_1").
  const std::string& typeName() const;
  const TypeInfo* typeInfo() const { return m_type; }

  /// Disabled components keep their state but take no part in the tick (no hooks, no contacts).
  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Removed from its object; it goes at the end of the tick and lookups no longer find it.
  bool isRemoved() const { return m_removed; }

  // -- engine side --------------------------------------------------------------------------
  /// Called once after the component sits on its object with its fields set.
  virtual void attached() {}
  /// Called once when the component (or its object) is removed.
  virtual void detached() {}
  /// Called when the object's active state in the hierarchy or the enabled flag changes.
  virtual void activeChanged() {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class TypeRegistry;
  friend class Scene;
  SceneObject* m_object = nullptr;
  const TypeInfo* m_type = nullptr;
  bool m_enabled = true;
  bool m_removed = false;
};
