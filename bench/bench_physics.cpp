// Particles poured into a basin, stepped by the engine and by raw Box2D with the same settings,
// in the same run; then the game's own drop (its template, behaviour, mass and friction) poured the
// same way; then the load time of the largest scene we ship or test with, and peak memory.
#include "bench_physics.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "app/whole_number.h"
#include "bench/tick_stats.h"
#include "fluid/DynamicParticle.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/type_registry.h"

namespace {

#ifdef PINFALL_ASSETS_DIR
const char* kAssetsDir = PINFALL_ASSETS_DIR;
#else
const char* kAssetsDir = "assets";
#endif

constexpr float kParticleRadius = 0.06f;  // a drop of water or a grain of gold
constexpr float kSpacing = 0.14f;         // between particle centres when they are poured
constexpr float kBasinHalfWidth = 2.8f;
constexpr float kBasinFloor = -5.0f;
constexpr float kWallHeight = 14.0f;
constexpr float kFriction = 0.4f;  // the collider default
constexpr float kAngularDamping = 0.05f;  // the rigidbody default

struct Box {
  b2Vec2 centre;
  b2Vec2 half;
};
/// The basin: a floor and two walls.
const Box kBasin[] = {
    {{0, kBasinFloor - 0.1f}, {kBasinHalfWidth + 0.2f, 0.1f}},
    {{-kBasinHalfWidth - 0.1f, kBasinFloor + kWallHeight / 2}, {0.1f, kWallHeight / 2}},
    {{kBasinHalfWidth + 0.1f, kBasinFloor + kWallHeight / 2}, {0.1f, kWallHeight / 2}},
};

/// Where particle i starts: rows filling the basin's width, from just above the floor upward,
/// each row shifted a little so the pile does not stand in columns.
b2Vec2 startOf(int i) {
  int perRow = static_cast<int>((2 * kBasinHalfWidth - 2 * kSpacing) / kSpacing);
  int row = i / perRow, col = i % perRow;
  float shift = (row % 2) * kSpacing * 0.5f;
  return {-kBasinHalfWidth + kSpacing + col * kSpacing + shift, kBasinFloor + 0.5f + row * kSpacing};
}

/// A particle's game code, as light as a real one per tick: reads its velocity to stretch its
/// picture, counts the collisions it hears.
class BenchParticle : public Behaviour {
 public:
  Rigidbody* body = nullptr;
  float stretch = 1;
  int hits = 0;
  void update() override {
    Vec2 v = body->velocity();
    stretch = 1 + std::fabs(v.x) / 30;
  }
  void onCollisionEnter(Collision& c) override {
    if (c.otherCollider) ++hits;
  }
};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// The engine's scene: the basin and the particles, each with its behaviour.
struct EngineSide {
  std::unique_ptr<Engine> engine;
  std::vector<BenchParticle*> particles;

  explicit EngineSide(int count) {
    TypeRegistry::resetStatics();
    EngineConfig config;
    config.assetsDir = kAssetsDir;
    engine = std::make_unique<Engine>(config);
    Scene& scene = engine->scene();
    for (const Box& b : kBasin) {
      SceneObject* o = scene.createObject("basin");
      o->setPosition({b.centre.x, b.centre.y, 0});
      auto box = std::make_unique<BoxCollider>();
      box->size = {b.half.x * 2, b.half.y * 2};
      o->adoptComponent(std::move(box));
    }
    particles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      SceneObject* o = scene.createObject("particle");
      b2Vec2 p = startOf(i);
      o->setPosition({p.x, p.y, 0});
      auto rb = std::make_unique<Rigidbody>();
      Rigidbody* body = rb.get();
      o->adoptComponent(std::move(rb));
      auto circle = std::make_unique<CircleCollider>();
      circle->radius = kParticleRadius;
      o->adoptComponent(std::move(circle));
      auto behaviour = std::make_unique<BenchParticle>();
      behaviour->body = body;
      particles.push_back(static_cast<BenchParticle*>(o->adoptComponent(std::move(behaviour))));
    }
  }
  void step() { engine->step(); }
  long hits() const {
    long n = 0;
    for (BenchParticle* p : particles) n += p->hits;
    return n;
  }
  float meanHeight() const {
    double h = 0;
    for (BenchParticle* p : particles) h += p->gameObject().position().y;
    return static_cast<float>(h / std::max<size_t>(particles.size(), 1));
  }
};

/// The same bodies in a bare Box2D world with the same settings.
struct RawSide {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> bodies;

