/*
 * Drives the engine headless for tests and runs programs as child processes. A harness builds a
 * fresh engine on a data directory, loads scenes into it, steps it tick by tick with an optional
 * action script, and answers questions from the trace and the store. The first load or run fixes
 * the start time from which now() and outcomeTime() count. A restart replaces the engine and
 * clears that start, while a temporary data directory carries over.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/template_library.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the X's in place, so it needs a writable copy that ends in a null character.
fs::path makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "pinfall_test_XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary directory");
  return fs::path(buf.data());
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---- harness -----------------------------------------------------------------------------------

GameHarness::GameHarness(GameOptions options) : m_options(std::move(options)) { make(); }

// The engine goes before its data directory is deleted. The error code keeps a failed removal from
// throwing out of the destructor.
GameHarness::~GameHarness() {
  m_actions.reset();
  m_engine.reset();
  if (m_ownsDataDir) {
    std::error_code ec;
    fs::remove_all(m_dataDir, ec);
  }
}

void GameHarness::make() {
  // The old engine is destroyed before the class-wide state is reset and the next engine is built,
  // so two engines never exist side by side in one harness.
  m_actions.reset();
  m_engine.reset();
  m_start.reset();
  if (!m_options.dataDir.empty()) {
    m_dataDir = m_options.dataDir;
  } else if (m_options.tempDataDir && m_dataDir.empty()) {
    // Made only while no directory is set, so a plain restart() finds the files of the run before.
    m_dataDir = makeTempDir();
    m_ownsDataDir = true;
  }
  // A fresh program: class-wide state of every behaviour back to its start values.
  TypeRegistry::resetStatics();
  EngineConfig config;
  config.assetsDir = m_options.assetsDir;
  config.dataDir = m_dataDir;
  config.utcStart = m_options.utc.value_or(kTestUtcStart);
  config.adFill = m_options.ads;
  config.randomSeed = m_options.randomSeed;
  config.headless = true;
  m_engine = std::make_unique<Engine>(config);
}

void GameHarness::restart() { make(); }

void GameHarness::restart(GameOptions options) {
  // New options that name no directory go on with the temporary one, so saved data is still there.
  if (m_ownsDataDir && options.dataDir.empty() && options.tempDataDir) options.dataDir = m_dataDir;
  m_options = std::move(options);
  make();
}

void GameHarness::loadScene(const std::string& name) {
  m_engine->scenes().loadSceneNow(name);
  // Only the first load sets the start: a second scene loaded 2 s later begins with now() at 2,
  // not 0.
  if (!m_start) m_start = m_engine->runTime();
}

void GameHarness::loadSceneFile(const fs::path& file) {
  m_engine->scenes().loadSceneFile(file);
  if (!m_start) m_start = m_engine->runTime();
}

void GameHarness::loadSceneJson(const std::string& jsonText) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(jsonText);
  } catch (const nlohmann::json::parse_error& e) {
    // Bad syntax is reported as a LoadError, with the parser's message kept.
    throw LoadError(std::string("<inline scene>: malformed JSON: ") + e.what());
  }
  m_engine->scenes().loadSceneJson(j, "<inline scene>");
  if (!m_start) m_start = m_engine->runTime();
}

void GameHarness::applyActions(const std::string& scriptJson) {
  m_actions = std::make_unique<ActionPlayer>(parseActionScript(nlohmann::json::parse(scriptJson), "<inline script>"));
}

void GameHarness::applyActionsFile(const fs::path& file) {
  m_actions = std::make_unique<ActionPlayer>(loadActionScript(file));
}

double GameHarness::now() const { return m_engine->runTime() - m_start.value_or(0); }

void GameHarness::run(double seconds) {
  if (!m_start) m_start = m_engine->runTime();
  // Rounds to the nearest whole tick, so a time shorter than half a tick steps nothing.
  const long long ticks = std::llround(seconds / Engine::kTickSeconds);
  for (long long i = 0; i < ticks; ++i) {
    // Actions come before the step, so their input is there for the tick they are meant for.
    if (m_actions) m_actions->beforeTick(*m_engine, now());
    m_engine->step();
  }
}

std::vector<nlohmann::json> GameHarness::trace(const std::string& kind) const {
  if (kind.empty()) return m_engine->trace().events();
  return m_engine->trace().eventsOf(kind);
}

nlohmann::json GameHarness::store() const { return m_engine->store().toJson(); }

// The first win or fail decides; outcome events with other results are passed over.
std::string GameHarness::outcome() const {
  for (auto& e : m_engine->trace().eventsOf("outcome")) {
    std::string r = e.value("result", "");
    if (r == "win" || r == "fail") return r;
  }
  return "none";
}

// Uses the same event as outcome(), with its time counted from the start; -1 means none was found.
double GameHarness::outcomeTime() const {
  for (auto& e : m_engine->trace().eventsOf("outcome")) {
    std::string r = e.value("result", "");
    if (r == "win" || r == "fail") return e.value("t", 0.0) - m_start.value_or(0);
  }
  return -1;
}

SceneObject* GameHarness::find(const std::string& name) const { return m_engine->find(name); }

// ---- files and processes -------------------------------------------------------------------------

TempDir::TempDir() : m_path(makeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

fs::path TempDir::write(const std::string& relative, const std::string& text) const {
  fs::path file = m_path / relative;
  fs::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the file is complete when its path
  // is returned.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::vector<std::string> ProcessResult::outLines() const {
  std::vector<std::string> lines;
  std::stringstream s(out);
  // Blank lines are kept, but a final newline adds none: "a\n\nb\n" gives three lines.
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

// Output goes to files, not pipes, so a child that prints a lot cannot block while the parent
// waits.
ProcessResult runProgram(const std::vector<std::string>& argv, const EnvChanges& env,
                         const std::string& workingDir) {
  TempDir tmp;
  fs::path outFile = tmp.path() / "stdout", errFile = tmp.path() / "stderr";
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  // These pointers lead into args, which must stay unchanged until execv.
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);

  ProcessResult result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    // Changes the child's environment only; a name without a value is removed.
    for (auto& [name, value] : env) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    execv(cargs[0], cargs.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported as 128 plus its number, so signal 9 gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readAll(outFile);
  result.err = readAll(errFile);
  return result;
}

ProcessResult runPinfall(const std::vector<std::string>& args) {
  std::vector<std::string> argv{PINFALL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv);
}

fs::path fixturePath(const std::string& group) { return fs::path(PINFALL_TEST_FIXTURES) / group; }
