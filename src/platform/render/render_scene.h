// Drawing the running scene into an SDL renderer: the world through the camera (sprites, rigged
// characters, liquids, visual effects), then the canvases, all in one order.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/render/render_affine.h"
#include "platform/render/render_art_library.h"
#include "platform/render/render_liquid.h"
#include "platform/render/render_text.h"
#include "platform/render/render_view.h"
#include "platform/render/render_slice.h"

class Engine;
class Canvas;

/// Draw order: sorting order (low first), then depth z (far first: larger z), then scene order.
/// A rigged character's parts sort at its order plus each part's offset; the particles of one
/// liquid material make one body, sorted at the order of the first of them; a canvas sorts at its
/// own sorting order. Outside the camera's viewport the screen is black (letterboxing).
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, std::filesystem::path artDir);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws the scene into the whole render target of `width` × `height` pixels.
  void draw(Engine& engine, int width, int height);

  ArtLibrary& art() { return m_art; }

  /// Forgets the kept pictures (the backdrop, still sprites): the renderer lost its textures.
  void dropPictures();

  /// Where the time of the last frames went (milliseconds, summed until reset), for the bench.
  struct Stats {
    double collectMs = 0, backdropMs = 0, geometryMs = 0, liquidMs = 0, uiMs = 0;
    long triangles = 0;
    int frames = 0;
  };
  const Stats& stats() const { return m_stats; }
  void resetStats() { m_stats = {}; }

  /// Soft edge width, pixels.
  static constexpr float kFeatherPx = 1.1f;

 private:
  struct Item;
  struct LiquidBody;
  void collect(Engine& engine);
  void drawItem(const Item& item);
  void drawMesh(const ArtMesh& mesh, const Affine2& toScreen, Color tint,
                const SliceMap* slice = nullptr);
  void drawMeshInRect(const VectorSprite& sprite, Rect px, Color tint);
  void drawLiquid(LiquidBody& body);
  void drawEffect(const Item& item);
  void drawCanvas(const Canvas& canvas);
  void drawRoundRect(Rect px, float radiusPx, Color fill, Color outline, float outlinePx);
  void submit();
  void clearToBackground();
  static bool sameBackdropItem(const Item& a, const Item& b);
  bool drawCachedSprite(const Item& item);
  void dropUnusedCache();
  void flush();

  SDL_Renderer* m_renderer;
  ArtLibrary m_art;
  TextCache m_text;
  LiquidRasterizer m_liquid;
  CameraView m_view;
  Affine2 m_worldToScreen;
  Engine* m_engine = nullptr;

  std::vector<Item> m_items;
  std::vector<std::unique_ptr<LiquidBody>> m_bodies;
  std::map<std::string, SDL_Texture*> m_liquidTextures;
  std::vector<SDL_Vertex> m_vertices;
  std::vector<int> m_indices;
  SDL_BlendMode m_batchMode = SDL_BLENDMODE_BLEND;
  Stats m_stats;
  SDL_Rect m_clip{0, 0, 0, 0};
  Color m_background{0, 0, 0, 1};

  // The backdrop picture (see draw()).
  SDL_Texture* m_backdrop = nullptr;
  size_t m_backdropCount = 0;
  int m_backdropW = 0, m_backdropH = 0;
  Affine2 m_backdropView;
  Color m_backdropBg{0, 0, 0, 0};
  std::vector<Item> m_lastLead;
  int m_lastW = 0, m_lastH = 0;
  Affine2 m_lastView;

  // Pictures of sprites that stay put (see drawCachedSprite()), by object and component.
  struct CachedSprite {
    SDL_Texture* texture = nullptr;
    SDL_Rect dest{0, 0, 0, 0};
    const VectorSprite* sprite = nullptr;
    Affine2 toScreen;
    Color tint{1, 1, 1, 1};
    bool sliced = false;
    SliceMap slice;
    int stillFrames = 0;
    uint64_t usedFrame = 0;
  };
  std::map<std::pair<uint64_t, int>, CachedSprite> m_spriteCache;
  uint64_t m_frame = 0;
};
