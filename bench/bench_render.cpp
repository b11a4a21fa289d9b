/*
 * Times a simulated tick and a drawn frame on the same pool of liquid, then prints them against
 * each other and against a 60 Hz budget. The scene is built in memory as JSON, loaded into an
 * engine and run for a while before any timing. Ticks are timed first with no drawing; then draws
 * are timed, with an untimed tick before each. Drawing goes through SDL's software renderer into a
 * surface in memory, so no window is opened.
 */
#include "bench_render.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/whole_number.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/render/render_scene.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"

namespace {

using BenchClock = std::chrono::steady_clock;

/// A tank of water: three walls and `count` drops stacked in rows above its floor.
nlohmann::json tankScene(int count) {
  using nlohmann::json;
  json objects = json::array();
  objects.push_back({{"name", "background"},
                     {"components", {{{"type", "SpriteRenderer"}, {"sprite", "cave_background"}, {"sortingOrder", 0}}}}});
  // The same width and height go to the collider and the sprite, so the wall is drawn where it
  // collides.
  auto wall = [&](const char* name, float x, float y, float w, float h) {
    objects.push_back({{"name", name},
                       {"position", {x, y}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {w, h}}},
                         {{"type", "SpriteRenderer"}, {"sprite", "stone_wall"}, {"size", {w, h}}, {"sortingOrder", 20}}}}});
  };
  // The floor's top is at -5.0 + 0.2 = -4.8. The side walls' inner faces are at -2.7 and 2.7, and
  // they reach from y = -5 to y = 2, overlapping the floor so that no gap is left at the corners.
  wall("floor", 0, -5.0f, 6.2f, 0.4f);
  wall("left", -2.9f, -1.5f, 0.4f, 7.0f);
  wall("right", 2.9f, -1.5f, 0.4f, 7.0f);
  const int perRow = 40;
  for (int i = 0; i < count; ++i) {
    // Odd rows shift by 0.05 so the drops do not stand in columns. Drop 41 is row 1, column 1: x =
    // -2.5 + 0.128 + 0.05 = -2.322 and y = -4.47. The last column of an odd row reaches 2.542, or
    // 2.602 with the radius, still inside the wall. Both spacings exceed the 0.12 diameter, so no
    // drops overlap at the start.
    float x = -2.5f + (i % perRow) * 0.128f + ((i / perRow) % 2) * 0.05f;
    float y = -4.6f + (i / perRow) * 0.13f;
    // The body and collider sit on the drop, the liquid sprite on a child object.
    objects.push_back(
        {{"name", "drop"},
         {"position", {x, y}},
         {"components",
          {{{"type", "Rigidbody"}, {"mass", 0.02}, {"gravityScale", 0.8}},
           {{"type", "CircleCollider"}, {"radius", 0.06}, {"friction", 0.0}}}},
         {"children",
          {{{"name", "water"},
            {"components", {{{"type", "SpriteRenderer"}, {"sprite", "particle_water"}, {"drawMode", "Liquid"}, {"sortingOrder", 15}}}}}}}});
  }
  return {{"name", "bench_render"}, {"camera", {{"size", 6.4}, {"position", {0, 0, -10}}}}, {"objects", objects}};
}

