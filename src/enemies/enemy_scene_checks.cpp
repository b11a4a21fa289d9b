/*
 * Collects what behaviour types demand of a scene and checks built scenes against it. Other source
 * files register their demands through the require functions during static initialisation; these
 * fill three tables that checkSceneCharacters reads later. checkShippedScenes, registered as an
 * extra validator, compiles and builds each scene file in turn and gathers the lines found. No
 * behaviour is started, so the checks must themselves allow for defaults that a start step would
 * fill in.
 */
#include "enemies/enemy_scene_checks.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "enemies/enemy_listener.h"
#include "enemies/walking_enemy.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/type_registry.h"
#include "platform/validation.h"

namespace fs = std::filesystem;

namespace {

// Maps a type name to each field it needs, so one type may have several entries. A local static,
// here and in the two sets below, exists by the first registration, whatever order the source
// files are initialised in.
std::multimap<std::string, std::string>& requiredFields() {
  static std::multimap<std::string, std::string> fields;
  return fields;
}

std::set<std::string>& parentTypes() {
  static std::set<std::string> types;
  return types;
}
std::set<std::string>& parentTags() {
  static std::set<std::string> tags;
  return tags;
}

std::string describe(const SceneObject& o) {
  std::string path = o.name;
  // Walks up to the root and puts each name in front, giving for example object
  // 'Level/Goblin/Head'.
  for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
  return "object '" + path + "'";
}

bool hasTriggerAtOrBelow(const SceneObject& o) {
  // Inactive children are skipped, as in the controller's collectColliders, so this check agrees
  // with the search that decides whether an enemy still lives. Whether a collider is enabled is
  // not asked.
  for (Collider* c : o.getComponents<Collider>())
    if (c->isTrigger) return true;
  for (const SceneObject* child : o.children())
    if (child->activeSelf() && hasTriggerAtOrBelow(*child)) return true;
  return false;
}

bool hasTagAtOrBelow(const SceneObject& o, const std::string& tag) {
  if (o.tag == tag) return true;
  // Unlike the trigger search, this one also enters inactive children.
  for (const SceneObject* child : o.children())
    if (hasTagAtOrBelow(*child, tag)) return true;
  return false;
}

// The throwers throw their stone; the managers publish a controller; the listeners that spill
// blood need their splash.
[[maybe_unused]] const bool kEnemyReferences = [] {
  for (const EnemyRow& row : enemyRows())
    if (row.throwsStone) requireReference(row.controller, "Stone");
  for (const ListenerRow& row : listenerRows())
    if (row.hasBlood) requireReference(row.name, "blood");
  return true;
}();

/// Builds each shipped scene into the validating engine and checks it.
std::vector<std::string> checkShippedScenes() {
  std::vector<std::string> errors;
  Engine& engine = Engine::current();
  fs::path dir = engine.config().assetsDir / "scenes";
  std::error_code ec;
  // Without a scenes directory there is nothing to check and no error; the error_code form reports
  // failure without throwing.
  if (!fs::is_directory(dir, ec)) return errors;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::shared_ptr<const CompiledScene> compiled;
    try {
      compiled = engine.templates().compileSceneFile(file);
    } catch (const LoadError&) {
      continue;  // the loader's own check reports it
    }
    // Each file gets a scene of its own, named by its stem (level1.json gives "level1"), so
    // objects of one file are not counted with another's.
    engine.beginScene(file.stem().string());
    try {
      engine.templates().build(*compiled);
    } catch (const LoadError&) {
      continue;
    }
    auto lines = checkSceneCharacters(engine.scene(), file.generic_string());
    errors.insert(errors.end(), lines.begin(), lines.end());
  }
  // Moves the engine off the last shipped scene before returning.
  engine.beginScene("validate");
  return errors;
}

// The comma expression adds the validator and yields true; the constant exists only for that side
// effect.
[[maybe_unused]] const bool kRegistered = (extraValidators().push_back(&checkShippedScenes), true);

}  // namespace

bool requireReference(const std::string& type, const std::string& field) {
  // Registering the same pair twice would report the same empty field twice; the two sets below
  // drop duplicates.
  requiredFields().emplace(type, field);
  return true;
}

