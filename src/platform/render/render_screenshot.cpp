/*
 * Renders one frame of the running scene offscreen and saves it as a PNG. The software renderer
 * draws straight into an SDL surface, which must outlive it and is then encoded. Both early
 * failures return with `error` set.
 */
#include "platform/render/render_screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/ads/ad_overlay.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/render/render_scene.h"

bool writeScreenshot(Engine& engine, const std::string& pngPath, std::string& error) {
  Vec2 size = Camera::screenSize();
  // At least one pixel a side: a width of 0.4 rounds to 0 and becomes 1.
  int w = std::max(1, static_cast<int>(std::lround(size.x)));
  int h = std::max(1, static_cast<int>(std::lround(size.y)));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("screenshot: cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
            " picture: " + SDL_GetError();
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("screenshot: no software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return false;
  }
  {
    // Scoped so that its cached textures are destroyed while the renderer still exists.
    SceneRenderer scene(renderer, engine.config().assetsDir / "art");
    scene.draw(engine, w, h);
    drawAdOverlay(renderer, engine.ads(), w, h);  // as the window shows it
    // Runs the drawing commands still queued, so the surface holds them before it is saved.
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
  if (!ok) error = "screenshot: cannot write " + pngPath + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}