// A floating-point duration keeps the fractions of a millisecond that a whole-number cast would
// drop.
double millis(BenchClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int runRenderBench(const std::vector<std::string>& args) {
  int particles = 500;
  // The arguments may start with the subcommand's own name, which is skipped.
  size_t first = !args.empty() && args[0] == "render" ? 1 : 0;
  for (size_t i = first; i < args.size(); ++i) {
    if (args[i] == "--particles" && i + 1 < args.size()) {
      if (!parseWholeNumber(args[++i], particles) || particles < 1 || particles > 20000) {
        std::cerr << "pinfall bench render: --particles needs a count from 1 to 20000\n";
        return 2;
      }
    } else {
      std::cerr << "pinfall bench render: unknown argument '" << args[i] << "' (--particles N)\n";
      return 2;
    }
  }

  EngineConfig config;
  config.assetsDir = defaultAssetsDir();
  Engine engine(config);
  try {
    engine.scenes().loadSceneJson(tankScene(particles), "bench_render");
  } catch (const LoadError& e) {
    std::cerr << "pinfall bench render: the bench scene does not load:\n" << e.what() << '\n';
    return 2;
  }
  const int kWidth = 540, kHeight = 1080;
  // Matches the size of the surface made below and the size passed to each draw.
  Camera::setScreenSize({kWidth, kHeight});
  engine.runFor(2.0);  // let the water settle into a pool

  const int kTicks = 240;
  auto t0 = BenchClock::now();
  for (int i = 0; i < kTicks; ++i) engine.step();
  // The mean over all the ticks; nothing is drawn in this loop.
  double tickMs = millis(BenchClock::now() - t0) / kTicks;

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  // A failed surface leaves the renderer null too, so one check below covers both failures.
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::cerr << "pinfall bench render: no software renderer: " << SDL_GetError() << '\n';
    if (surface) SDL_FreeSurface(surface);
    return 2;
  }
  double frameMs = 0;
  // Declared outside the block because the figures are printed after the scene renderer is gone.
  SceneRenderer::Stats stats;
  {
    // The block ends this object's life before the SDL renderer it was given is destroyed.
    SceneRenderer scene(renderer, config.assetsDir / "art");
    scene.draw(engine, kWidth, kHeight);  // first frame: loads and tessellates the art
    // Leaves the first frame out of the breakdown, so it covers the same frames as the timed loop.
    scene.resetStats();
    const int kFrames = 60;
    double drawn = 0;
    for (int i = 0; i < kFrames; ++i) {
      engine.step();  // the water moves between frames, as it does in play
      // The clock starts after the step, which keeps the tick's cost out of the frame time.
      auto f0 = BenchClock::now();
      scene.draw(engine, kWidth, kHeight);
      SDL_RenderPresent(renderer);  // the software renderer does its queued work here
      drawn += millis(BenchClock::now() - f0);
    }
    frameMs = drawn / kFrames;
    stats = scene.stats();
  }
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);

  std::printf("render bench: %d liquid particles, %dx%d, software renderer\n", particles, kWidth, kHeight);
  std::printf("  tick (physics and behaviours): %.3f ms\n", tickMs);
  std::printf("  frame (drawing only):          %.3f ms\n", frameMs);
  // The stats are totals over the drawn frames, so each is divided by their number; the floor of 1
  // prevents a division by zero.
  int n = std::max(1, stats.frames);
  std::printf("    finding what to draw %.3f, backdrop %.3f, shapes %.3f (%ld triangles), liquid %.3f, UI %.3f\n",
              stats.collectMs / n, stats.backdropMs / n, stats.geometryMs / n, stats.triangles / n,
              stats.liquidMs / n, stats.uiMs / n);
  // Missing the goal changes only the printed words; the exit status is still 0.
  std::printf("  frame / tick:                  %.2f  (%s)\n", tickMs > 0 ? frameMs / tickMs : 0.0,
              frameMs <= tickMs ? "within the goal: drawing costs no more than the tick"
                                : "over the goal: drawing costs more than the tick");
  // A displayed frame at 60 Hz holds one tick and one drawing.
  const double budgetMs = 1000.0 / Engine::kTicksPerSecond;
  // For example, a 4 ms tick and a 6 ms frame make 10 ms of 16.7, printed as 60% and within the
  // budget.
  std::printf("  tick + frame:                  %.3f ms of the %.1f ms budget of a 60 Hz frame (%.0f%%, %s)\n",
              tickMs + frameMs, budgetMs, 100 * (tickMs + frameMs) / budgetMs,
              tickMs + frameMs <= budgetMs ? "within it" : "over it: frames will be dropped");
  return 0;
}