bool requireParent(const std::string& type) { return parentTypes().insert(type), true; }
bool requireParentOfTag(const std::string& tag) { return parentTags().insert(tag), true; }

std::vector<std::string> checkSceneCharacters(Scene& scene, const std::string& label) {
  std::vector<std::string> errors;
  std::map<std::string, std::vector<const SceneObject*>> controllers, managers;
  std::map<std::string, std::string> controllerOfManager;
  // Serves two lookups: whether a component is a manager, and which controller type it expects
  // beside it.
  for (const EnemyRow& row : enemyRows()) controllerOfManager[row.manager] = row.controller;

  for (SceneObject* o : scene.allObjects()) {
    if (!o->parent() && parentTags().count(o->tag) && o->getComponent<Collider>())
      errors.push_back(label + ": " + describe(*o) + ": a collider tagged \"" + o->tag +
                       "\" needs a parent, the object its contacts remove");
    for (auto& component : o->components()) {
      const std::string& type = component->typeName();
      if (!o->parent() && parentTypes().count(type))
        errors.push_back(label + ": " + describe(*o) + ": " + type +
                         " needs a parent, the body it removes with itself");
      if (auto m = controllerOfManager.find(type); m != controllerOfManager.end()) {
        managers[type].push_back(o);
        const FieldInfo* mover = component->typeInfo()->field("mover");
        bool ownController = false;
        // The type name must match exactly: a controller of another class does not count, just as
        // EnemyManager::start would not publish it.
        for (auto& c : o->components()) ownController |= c->typeName() == m->second;
        if (mover && mover->get(*component).is_null() && !ownController)
          errors.push_back(label + ": " + describe(*o) + ": " + type +
                           ".mover is empty and no " + m->second + " sits beside it");
      }

      if (auto* enemy = dynamic_cast<WalkingEnemy*>(component.get())) {
        controllers[type].push_back(o);
        // start() has not run, so an unset boss is still empty here; the fallback to the
        // component's own object repeats what start() does.
        const SceneObject& root = enemy->boss ? *enemy->boss : *o;
        const EnemyRow& row = enemy->row();
        // A class with a rootTag must carry it on the root itself; a class without one may carry
        // the spider's tag anywhere below.
        if (row.rootTag && root.tag != row.rootTag)
          errors.push_back(label + ": " + describe(root) + ": the " + type +
                           " enemy's root must be tagged \"" + row.rootTag + "\" (it is \"" +
                           root.tag + "\")");
        if (!row.rootTag && !hasTagAtOrBelow(root, "tag_spider_boss"))
          errors.push_back(label + ": " + describe(root) +
                           ": the spider needs a body tagged \"tag_spider_boss\"");
        if (!hasTriggerAtOrBelow(root))
          errors.push_back(label + ": " + describe(root) + ": the " + type +
                           " enemy has no trigger collider, so it counts as dead from the start");
      }

      // A type with no required fields gives an empty range, and the loop does not run.
      auto [from, to] = requiredFields().equal_range(type);
      for (auto it = from; it != to; ++it) {
        const FieldInfo* field = component->typeInfo() ? component->typeInfo()->field(it->second)
                                                       : nullptr;
        // A required name that the type does not have is skipped, not reported.
        if (!field) continue;
        Json value = field->get(*component);
        // An unset reference reads as null or as an empty string, so both count as empty.
        if (value.is_null() || (value.is_string() && value.get<std::string>().empty()))
          errors.push_back(label + ": " + describe(*o) + ": " + type + "." + it->second +
                           " is empty, and its rules read it");
      }
    }
  }
  // Counted only after all objects are visited. Three Boss_Move controllers give one line, with
  // the count 3 and the paths of the first two.
  for (auto& [type, objects] : controllers)
    if (objects.size() > 1)
      errors.push_back(label + ": " + std::to_string(objects.size()) + " " + type +
                       " controllers (" + describe(*objects[0]) + ", " + describe(*objects[1]) +
                       "); a level holds one enemy of each class");
  // A second manager would overwrite the reference the first one published.
  for (auto& [type, objects] : managers)
    if (objects.size() > 1)
      errors.push_back(label + ": " + std::to_string(objects.size()) + " " + type +
                       " managers (" + describe(*objects[0]) + ", " + describe(*objects[1]) +
                       "); each publishes one enemy");
  return errors;
}
