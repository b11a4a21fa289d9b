#include "platform/scene_builder.h"

#include <functional>
#include <map>
#include <set>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/template_library.h"

namespace loader {

namespace {

/// Builds object descriptions into a scene and resolves their references. Used both for the
/// throwaway check of a freshly compiled file and for the real thing.
class SceneBuilder : public LoadContext {
 public:
  explicit SceneBuilder(Scene& scene) : m_scene(scene) {}

  SceneObject* build(const ObjectProto& p, SceneObject* parent, int scopeBase) {
    SceneObject* o = m_scene.createObject(p.name, parent);
    o->tag = p.tag;
    o->layer = p.layer;
    o->setLocalPosition(p.position);
    o->setLocalRotation(p.rotation);
    o->setLocalScale(p.scale);
    if (!p.active) o->setActive(false);
    for (auto& [scope, id] : p.ids) m_ids[{scopeBase + scope, id}] = o;
    if (p.contentMissing) m_standIns.insert(o);
    for (auto& cp : p.components) {
      Component* c = o->adoptComponent(cp.type->create(), false);
      if (!cp.enabled) c->setEnabled(false);  // before it is attached: nothing is built for it
      for (auto& f : cp.fields) {
        m_scope = scopeBase + f.refScope;
        m_where = &f.where;
        auto err = f.field->set(*c, f.value, *this);
        if (!err.empty()) errors.push_back(f.where + ": " + err + " (got " + shortDump(f.value) + ")");
      }
      components.push_back(c);
    }
    for (auto& ch : p.children) build(ch, o, scopeBase);
    if (!parent) roots.push_back(o);
    return o;
  }

  void deferRef(const std::string& id, std::function<std::string(SceneObject*)> bind) override {
    m_pending.push_back({m_scope, id, std::move(bind), m_where});
  }

  /// Second pass: every object of the batch exists now.
  void resolve() {
    for (auto& p : m_pending) {
      auto it = m_ids.find({p.scope, p.id});
      std::string where = p.where ? *p.where : std::string("reference");
      if (it == m_ids.end()) {
        errors.push_back(where + ": no object with id '" + p.id + "' (dangling reference)");
        continue;
      }
      if (auto err = p.bind(it->second); !err.empty() && !m_standIns.count(it->second))
        errors.push_back(where + ": " + err);
    }
    m_pending.clear();
  }

  std::vector<std::string> errors;
  std::vector<Component*> components;
  std::vector<SceneObject*> roots;

 private:
  struct Pending {
    int scope;
    std::string id;
    std::function<std::string(SceneObject*)> bind;
    const std::string* where;
  };
  Scene& m_scene;
  std::map<std::pair<int, std::string>, SceneObject*> m_ids;
  std::vector<Pending> m_pending;
  std::set<SceneObject*> m_standIns;
  int m_scope = 0;
  const std::string* m_where = nullptr;
};

}  // namespace

std::vector<std::string> checkBatch(const std::vector<const ObjectProto*>& roots) {
  // A scene of its own: nothing reaches the running scene, and it all goes when this returns.
  Scene scratch("<check>");
  SceneBuilder b(scratch);
  int base = 0;
  for (auto* r : roots) b.build(*r, nullptr, base);
  b.resolve();
  return std::move(b.errors);
}


std::vector<SceneObject*> buildBatch(Engine& engine, const std::vector<const ObjectProto*>& roots,
                                     SceneObject* parent, bool placeWorld, Vec3 position, float rotation) {
  SceneBuilder b(engine.scene());
  for (auto* r : roots) {
    SceneObject* o = b.build(*r, parent, 0);
    if (parent) b.roots.push_back(o);
    if (placeWorld) {
      o->setPosition(position);
      o->setRotation(rotation);
    }
  }
  b.resolve();
  for (auto* c : b.components) c->attached();
  if (!b.errors.empty()) {
    // Only a compiled, checked batch gets here, so this is an engine fault; leave nothing behind.
    for (auto* r : b.roots) engine.destroy(r);
    throw LoadError(b.errors);
  }
  for (auto* r : b.roots) engine.awakeTree(*r);
  return b.roots;
}

}  // namespace loader
