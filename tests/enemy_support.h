// Scenes for the enemies' tests, built from the class rows: an arena of a given level number with
// the player on the far left and enemies standing on a long ground, each with its body and head
// listeners; plus the girl. Runs start a fresh program (spine::Run).
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "enemies/enemy_listener.h"
#include "enemies/enemy_managers.h"
#include "enemies/walking_enemy.h"
#include "spine_support.h"

namespace enemies {

using nlohmann::json;

inline constexpr double kTick = Engine::kTickSeconds;
/// Where the enemies stand (their root's y on the arena's ground).
inline constexpr float kStandY = -3.5f;

/// The body or head listener row of an enemy class.
inline const ListenerRow& listenerOf(EnemyClass cls, bool body) {
  for (const ListenerRow& row : listenerRows())
    if (row.enemy == cls && row.body == body) return row;
  return listenerRows().front();
}

inline json listenerComponent(const ListenerRow& row) {
  json c = {{"type", row.name}};
  if (row.hasBlood) c["blood"] = "effects/blood";
  return c;
}

/// An enemy as the levels build one: a tagged root with its body, rig, animator, controller and
/// manager; a body trigger and a head trigger with their listeners; a throwers' stone.
inline json enemyObject(EnemyClass cls, float x, const std::string& name = "enemy") {
  const EnemyRow& row = enemyRow(cls);
  json controller = {{"type", row.controller}};
  json children = json::array();
  children.push_back({{"name", name + "_body"},
                      {"tag", row.spider ? "tag_spider_boss" : "Boss_Body"},
                      {"components",
                       {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.5, 0.8}}},
                        listenerComponent(listenerOf(cls, true))}}});
  children.push_back({{"name", name + "_head"},
                      {"tag", "head_boss"},
                      {"position", {0, 0.55}},
                      {"components",
                       {{{"type", "CircleCollider"}, {"isTrigger", true}, {"radius", 0.2}},
                        listenerComponent(listenerOf(cls, false))}}});
  if (row.throwsStone) {
    children.push_back({{"id", name + "_stone"},
                        {"name", name + "_stone"},
                        {"tag", "stone_weapon"},
                        {"position", {0.35, 0.3}},
                        {"components",
                         {{{"type", "CircleCollider"}, {"isTrigger", true}, {"radius", 0.1}}}}});
    controller["Stone"] = {{"ref", name + "_stone"}};
  }
  return {{"name", name},
          {"tag", row.rootTag ? row.rootTag : "Untagged"},
          {"position", {x, kStandY}},
          {"components",
           {{{"type", "Rigidbody"}, {"fixedRotation", true}},
            {{"type", "BoxCollider"}, {"size", {0.4, 0.8}}},
            {{"type", "Animator"}, {"defaultState", row.idle}},
            {{"type", "RigRenderer"}, {"rig", "player"}, {"sortingOrder", 20}},
            controller,
            {{"type", row.manager}}}},
          {"children", children}};
}

/// The girl as rescue levels build her.
inline json girlObject(float x) {
  return {{"name", "girl"},
          {"tag", "Girl"},
          {"position", {x, kStandY}},
          {"components",
           {{{"type", "Rigidbody"}, {"fixedRotation", true}},
            {{"type", "BoxCollider"}, {"size", {0.4, 0.8}}},
            {{"type", "Animator"}, {"defaultState", "idle"}},
            {{"type", "Girl_Move"}},
            {{"type", "Girl_Manager"}}}},
          {"children",
           {{{"name", "girl_body"},
             {"tag", "Girl_Body"},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.5, 0.8}}},
               {{"type", "Girl_listen"}, {"blood", "effects/blood"}}}}}}}};
}

/// A level scene "level_<level>" with the frame, a long ground, the player at `playerX` and the
/// given objects.
inline json arena(int level, const std::vector<json>& objects, float playerX = -5.0f) {
  json all = json::array();
  all.push_back({{"template", "frame/level_frame"}});
  all.push_back({{"name", "ground"},
                 {"position", {0, -4.1}},
                 {"components", {{{"type", "BoxCollider"}, {"size", {14, 0.4}}}}}});
  all.push_back({{"name", "Player"}, {"template", "characters/player"}, {"position", {playerX, kStandY}}});
  for (const json& o : objects) all.push_back(o);
  return {{"name", "level_" + std::to_string(level)}, {"objects", all}};
}

/// A fresh program running an arena.
struct ArenaRun : spine::Run {
  explicit ArenaRun(const json& scene) { engine->scenes().loadSceneJson(scene, "<arena>"); }

  /// The state the object's animator plays now.
  std::string state(const std::string& object) const {
    SceneObject* o = findAny(object);
    auto* a = o ? o->getComponentInChildren<Animator>(true) : nullptr;
    return a ? a->currentState() : "";
  }
  /// Times of the animator changes of `object` to `state`.
  std::vector<double> stateTimes(const std::string& object, const std::string& state) const {
    std::vector<double> out;
    for (auto& e : events("animator"))
      if (e.value("object", "") == object && e.value("state", "") == state)
        out.push_back(e["t"].get<double>());
    return out;
  }
  /// Times at which `cue` was called (played or dropped).
  std::vector<double> cueTimes(const std::string& cue) const {
    std::vector<double> out;
    for (auto& e : events("cue"))
      if (e.value("name", "") == cue) out.push_back(e["t"].get<double>());
    return out;
  }
  /// An object made by code with a tag and a small collider, at a point.
  SceneObject* thing(const std::string& name, const std::string& tag, Vec2 at) {
    SceneObject* o = engine->scene().createObject(name);
    o->tag = tag;
    o->setPosition({at.x, at.y, 0});
    o->addComponent<BoxCollider>()->size = {0.1f, 0.1f};
    return o;
  }
  /// Arms the player as the held sword does.
  void arm() { engine->scene().createObject("held_sword")->tag = "Weapon_On_PLayer"; }
  /// The number of live objects with this name.
  int count(const std::string& name) const {
    int n = 0;
    for (auto* o : engine->scene().allObjects())
      if (o->name == name && !o->isBeingDestroyed()) ++n;
    return n;
  }
};

/// True when some collider at or below `o` is a trigger (the enemy counts as alive).
inline bool hasTrigger(const SceneObject& o) {
  for (Collider* c : o.getComponents<Collider>())
    if (c->isTrigger) return true;
  for (const SceneObject* child : o.children())
    if (hasTrigger(*child)) return true;
  return false;
}

}  // namespace enemies