  explicit RawSide(int count) {
    for (const Box& b : kBasin) {
      b2BodyDef def;
      def.position = b.centre;
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(b.half.x, b.half.y);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.friction = kFriction;
      body->CreateFixture(&fd);
    }
    for (int i = 0; i < count; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = startOf(i);
      def.angularDamping = kAngularDamping;
      b2Body* body = world.CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = kParticleRadius;
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.density = 1;
      fd.friction = kFriction;
      body->CreateFixture(&fd);
      // 1 kg, as the engine's rigidbody weighs by default.
      b2MassData md;
      body->GetMassData(&md);
      float k = 1.0f / md.mass;
      md.mass = 1;
      md.I *= k;
      body->SetMassData(&md);
      bodies.push_back(body);
    }
  }
  void step() {
    world.Step(Engine::kTickSeconds, PhysicsWorld::kVelocityIterations,
               PhysicsWorld::kPositionIterations);
  }
  float meanHeight() const {
    double h = 0;
    for (b2Body* b : bodies) h += b->GetPosition().y;
    return static_cast<float>(h / std::max<size_t>(bodies.size(), 1));
  }
};

struct Comparison {
  TickStats engine;
  double engineMs = 0, rawMs = 0;
  long hits = 0;
  float engineHeight = 0, rawHeight = 0;
};

/// Both simulations advance tick by tick, one after the other, so that whatever else the machine
/// does meanwhile weighs on both alike.
Comparison compare(int count, int ticks) {
  EngineSide engine(count);
  RawSide raw(count);
  engine.step();  // start steps, outside the timing
  raw.step();
  double engineMs = 0, rawMs = 0;
  std::vector<double> engineTicks;
  for (int t = 0; t < ticks; ++t) {
    auto t0 = Clock::now();
    engine.step();
    auto t1 = Clock::now();
    raw.step();
    auto t2 = Clock::now();
    engineTicks.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    engineMs += engineTicks.back();
    rawMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  Comparison c;
  c.engine = TickStats::of(engineTicks);
  c.engineMs = engineMs / ticks;
  c.rawMs = rawMs / ticks;
  c.hits = engine.hits();
  c.engineHeight = engine.meanHeight();
  c.rawHeight = raw.meanHeight();
  return c;
}

/// Bytes the heap holds now.
size_t heapBytes() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct DropRun {
  TickStats ticks;
  double kbPerDrop = 0;
  long fixtures = 0, pictures = 0;  ///< collider components and picture objects, all drops
  uint64_t shapesBuilt = 0;         ///< Box2D fixtures built from loading to the first step's end
  double loadMs = 0;                ///< loading the scene and its first step
};

/// The game's drop, as a level makes it (the particle template with its state stored), poured
/// into the same basin as the circles (water or gold). The heap per drop includes the scene's own
/// share.
DropRun realDrops(int count, int ticks, STATES state) {
  TypeRegistry::resetStatics();
  EngineConfig config;
  config.assetsDir = kAssetsDir;
  Engine engine(config);
  // The basin, then the drops as a level writes them: the template with its state stored.
  nlohmann::json objects = nlohmann::json::array();
  for (const Box& b : kBasin)
    objects.push_back({{"name", "basin"},
                       {"position", {b.centre.x, b.centre.y}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {b.half.x * 2, b.half.y * 2}}}}}});
  nlohmann::json drops = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    b2Vec2 p = startOf(i);
    drops.push_back({{"name", "drop"},
                     {"template", "LiquidPhysics/DynamicParticle"},
                     {"position", {p.x, p.y}},
                     {"components", {{"DynamicParticle", {{"currentState", state == STATES::VANG ? "VANG" : "WATER"}}}}}});
  }
  DropRun run;
  size_t before = heapBytes();
  for (auto& d : drops) objects.push_back(std::move(d));
  const uint64_t shapesBefore = engine.physics().fixturesMade();
  auto loadStart = Clock::now();
  engine.scenes().loadSceneJson({{"name", "drops"}, {"objects", std::move(objects)}});
  std::vector<SceneObject*> dropObjects;
  for (SceneObject* o : engine.scene().allObjects())
    if (o->name == "drop") dropObjects.push_back(o);
  engine.step();  // start steps and the first physics step build every fixture
  run.loadMs = msSince(loadStart);
  run.shapesBuilt = engine.physics().fixturesMade() - shapesBefore - std::size(kBasin);
  run.kbPerDrop = (static_cast<double>(heapBytes()) - static_cast<double>(before)) / 1024.0 / count;
  for (SceneObject* o : dropObjects) {
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
      SceneObject* x = stack.back();
      stack.pop_back();
      ++run.pictures;
      for (SceneObject* c : x->children()) stack.push_back(c);
    }
    --run.pictures;  // the drop itself
    run.fixtures += static_cast<long>(o->getComponents<Collider>().size());
  }
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(ticks));
  for (int t = 0; t < ticks; ++t) ms.push_back(timeMs([&] { engine.step(); }));
  run.ticks = TickStats::of(ms);
  return run;
}

