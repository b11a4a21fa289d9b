// A scene: the objects loaded from one scene file, and those created while it runs.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"

class Behaviour;

/// Owns every object of one loaded scene, in creation order (scene order for loaded objects).
/// Lookups find active objects only.
class Scene {
 public:
  explicit Scene(std::string name) : m_name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return m_name; }

  /// A new empty object, under `parent` when given. Its components are added by the caller.
  SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);

  SceneObject* find(const std::string& name) const;
  SceneObject* findWithTag(const std::string& tag) const;
  std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
  /// Every object, active or not, in creation order.
  std::vector<SceneObject*> allObjects() const;
  size_t objectCount() const { return m_objects.size(); }

  /// Behaviours in creation order; removed ones are dropped at the end of a tick.
  const std::vector<Behaviour*>& behaviours() const { return m_behaviours; }

 private:
  friend class Engine;
  friend class SceneObject;
  /// Takes an object moved from another scene (objects that survive loads).
  void adopt(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> release(SceneObject* object);
  void registerBehaviour(Behaviour* b) { m_behaviours.push_back(b); }
  void compact();

  std::string m_name;
  std::vector<std::unique_ptr<SceneObject>> m_objects;
  std::vector<Behaviour*> m_behaviours;
};
