/*
 * Owns the scene's objects and keeps a separate list of raw pointers to their behaviours. Lookups
 * walk the objects in list order and skip dead ones, adopt and release move an object between
 * owners while keeping both lists in step, and compact drops what has died.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/engine.h"

Scene::~Scene() = default;

SceneObject* Scene::createObject(const std::string& name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(this, name);
  SceneObject* raw = owned.get();
  // The raw pointer stays valid when the vector grows, since only the owning pointers move.
  m_objects.push_back(std::move(owned));
  if (parent) {
    raw->m_parent = parent;
    parent->m_children.push_back(raw);
  }
  return raw;
}

SceneObject* Scene::find(const std::string& name) const {
  for (auto& o : m_objects)
    if (o->alive() && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
  for (auto& o : m_objects)
    if (o->alive() && o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : m_objects)
    if (o->alive() && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> Scene::allObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(m_objects.size());
  for (auto& o : m_objects)
    if (o->alive()) out.push_back(o.get());
  return out;
}

// Only this object moves; its children need their own call. Components already marked removed are
// not registered.
void Scene::adopt(std::unique_ptr<SceneObject> object) {
  object->m_scene = this;
  for (auto& c : object->m_components)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !c->m_removed) m_behaviours.push_back(b);
  m_objects.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::release(SceneObject* object) {
  for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
    if (it->get() == object) {
      // Out of the list at once: an empty slot would trip every walk over the objects.
      auto out = std::move(*it);
      m_objects.erase(it);
      // The behaviours leave with their object, or the list would point into something the scene
      // no longer owns. m_scene and the parent and child links stay as they were.
      for (auto& c : out->m_components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) std::erase(m_behaviours, b);
      return out;
    }
  }
  return nullptr;
}

void Scene::compact() {
  // Behaviours go first: alive() must be asked while their objects still exist.
  std::erase_if(m_behaviours, [](Behaviour* b) { return !b->alive(); });
  std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o || !o->alive(); });
}