/// The largest scene file among the game's scenes and the test fixtures.
std::filesystem::path largestScene() {
  namespace fs = std::filesystem;
  fs::path assets(kAssetsDir);
  std::vector<fs::path> roots = {assets / "scenes", assets.parent_path() / "tests" / "fixtures"};
  fs::path best;
  uintmax_t bestSize = 0;
  std::error_code ec;
  for (const fs::path& root : roots) {
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      uintmax_t size = it->file_size(ec);
      if (ec || size <= bestSize) continue;
      std::ifstream in(it->path());
      nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
      if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects")) continue;  // not a scene
      best = it->path();
      bestSize = size;
    }
  }
  return best;
}

void benchSceneLoad() {
  std::filesystem::path file = largestScene();
  if (file.empty()) {
    std::printf("scene load: skipped (no scene files found)\n");
    return;
  }
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr int kRepeats = 20;
  auto t0 = Clock::now();
  size_t objects = 0;
  for (int i = 0; i < kRepeats; ++i) objects += nlohmann::json::parse(text)["objects"].size();
  double parseMs = msSince(t0) / kRepeats;

  double loadMs = 0;
  try {
    for (int i = 0; i < kRepeats; ++i) {
      TypeRegistry::resetStatics();
      EngineConfig config;
      config.assetsDir = kAssetsDir;
      Engine engine(config);
      auto t1 = Clock::now();
      engine.scenes().loadSceneFile(file);
      loadMs += msSince(t1);
    }
  } catch (const std::exception& e) {
    std::string why = e.what();
    why = why.substr(0, why.find('\n'));
    std::printf("scene load: %s: skipped (it does not load yet: %s)\n", file.filename().c_str(),
                why.c_str());
    return;
  }
  loadMs /= kRepeats;
  std::printf("scene load: %s (%zu bytes, %zu top-level objects): load %.2f ms, JSON parse alone "
              "%.2f ms (%.1fx)\n",
              file.filename().c_str(), text.size(), objects / kRepeats, loadMs, parseMs,
              parseMs > 0 ? loadMs / parseMs : 0.0);
}

bool parseCounts(const std::string& s, std::vector<int>& out) {
  out.clear();
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    try {
      size_t used = 0;
      int n = std::stoi(item, &used);
      if (used != item.size() || n <= 0 || n > 100000) return false;
      out.push_back(n);
    } catch (...) {
      return false;
    }
  }
  return !out.empty();
}

}  // namespace

int runPhysicsBench(const std::vector<std::string>& args) {
  int ticks = 300;
  std::vector<int> counts = {250, 1000, 2000};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--ticks" && hasValue) {
      if (!parseWholeNumber(args[++i], ticks) || ticks <= 0) {
        std::fprintf(stderr, "pinfall: bench physics: --ticks needs a positive number\n");
        return 2;
      }
    } else if (a == "--counts" && hasValue) {
      if (!parseCounts(args[++i], counts)) {
        std::fprintf(stderr, "pinfall: bench physics: --counts needs numbers like 250,1000,2000\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "pinfall: bench physics: unknown argument '%s' "
                           "(use --ticks N, --counts A,B,C)\n", a.c_str());
      return 2;
    }
  }

  std::printf("physics: %d ticks of %.4f s per run, %d velocity / %d position iterations, "
              "circles of radius %.2f poured into a basin\n",
              ticks, Engine::kTickSeconds, PhysicsWorld::kVelocityIterations,
              PhysicsWorld::kPositionIterations, kParticleRadius);
  std::printf("%8s %16s %8s %8s %13s %7s %12s %14s\n", "circles", "engine ms/tick", "p99", "max",
              "raw ms/tick", "ratio", "collisions", "mean height");
  for (int n : counts) {
    Comparison c = compare(n, ticks);
    std::printf("%8d %16.3f %8.3f %8.3f %13.3f %7.3f %12ld %7.2f/%.2f\n", n, c.engineMs, c.engine.p99Ms,
                c.engine.maxMs, c.rawMs, c.rawMs > 0 ? c.engineMs / c.rawMs : 0.0, c.hits,
                c.engineHeight, c.rawHeight);
    std::fflush(stdout);
  }
  std::printf("the game's drop (LiquidPhysics/DynamicParticle) poured the same way, %d ticks:\n", ticks);
  std::printf("%8s %-7s %12s %8s %8s %10s %8s %14s %24s\n", "drops", "state", "mean ms", "p99", "max",
              "KB/drop", "load ms", "shapes built", "colliders");
  for (int n : counts) {
    for (auto [state, name] : {std::pair{STATES::WATER, "water"}, std::pair{STATES::VANG, "gold"}}) {
      DropRun r = realDrops(n, ticks, state);
      std::printf("%8d %-7s %12.3f %8.3f %8.3f %10.1f %8.1f %9.1f/drop %9ld (+%ld pictures)\n", n, name,
                  r.ticks.meanMs, r.ticks.p99Ms, r.ticks.maxMs, r.kbPerDrop, r.loadMs,
                  static_cast<double>(r.shapesBuilt) / n, r.fixtures / n, r.pictures / n);
      std::fflush(stdout);
    }
  }
  benchSceneLoad();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
