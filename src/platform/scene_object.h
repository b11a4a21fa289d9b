// Scene objects: named, tagged, layered nodes with a transform and components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/vec.h"

class Scene;

/// A node of a scene. A parent owns its children; a scene owns its root objects.
///
/// Order of things, written once:
///  - creation: the object and its components are built, fields set, then every component gets
///    attached(), then every behaviour gets awake() (children first are not special: scene order);
///  - start: behaviours start() before their first update (see Engine::step for the tick order);
///  - removal (Engine::destroy): scheduled; at the end of the tick the object, its children and
///    their components get onDestroy()/detached(), every Ref to them reads empty, and they are freed.
///
/// World position, scale and rotation compose through the parents (rotation about z, in degrees).
class SceneObject : public Trackable {
 public:
  SceneObject(Scene* scene, std::string name);
  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";
  /// Physics layer index (see PhysicsWorld layer names).
  int layer = 0;

  Scene* scene() const { return m_scene; }
  Engine& engine() const;
  /// Creation order within the engine: scene order for objects loaded from a file.
  uint64_t serial() const { return m_serial; }

  // -- activation -----------------------------------------------------------------------------
  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // -- transform ------------------------------------------------------------------------------
  Vec3 localPosition() const { return m_localPosition; }
  Vec3 localScale() const { return m_localScale; }
  float localRotation() const { return m_localRotation; }
  void setLocalPosition(Vec3 p);
  void setLocalScale(Vec3 s);
  void setLocalRotation(float degrees);

  Vec3 position() const;
  void setPosition(Vec3 p);
  /// World rotation about z, degrees.
  float rotation() const;
  void setRotation(float degrees);
  /// World scale, the product of the scales up the parents.
  Vec3 lossyScale() const;
  /// Maps a point of this object's local space to world space, and back.
  Vec2 transformPoint(Vec2 local) const;
  Vec2 inverseTransformPoint(Vec2 world) const;

  /// Changes every time code moves or turns this object or an ancestor (physics watches it).
  uint64_t poseVersion() const;
  /// Changes every time the scale of this object or an ancestor changes.
  uint64_t scaleVersion() const;
  /// Changes every time a component is added to or removed from this object (physics keeps
  /// the list of behaviours that hear an object's contacts by it).
  uint64_t componentsVersion() const { return m_componentsVersion; }

  // -- hierarchy ------------------------------------------------------------------------------
  SceneObject* parent() const { return m_parent; }
  const std::vector<SceneObject*>& children() const { return m_children; }
  /// Re-parents, keeping the world position when `keepWorld`.
  void setParent(SceneObject* parent, bool keepWorld = true);
  /// The direct child with this name, active or not when `includeInactive`.
  SceneObject* findChild(const std::string& childName, bool includeInactive = false) const;
  /// A child by path "a/b/c".
  SceneObject* findChildPath(const std::string& path, bool includeInactive = false) const;
  /// True when `other` is this object or below it.
  bool isAncestorOf(const SceneObject* other) const;

  // -- components -----------------------------------------------------------------------------
  template <class T>
  T* getComponent() const {
    for (auto& c : m_components)
      if (!c->m_removed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
      if (!c->m_removed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// This object, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : m_children)
      if (includeInactive || ch->m_activeSelf)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// This object, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  /// Adds a component built by code; attached() and awake() run at once.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    adoptComponent(std::move(owned));
    return raw;
  }
  /// Takes a component built elsewhere (the loader sets fields before calling finishCreation).
  Component* adoptComponent(std::unique_ptr<Component> c, bool announce = true);

  /// Survives scene loads (moved out of the scene on load).
  bool dontDestroyOnLoad = false;
  bool isBeingDestroyed() const { return m_destroyScheduled; }

 private:
  friend class Engine;
  friend class Scene;
  void notifyActiveChanged();
  void bumpPose();
  void bumpScale();
  friend class PhysicsWorld;
  /// Physics writes a body's world pose back after its step; this is not a move by code, so the
  /// pose version stays as it is.
  void setPoseFromPhysics(Vec2 worldPosition, float worldDegrees);

  Scene* m_scene;
  uint64_t m_serial;
  bool m_activeSelf = true;
  bool m_destroyScheduled = false;
  Vec3 m_localPosition{0, 0, 0};
  Vec3 m_localScale{1, 1, 1};
  float m_localRotation = 0;
  uint64_t m_poseVersion = 0;
  uint64_t m_scaleVersion = 0;
  uint64_t m_componentsVersion = 0;
  SceneObject* m_parent = nullptr;
  std::vector<SceneObject*> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};
