/*
 * Switches scenes either through a single pending slot or immediately. loadScene and
 * loadSceneAsync compile the file during the request and park the result in m_pending; update
 * counts down the ticks and activates it once it is ready and allowed. The other loaders compile,
 * drop the pending load and activate within the call, letting a LoadError from compiling reach the
 * caller. Compiling comes first on each path, so a failed request leaves both the pending load and
 * the running scene as they were.
 */
#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/plain_name.h"
#include "platform/template_library.h"
#include "platform/trace.h"

namespace {

/// A name as it may appear in a log line: quoted and escaped, whatever it holds.
std::string quotedName(const std::string& name) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and here the name may be
  // arbitrary bytes.
  return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// With three ticks in total this gives 0, 0.3, 0.6 and then 0.9 when ready. The test on
// m_totalTicks also prevents a division by zero.
float SceneLoad::progress() const {
  if (m_activated) return 1.0f;
  if (m_ready || m_totalTicks <= 0) return 0.9f;
  return 0.9f * static_cast<float>(m_totalTicks - m_ticksLeft) / static_cast<float>(m_totalTicks);
}

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {}
SceneManager::~SceneManager() = default;

std::filesystem::path SceneManager::sceneFile(const std::string& name) const {
  return m_engine.config().assetsDir / "scenes" / (name + ".json");
}

bool SceneManager::exists(const std::string& name) const {
  std::error_code ec;
  // The error_code overload makes a file system error count as "does not exist" instead of
  // throwing.
  return isPlainName(name) && std::filesystem::is_regular_file(sceneFile(name), ec);
}

std::shared_ptr<const CompiledScene> SceneManager::prepare(const std::string& name) {
  if (!isPlainName(name)) {
    debugLog("scene " + quotedName(name) + " refused: not a scene name");
    return nullptr;
  }
  if (!exists(name)) {
    debugLog("scene " + quotedName(name) + " refused: no such scene");
    return nullptr;
  }
  try {
    return m_engine.templates().compileSceneFile(sceneFile(name));
  } catch (const LoadError& e) {
    // Only the first message is logged, with a count of the rest: three lines end in "(+2 more)".
    debugLog("scene " + quotedName(name) + " refused: its file is broken: " + e.lines().front() +
             (e.lines().size() > 1 ? " (+" + std::to_string(e.lines().size() - 1) + " more)" : ""));
    return nullptr;
  }
}

bool SceneManager::loadScene(const std::string& name) {
  auto compiled = prepare(name);
  if (!compiled) return false;
  // Whoever still holds the replaced load learns from this flag that it will never finish.
  if (m_pending) m_pending->m_dropped = true;
  m_pending = std::make_shared<SceneLoad>();
  m_pending->m_name = name;
  m_pending->m_ready = true;
  m_pending->m_compiled = std::move(compiled);
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name, bool allowActivation) {
  auto compiled = prepare(name);
  if (!compiled) return nullptr;
  if (m_pending) m_pending->m_dropped = true;
  m_pending = std::make_shared<SceneLoad>();
  m_pending->m_name = name;
  m_pending->allowSceneActivation = allowActivation;
  // A negative setting counts as 0, which makes the load ready at once, though the switch still
  // waits for update().
  m_pending->m_totalTicks = std::max(0, loadTicks);
  m_pending->m_ticksLeft = m_pending->m_totalTicks;
  m_pending->m_ready = m_pending->m_totalTicks == 0;
  m_pending->m_compiled = std::move(compiled);
  return m_pending;
}

void SceneManager::update() {
  if (!m_pending) return;
  std::shared_ptr<SceneLoad> load = m_pending;
  // The countdown runs even while activation is held back, so a held load can become ready and
  // then switch in the first update after it is allowed.
  if (!load->m_ready && --load->m_ticksLeft <= 0) {
    load->m_ticksLeft = 0;
    load->m_ready = true;
  }
  if (!load->m_ready || !load->allowSceneActivation) return;
  // The slot is emptied before activation because the build runs awake(), which may request
  // another scene; clearing it afterwards would discard that request. The local pointer keeps this
  // load alive meanwhile.
  m_pending.reset();
  activate(load->m_name, *load->m_compiled);
  load->m_activated = true;
  load->m_compiled.reset();
}

void SceneManager::activate(const std::string& fallbackName, const CompiledScene& scene) {
  // A name given in the scene itself wins over the file name or label.
  const std::string& own = TemplateLibrary::sceneName(scene);
  std::string name = own.empty() ? fallbackName : own;
  m_engine.beginScene(name);
  // Before the build, so that the trace reads the scene first and then what its objects do.
  m_engine.trace().emit("scene", {{"name", name}});
  try {
    m_engine.templates().build(scene);
  } catch (const LoadError& e) {
    // A compiled scene has been checked already; this is an engine fault, not a data one.
    debugLog("scene " + quotedName(name) + " failed to build: " + e.lines().front());
  }
}

void SceneManager::loadSceneFile(const std::filesystem::path& file) {
  auto compiled = m_engine.templates().compileSceneFile(file);
  // Without this, an older request would replace the scene just loaded on a later tick.
  if (m_pending) m_pending->m_dropped = true;
  m_pending.reset();
  activate(file.stem().string(), *compiled);
}

void SceneManager::loadSceneNow(const std::string& name) {
  if (!isPlainName(name)) throw LoadError("scene " + quotedName(name) + " is not a scene name");
  if (!exists(name)) throw LoadError("no scene " + quotedName(name) + " (no file scenes/" + name + ".json)");
  loadSceneFile(sceneFile(name));
}

void SceneManager::loadSceneJson(const nlohmann::json& sceneJson, const std::string& label) {
  auto compiled = m_engine.templates().compileScene(sceneJson, label);
  if (m_pending) m_pending->m_dropped = true;
  m_pending.reset();
  activate(label, *compiled);
}

const std::string& SceneManager::activeSceneName() const { return m_engine.scene().name(); }
