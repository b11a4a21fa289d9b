/*
 * Checks each level's solution script against the level it is meant for. checkLevelSolutions picks
 * the level scenes by file name and hands them one at a time to checkOne, which parses the script,
 * loads the scene into a headless engine of its own and compares the actions with the objects
 * found there. Nothing is played: no tick runs, so a script that passes names real targets but is
 * not shown to win.
 */
#include "solution_check.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "action_script.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/type_registry.h"

namespace fs = std::filesystem;

namespace {

/// The camera's picture is portrait 1:2: as wide as the orthographic size, twice as tall.
constexpr float kPictureAspect = 0.5f;

const char* verbOf(Action::Kind k) {
  switch (k) {
    case Action::Kind::Tap: return "tap";
    case Action::Kind::Press: return "press";
    case Action::Kind::Release: return "release";
    case Action::Kind::Swipe: return "swipe";
    case Action::Kind::Click: return "click";
    case Action::Kind::KeyUp: return "key_up";
  }
  return "action";
}

std::vector<std::string> checkOne(const fs::path& assetsDir, const std::string& level, const fs::path& solution) {
  const std::string label = "solutions/" + solution.filename().string();
  std::error_code ec;
  if (!fs::is_regular_file(solution, ec)) return {label + ": missing: every level ships the script that wins it"};
  ActionScript script;
  try {
    script = loadActionScript(solution);
  } catch (const LoadError& e) {
    // Without a parsed script there is nothing to compare, so the loader's lines stand as the
    // whole result for this level.
    return e.lines();
  }
  TypeRegistry::resetStatics();
  EngineConfig config;
  config.assetsDir = assetsDir;
  config.headless = true;
  Engine engine(config);
  try {
    engine.scenes().loadSceneNow(level);
  } catch (const LoadError&) {
    return {};  // the scene's own errors are reported with the scenes
  }
  // Names are pooled, so when several objects share one, a click passes as soon as one of them has
  // a button.
  std::set<std::string> names, buttons;
  for (SceneObject* o : engine.scene().allObjects()) {
    names.insert(o->name);
    if (o->getComponent<UIButton>()) buttons.insert(o->name);
  }
  const Camera* camera = Camera::main();
  const Vec2 centre = camera ? camera->gameObject().position().xy() : Vec2{0, 0};
  // Half extents around the camera's centre: an orthographic size of 6.4 gives a half width of
  // 3.2, so with the camera at the origin a swipe point at x = 3.5 is outside.
  const float halfHeight = camera ? camera->orthographicSize : 6.4f, halfWidth = halfHeight * kPictureAspect;

  std::vector<std::string> errors;
  for (const Action& a : script.actions) {
    std::string where = label + ": action #" + std::to_string(a.index) + " (" + verbOf(a.kind) + ")";
    if (a.kind == Action::Kind::Swipe) {
      for (const Vec2& p : a.path)
        if (std::fabs(p.x - centre.x) > halfWidth || std::fabs(p.y - centre.y) > halfHeight) {
          errors.push_back(where + ": the point [" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                           "] lies outside the camera's picture");
          // One stray point is enough; a swipe is reported once, at its first point outside.
          break;
        }
      continue;
    }
    if (a.target.empty()) continue;  // a world point: anywhere a player can touch
    if (!names.count(a.target))
      errors.push_back(where + ": " + level + " has no object '" + a.target + "'");
    else if (a.kind == Action::Kind::Click && !buttons.count(a.target))
      errors.push_back(where + ": '" + a.target + "' is not a button");
  }
  return errors;
}

}  // namespace

std::vector<std::string> checkLevelSolutions(const fs::path& assetsDir) {
  std::vector<std::string> errors;
  std::error_code ec;
  // The number may not start with a zero, so level_10 is a level while level_0 and level_01 are
  // passed over.
  const std::regex levelName(R"(level_[1-9][0-9]*)");
  std::vector<std::string> levels;
  // With the error code given, a scenes folder that cannot be opened yields no levels instead of
  // throwing.
  for (auto& e : fs::directory_iterator(assetsDir / "scenes", ec))
    if (e.path().extension() == ".json" && std::regex_match(e.path().stem().string(), levelName))
      levels.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the report stable. The order is textual, so
  // level_10 comes before level_2.
  std::sort(levels.begin(), levels.end());
  for (auto& level : levels)
    for (auto& e : checkOne(assetsDir, level, assetsDir / "solutions" / (level + ".json"))) errors.push_back(e);
  // checkOne resets only before it loads, so the last level needs this reset after it.
  TypeRegistry::resetStatics();
  return errors;
}
