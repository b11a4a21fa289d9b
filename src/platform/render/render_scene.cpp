/*
 * Draws one frame of a scene through SDL. Each frame the live components are gathered into a flat
 * list of items, sorted back to front, and drawn in that order. Meshes collect in shared vertex
 * and index arrays, while pictures (liquid, text, cached sprites) are copied to the target
 * directly, so the arrays must be flushed before each such copy to keep the painting order. Two
 * caches save triangle work: one picture of the unchanged bottom of the list, and small pictures
 * of single sprites that stay still.
 */
#include "platform/render/render_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_tiles.h"
#include "platform/render/render_components.h"
#include "platform/render/render_ui.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/trace.h"

namespace {

/// Corner radius of plain rounded UI rectangles, as a fraction of the shorter side.
constexpr float kUiCornerFraction = 0.18f;
/// Pixels per grid cell of the liquid field.
constexpr float kLiquidCellPx = 2;

// Clamps first, so out-of-range colours saturate instead of wrapping. The added half rounds to
// nearest: 0.5 becomes 128, and 1 becomes 255.5, which is cut to 255.
uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// The world transform of an object (position, rotation, scale, through its parents).
Affine2 worldTransform(const SceneObject& o) {
  // The images of the origin and of the two unit points give the whole matrix. An unrotated object
  // at (3, 2) with scale 2 gives {2, 0, 0, 2, 3, 2}.
  Vec2 p0 = o.transformPoint({0, 0});
  Vec2 px = o.transformPoint({1, 0}) - p0;
  Vec2 py = o.transformPoint({0, 1}) - p0;
  return {px.x, px.y, py.x, py.y, p0.x, p0.y};
}

/// The area a tiled sprite covers, in the object's own units: its size, else its box collider.
Rect tiledArea(const SceneObject& o, const SpriteRenderer& sr) {
  // An explicit size is centred on the object: 4 by 2 gives {-2, -1, 4, 2}. With neither a size
  // nor a box the area is empty.
  if (sr.size.x > 0 && sr.size.y > 0) return {-sr.size.x / 2, -sr.size.y / 2, sr.size.x, sr.size.y};
  if (const auto* box = o.getComponent<BoxCollider>())
    return {box->offset.x - box->size.x / 2, box->offset.y - box->size.y / 2, box->size.x, box->size.y};
  return {0, 0, 0, 0};
}

}  // namespace

// The particles of one liquid sprite, merged into a single picture. A body lives across frames as
// long as it has drops. Its style is read once, when the body is created.
struct SceneRenderer::LiquidBody {
  std::string sprite;
  LiquidStyle style;
  std::vector<LiquidDrop> drops;
  LiquidImage image;
};

// One entry of the draw list. The kind decides which pointers are set; they are borrowed from
// components, the art library or m_bodies, and none is owned. The sub value is the component index
// for a sprite and the part index for a rig part, so it separates entries of the same object both
// when sorting and in the sprite cache key.
struct SceneRenderer::Item {
  enum Kind { Sprite, RigPart, Effect, Liquid, CanvasUI } kind = Sprite;
  int order = 0;
  float z = 0;
  uint64_t serial = 0;
  int sub = 0;
  const VectorSprite* sprite = nullptr;
  Affine2 transform;
  Color tint{1, 1, 1, 1};
  bool sliced = false;
  SliceMap slice;
  const ParticleEffect* effect = nullptr;
  LiquidBody* body = nullptr;
  const Canvas* canvas = nullptr;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path artDir)
    : m_renderer(renderer), m_art(std::move(artDir)), m_text(renderer), m_liquid(kLiquidCellPx) {}

SceneRenderer::~SceneRenderer() {
  for (auto& [k, t] : m_liquidTextures)
    if (t) SDL_DestroyTexture(t);
  if (m_backdrop) SDL_DestroyTexture(m_backdrop);
  for (auto& [k, c] : m_spriteCache)
    if (c.texture) SDL_DestroyTexture(c.texture);
}

void SceneRenderer::collect(Engine& engine) {
  m_items.clear();
  // Drops are emptied but the bodies stay, so a liquid that is still present keeps its style and
  // image buffer.
  for (auto& b : m_bodies) b->drops.clear();
  std::map<std::string, LiquidBody*> bodies;
  for (auto& b : m_bodies) bodies[b->sprite] = b.get();

  for (SceneObject* o : engine.scene().allObjects()) {
    if (!o->activeInHierarchy()) continue;
    Vec3 pos = o->position();
    int componentIndex = -1;
    for (auto& comp : o->components()) {
      Component* c = comp.get();
      ++componentIndex;
      if (!c->enabled() || !c->alive()) continue;
      if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
        if (sr->sprite.empty()) continue;
        if (sr->drawMode == SpriteDrawMode::Liquid) {
          LiquidBody*& body = bodies[sr->sprite];
          if (!body) {
            m_bodies.push_back(std::make_unique<LiquidBody>());
            body = m_bodies.back().get();
            body->sprite = sr->sprite;
            const VectorSprite* vs = m_art.sprite(sr->sprite);
            // The sprite's own "liquid" block; without one, the plain default style.
            body->style = vs && vs->liquid ? *vs->liquid : LiquidStyle{};
          }
          // Only the first particle of a body adds an item, so the whole liquid is drawn once, at
          // the sorting order and depth of that particle.
          if (body->drops.empty()) {
            Item it;
            it.kind = Item::Liquid;
            it.order = sr->sortingOrder;
            it.z = pos.z;
            it.serial = o->serial();
            it.body = body;
            m_items.push_back(it);
          }
          // A circle has one radius, so the larger axis of the scale counts, without its sign
          // because a mirrored object has a negative one. Radius 0.2, scale (-1.5, 1) and 40
          // pixels per unit give 12 pixels.
          Vec3 s = o->lossyScale();
          float scale = std::max(std::fabs(s.x), std::fabs(s.y));
          body->drops.push_back({m_view.worldToScreen(pos.xy()),
                                 body->style.radius * scale * m_view.pixelsPerUnit, sr->color.a});
          continue;
        }
        const VectorSprite* vs = m_art.sprite(sr->sprite);
        if (!vs) continue;
        Item it;
        it.kind = Item::Sprite;
        it.sub = componentIndex;
        it.order = sr->sortingOrder;
        it.z = pos.z;
        it.serial = o->serial();
        it.sprite = vs;
        // The flip stands on the right, so it mirrors the sprite in its own space before the
        // object's rotation and position apply.
        it.transform = worldTransform(*o) *
                       Affine2::scale({sr->flipX ? -1.0f : 1.0f, sr->flipY ? -1.0f : 1.0f});
        it.tint = sr->color;
        const Rect& b = vs->mesh.bounds;
        // A mesh without extent has no box to stretch from, so it is added unsliced and the size
        // and tiling are ignored.
        if (b.w <= 0 || b.h <= 0) {
          m_items.push_back(it);
        } else if (sr->drawMode == SpriteDrawMode::Tiled) {
          for (const Rect& tile : tileRects(tiledArea(*o, *sr), sr->tileSize)) {
            it.sliced = true;
            it.slice = {b, tile, vs->slice, 1};
            m_items.push_back(it);
          }
        } else {
          if (sr->size.x > 0 && sr->size.y > 0) {
            it.sliced = true;
            it.slice = {b, {-sr->size.x / 2, -sr->size.y / 2, sr->size.x, sr->size.y}, vs->slice, 1};
          }
          m_items.push_back(it);
        }
      } else if (auto* rr = dynamic_cast<RigRenderer*>(c)) {
        const Rig* rig = rr->rig.empty() ? nullptr : m_art.rig(rr->rig);
        if (!rig) continue;
        // The nearest animator drives the rig: on the object itself, then among its parents, then
        // among its children. Without one the state name is empty and engine time runs the pose.
        const Animator* anim = o->getComponent<Animator>();
        if (!anim) anim = o->getComponentInParent<Animator>();
        if (!anim) anim = o->getComponentInChildren<Animator>();
        std::string state = anim ? anim->currentState() : std::string();
        double t = anim ? anim->stateTime() * anim->speed : engine.time();
        auto pose = rig->pose(state, t);
        auto visible = rig->visibility(state);
        Affine2 world = worldTransform(*o);
        // The pose and visibility lists run parallel to the parts. Poses are computed for the
        // whole rig beforehand, so skipping a hidden part here does not disturb the placement of
        // its children.
        for (size_t i = 0; i < rig->parts.size(); ++i) {
          if (!visible[i]) continue;
          const VectorSprite* vs = m_art.sprite(rig->parts[i].sprite);
          if (!vs) continue;
          Item it;
          it.kind = Item::RigPart;
          it.order = rr->sortingOrder + rig->parts[i].order;
          it.z = pos.z;
          it.serial = o->serial();
          it.sub = static_cast<int>(i);
          it.sprite = vs;
          it.transform = world * pose[i];
          it.tint = rr->color;
          m_items.push_back(it);
        }
      } else if (auto* fx = dynamic_cast<ParticleEffect*>(c)) {
        if (fx->particles().empty()) continue;
        const VectorSprite* vs = m_art.sprite(fx->sprite);
        if (!vs) continue;
        Item it;
        it.kind = Item::Effect;
        it.order = fx->sortingOrder;
        it.z = pos.z;
        it.serial = o->serial();
        it.sprite = vs;
        it.effect = fx;
        m_items.push_back(it);
      } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
        Item it;
        it.kind = Item::CanvasUI;
        it.order = cv->sortingOrder;
        it.z = pos.z;
        it.serial = o->serial();
        it.canvas = cv;
        m_items.push_back(it);
      }
    }
  }
  // Bodies that lost all their particles are dropped.
  m_bodies.erase(std::remove_if(m_bodies.begin(), m_bodies.end(),
                                [](auto& b) { return b->drops.empty(); }),
                 m_bodies.end());
  // Lower order is drawn first, then larger z, so a smaller z ends up in front. Serial and sub
  // settle ties the same way each frame, which the backdrop needs because it compares items by
  // position in the list. Tiles of one sprite tie on every key and keep their insertion order
  // because the sort is stable.
  std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    if (a.serial != b.serial) return a.serial < b.serial;
    return a.sub < b.sub;
  });
}

namespace {
// The timings overlap: triangles submitted while a canvas or the backdrop is being drawn count
// both in geometryMs and in uiMs or backdropMs.
double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
bool sameAffine(const Affine2& a, const Affine2& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
bool sameRect(const Rect& a, const Rect& b) { return a == b; }
}  // namespace

// Compares what affects the pixels. Order, z and serial are left out, because the caller already
// matches items by their place in the sorted list. The sprite is compared by address and not
// dereferenced.
bool SceneRenderer::sameBackdropItem(const Item& a, const Item& b) {
  return a.kind == b.kind && a.sprite == b.sprite && sameAffine(a.transform, b.transform) &&
         a.tint == b.tint && a.sliced == b.sliced &&
         (!a.sliced || (sameRect(a.slice.from, b.slice.from) && sameRect(a.slice.to, b.slice.to) &&
                        a.slice.margin == b.slice.margin && a.slice.k == b.slice.k));
}

// Fills the current target with black and then the viewport with the background colour, which
// leaves black bars where the camera does not reach. The result is opaque, as the backdrop picture
// needs because it is copied without blending. The clip is left on the viewport for the drawing
// that follows.
void SceneRenderer::clearToBackground() {
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  SDL_SetRenderDrawColor(m_renderer, byte(m_background.r), byte(m_background.g),
                         byte(m_background.b), 255);
  SDL_RenderFillRect(m_renderer, &m_clip);
  SDL_RenderSetClipRect(m_renderer, &m_clip);
}

// The view must be set before collect, which already converts liquid drops to pixels. The clip and
// background colour must be set before anything clears the target.
void SceneRenderer::draw(Engine& engine, int width, int height) {
  m_engine = &engine;
  Camera* cam = Camera::main();
  m_view = CameraView::of(cam, {static_cast<float>(width), static_cast<float>(height)});
  m_worldToScreen = m_view.worldToScreenTransform();
  m_clip = {static_cast<int>(std::lround(m_view.viewportPx.x)),
            static_cast<int>(std::lround(m_view.viewportPx.y)),
            static_cast<int>(std::lround(m_view.viewportPx.w)),
            static_cast<int>(std::lround(m_view.viewportPx.h))};
  m_background = cam ? cam->backgroundColor : Color{0.1f, 0.09f, 0.08f, 1};
  auto t0 = std::chrono::steady_clock::now();
  collect(engine);
  m_stats.collectMs += msSince(t0);
  t0 = std::chrono::steady_clock::now();

  // The backdrop: the sprites at the bottom of the order that have not changed since the last
  // frame (the cave, the walls under everything) are kept in a picture and copied, not redrawn.
  size_t lead = 0;
  while (lead < m_items.size() && m_items[lead].kind == Item::Sprite) ++lead;
  // Counts the leading sprites that match last frame's, stopping at the first difference. With ten
  // leading sprites of which the third moved, common is 2; everything from the third on is drawn
  // afresh.
  size_t common = 0;
  bool sameView = m_backdrop && width == m_backdropW && height == m_backdropH &&
                  sameAffine(m_worldToScreen, m_backdropView) && m_background == m_backdropBg;
  // While the camera moves (a zoom) nothing stays put on the screen: no picture is kept.
  bool viewStill = width == m_lastW && height == m_lastH && sameAffine(m_worldToScreen, m_lastView);
  m_lastW = width;
  m_lastH = height;
  m_lastView = m_worldToScreen;
  while (common < lead && common < m_lastLead.size() && sameBackdropItem(m_items[common], m_lastLead[common]))
    ++common;
  // A picture made for another size, camera or background is worthless, and a count of 0 keeps it
  // from being copied below.
  if (!sameView) m_backdropCount = 0;
  size_t start = 0;
  // The picture holds exactly the first m_backdropCount items. If common shrinks, the picture
  // shows something that changed; if it grows, more could be kept. Both cases go on to the rebuild
  // or to plain drawing.
  if (common > 0 && common == m_backdropCount && m_backdrop) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderCopy(m_renderer, m_backdrop, nullptr, nullptr);
    SDL_RenderSetClipRect(m_renderer, &m_clip);
    start = common;
  } else if (common > 0 && viewStill && SDL_RenderTargetSupported(m_renderer)) {
    if (m_backdrop && (m_backdropW != width || m_backdropH != height)) {
      SDL_DestroyTexture(m_backdrop);
      m_backdrop = nullptr;
    }
    if (!m_backdrop) {
      m_backdrop = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
      if (m_backdrop) SDL_SetTextureBlendMode(m_backdrop, SDL_BLENDMODE_NONE);
    }
    // The caller may itself be drawing into a texture, so its target is remembered and restored
    // rather than reset to the window.
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (m_backdrop && SDL_SetRenderTarget(m_renderer, m_backdrop) == 0) {
      clearToBackground();
      for (size_t i = 0; i < common; ++i) drawItem(m_items[i]);
      // The batched triangles must reach the picture before the target changes back, or they would
      // land in the caller's target.
      flush();
      SDL_SetRenderTarget(m_renderer, previous);
      m_backdropCount = common;
      m_backdropW = width;
      m_backdropH = height;
      m_backdropView = m_worldToScreen;
      m_backdropBg = m_background;
      SDL_RenderSetClipRect(m_renderer, nullptr);
      SDL_RenderCopy(m_renderer, m_backdrop, nullptr, nullptr);
      SDL_RenderSetClipRect(m_renderer, &m_clip);
      start = common;
    } else {
      m_backdropCount = 0;
      clearToBackground();
    }
  } else {
    m_backdropCount = 0;
    clearToBackground();
  }
  // Copies the leading sprites for the next frame's comparison. They are plain sprites, so no
  // liquid body, effect or canvas pointer is kept past its frame.
  m_lastLead.assign(m_items.begin(), m_items.begin() + static_cast<long>(lead));
  m_stats.backdropMs += msSince(t0);
  ++m_stats.frames;

  for (size_t i = start; i < m_items.size(); ++i) drawItem(m_items[i]);
  flush();
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  m_text.endFrame();
  // Must run before the frame counter moves on, since it keeps the entries stamped with the
  // current number.
  dropUnusedCache();
  ++m_frame;
}

void SceneRenderer::drawItem(const Item& it) {
  switch (it.kind) {
    case Item::Sprite:
      if (!drawCachedSprite(it))
        drawMesh(it.sprite->mesh, m_worldToScreen * it.transform, it.tint, it.sliced ? &it.slice : nullptr);
      break;
    case Item::RigPart:
      drawMesh(it.sprite->mesh, m_worldToScreen * it.transform, it.tint, it.sliced ? &it.slice : nullptr);
      break;
    case Item::Effect:
      drawEffect(it);
      break;
    case Item::Liquid: {
      // The liquid is copied as a texture straight away, so the meshes beneath it have to be sent
      // first.
      flush();
      auto t0 = std::chrono::steady_clock::now();
      drawLiquid(*it.body);
      m_stats.liquidMs += msSince(t0);
      break;
    }
    case Item::CanvasUI: {
      auto t0 = std::chrono::steady_clock::now();
      drawCanvas(*it.canvas);
      m_stats.uiMs += msSince(t0);
      break;
    }
  }
}

// Appends one mesh to the batch in screen pixels. With a slice, the vertices are remapped before
// the transform, and the target rectangle serves as the box for culling. The extra 2 pixels around
// the viewport leave room for edges pushed outwards.
void SceneRenderer::drawMesh(const ArtMesh& mesh, const Affine2& t, Color tint,
                             const SliceMap* slice) {
  if (mesh.vertices.empty() || tint.a <= 0) return;
  // Skip what lies wholly outside the viewport.
  const Rect& b = slice ? slice->to : mesh.bounds;
  const Vec2 corners[4] = {{b.x, b.y}, {b.x + b.w, b.y}, {b.x, b.y + b.h}, {b.x + b.w, b.y + b.h}};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto c : corners) {
    Vec2 p = t.apply(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const Rect& vp = m_view.viewportPx;
  if (x1 < vp.x - 2 || y1 < vp.y - 2 || x0 > vp.x + vp.w + 2 || y0 > vp.y + vp.h + 2) return;

  // Checked before the mesh is added, so a mesh is never split and its indices stay valid relative
  // to base.
  if (m_vertices.size() > 60000) flush();
  int base = static_cast<int>(m_vertices.size());
  for (const ArtVertex& v : mesh.vertices) {
    Vec2 p = t.apply(slice ? slice->apply(v.pos) : v.pos);
    // Edge vertices move along their normal by a distance in pixels, not world units, so the soft
    // edge keeps its width at any zoom. A normal that shrinks to almost nothing is skipped to
    // avoid dividing by zero.
    if (v.extrude.x != 0 || v.extrude.y != 0) {
      Vec2 n = t.applyNormal(v.extrude);
      float l = n.length();
      if (l > 1e-9f) p = p + n * (v.extrude.length() * kFeatherPx / l);
    }
    SDL_Vertex sv;
    sv.position = {p.x, p.y};
    sv.color = {byte(v.color.r * tint.r), byte(v.color.g * tint.g), byte(v.color.b * tint.b),
                byte(v.color.a * tint.a)};
    sv.tex_coord = {0, 0};
    m_vertices.push_back(sv);
  }
  // Opaque triangles are written without blending: the software renderer blends each triangle
  // through a temporary picture of its bounding box, which is the dearest part of a frame.
  const auto& idx = mesh.indices;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    int a = base + idx[i], b = base + idx[i + 1], c = base + idx[i + 2];
    bool opaque = m_vertices[a].color.a == 255 && m_vertices[b].color.a == 255 &&
                  m_vertices[c].color.a == 255;
    SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // A batch has one blend mode, so a change sends what is waiting. Using submit and not flush
    // matters: the vertices of this mesh are already in the array, and later triangles still point
    // at them. With base 12, mesh index 3 means vertex 15, which would be gone after a flush.
    if (mode != m_batchMode && !m_indices.empty()) submit();
    m_batchMode = mode;
    m_indices.insert(m_indices.end(), {a, b, c});
  }
}

// Sends the waiting triangles but keeps the vertices, so it can be called in the middle of a mesh.
void SceneRenderer::submit() {
  if (!m_indices.empty()) {
    auto t0 = std::chrono::steady_clock::now();
    m_stats.triangles += static_cast<long>(m_indices.size() / 3);
    SDL_SetRenderDrawBlendMode(m_renderer, m_batchMode);
    SDL_RenderGeometry(m_renderer, nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_indices.data(), static_cast<int>(m_indices.size()));
    m_stats.geometryMs += msSince(t0);
  }
  m_indices.clear();
}

// Ends the batch and empties the vertices too. Needed before a texture copy, a change of target
// and the end of the frame.
void SceneRenderer::flush() {
  submit();
  m_vertices.clear();
}

bool SceneRenderer::drawCachedSprite(const Item& it) {
  // A sprite that stays put is drawn once into a small picture of its own and then copied: the
  // software renderer pays per triangle, a copy costs only its pixels. Only sprites whose inside is
  // opaque are kept this way (a picture with see-through parts would not blend back the same).
  if (!it.sprite->opaque || it.tint.a < 1 || !SDL_RenderTargetSupported(m_renderer)) return false;
  Affine2 toScreen = m_worldToScreen * it.transform;
  // A missing entry is created here. Stamping it with the frame number keeps it through the next
  // cleanup.
  CachedSprite& c = m_spriteCache[{it.serial, it.sub}];
  c.usedFrame = m_frame;
  bool same = c.sprite == it.sprite && sameAffine(c.toScreen, toScreen) && c.tint == it.tint &&
              c.sliced == it.sliced &&
              (!it.sliced || (c.slice.to == it.slice.to && c.slice.from == it.slice.from));
  if (!same) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
    c.sprite = it.sprite;
    c.toScreen = toScreen;
    c.tint = it.tint;
    c.sliced = it.sliced;
    c.slice = it.slice;
    c.stillFrames = 0;
    return false;
  }
  if (!c.texture) {
    // A change resets the count to 0. The next matching frame makes it 1 and draws as usual, and
    // the one after makes it 2 and builds the picture, so moving sprites do not cause a new
    // texture every frame.
    if (++c.stillFrames < 2) return false;
    // The sprite's box on the screen, with room for the soft edge.
    const Rect& b = it.sliced ? it.slice.to : it.sprite->mesh.bounds;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 q : {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
      Vec2 p = toScreen.apply(q);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Whole pixels, with 3 spare on each side. A box from x 10.4 to 20.2 starts at 7 and ends at
    // 24, so it is 17 wide.
    int ix = static_cast<int>(std::floor(x0)) - 3, iy = static_cast<int>(std::floor(y0)) - 3;
    int w = static_cast<int>(std::ceil(x1)) + 3 - ix, h = static_cast<int>(std::ceil(y1)) + 3 - iy;
    const Rect& vp = m_view.viewportPx;
    // The limit is a quarter of the viewport's area: at 1280 by 720 that is 230400 pixels, so 480
    // by 480 still passes.
    if (w <= 0 || h <= 0 || w * h > vp.w * vp.h / 4) return false;  // big ones: draw as usual
    // Triangles already waiting belong to the current target and must be sent before it is
    // switched.
    flush();
    SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, tex) != 0) {
      SDL_DestroyTexture(tex);
      return false;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    Rect savedView = m_view.viewportPx;
    // drawMesh culls against m_view, so the viewport is swapped for the picture's own box while
    // drawing and put back afterwards. Otherwise a sprite near the far side of the screen, shifted
    // to the picture's corner, would be tested against the wrong area.
    m_view.viewportPx = {0, 0, static_cast<float>(w), static_cast<float>(h)};  // no culling inside
    drawMesh(it.sprite->mesh, Affine2::translate({static_cast<float>(-ix), static_cast<float>(-iy)}) * toScreen,
             it.tint, it.sliced ? &it.slice : nullptr);
    flush();
    m_view.viewportPx = savedView;
    SDL_SetRenderTarget(m_renderer, previous);
    // SDL keeps no clip when another texture becomes the target, and the previous target can be
    // the backdrop, so the clip is set again.
    SDL_RenderSetClipRect(m_renderer, &m_clip);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    c.texture = tex;
    c.dest = {ix, iy, w, h};
  }
  flush();
  SDL_RenderCopy(m_renderer, c.texture, nullptr, &c.dest);
  return true;
}

// Forgets the sprite pictures and the backdrop; liquid textures stay. Clearing m_lastLead makes
// the next frame draw everything directly, and with a still view the backdrop can be built again
// on the frame after.
void SceneRenderer::dropPictures() {
  for (auto& [k, c] : m_spriteCache)
    if (c.texture) SDL_DestroyTexture(c.texture);
  m_spriteCache.clear();
  if (m_backdrop) SDL_DestroyTexture(m_backdrop);
  m_backdrop = nullptr;
  m_backdropCount = 0;
  m_lastLead.clear();
}

// Frees pictures not asked for in this frame. That includes sprites covered by the copied
// backdrop, since they do not pass through drawItem; if they leave it, their still count starts
// over.
void SceneRenderer::dropUnusedCache() {
  for (auto it = m_spriteCache.begin(); it != m_spriteCache.end();) {
    if (it->second.usedFrame != m_frame) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = m_spriteCache.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::drawEffect(const Item& it) {
  const ParticleEffect& fx = *it.effect;
  const Rect& b = it.sprite->mesh.bounds;
  float extent = std::max(b.w, b.h);
  // The longer side of the sprite becomes the particle size: a 2 by 1 sprite at size 0.5 is scaled
  // by 0.25.
  float scale = extent > 0 ? fx.size / extent : 1;
  Vec2 mid{b.x + b.w / 2, b.y + b.h / 2};
  double now = m_engine->time();
  for (const auto& p : fx.particles()) {
    // Age as a fraction of the lifetime: 0.5 seconds of 2 gives 0.25, a quarter of the way to the
    // end colour. With a lifetime of 0 the start colour is used throughout.
    float life = fx.lifetime > 0 ? static_cast<float>((now - p.born) / fx.lifetime) : 0;
    life = std::clamp(life, 0.0f, 1.0f);
    Color c = lerp(fx.startColor, fx.endColor, life);
    // Read from right to left: the sprite's middle moves to the origin, is scaled there, then goes
    // to the particle's position. The object's own transform is not applied.
    Affine2 t = Affine2::translate(p.pos) * Affine2::scale({scale, scale}) *
                Affine2::translate({-mid.x, -mid.y});
    drawMesh(it.sprite->mesh, m_worldToScreen * t, c);
  }
}

void SceneRenderer::drawLiquid(LiquidBody& body) {
  m_liquid.rasterize(body.drops, body.style, m_view.viewportPx, body.image);
  LiquidImage& img = body.image;
  if (img.empty()) return;
  SDL_Texture*& tex = m_liquidTextures[body.sprite];
  int tw = 0, th = 0;
  if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // The texture grows and is not shrunk, so a liquid that changes size each frame seldom needs a
  // new one. A 100 by 40 texture with an 80 by 60 image becomes 100 by 60. If creation fails, the
  // empty entry makes the next frame try again.
  if (!tex || tw < img.width || th < img.height) {
    if (tex) SDL_DestroyTexture(tex);
    tw = std::max(img.width, tw);
    th = std::max(img.height, th);
    tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, tw, th);
    if (!tex) {
      debugLog(std::string("render: liquid texture failed: ") + SDL_GetError());
      return;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  SDL_Rect up{0, 0, img.width, img.height};
  // Only the image's corner of the texture is written and then copied, so older pixels outside it
  // do not show. The row length is four bytes per pixel.
  SDL_UpdateTexture(tex, &up, img.pixels.data(), img.width * 4);
  SDL_Rect dst{static_cast<int>(img.destPx.x), static_cast<int>(img.destPx.y), img.width, img.height};
  SDL_RenderCopy(m_renderer, tex, &up, &dst);
}

void SceneRenderer::drawMeshInRect(const VectorSprite& sprite, Rect px, Color tint) {
  const Rect& b = sprite.mesh.bounds;
  if (b.w <= 0 || b.h <= 0 || px.w <= 0 || px.h <= 0) return;
  // Laid out in a y-up copy of screen space, then flipped onto the screen.
  SliceMap map{b, {px.x, -(px.y + px.h), px.w, px.h}, sprite.slice, std::min(px.w / b.w, px.h / b.h)};
  // The matrix only negates y. A rectangle at (10, 20) of 100 by 50 is laid out from y -70 to -20,
  // which the flip turns back into 20 to 70 with the sprite upright.
  drawMesh(sprite.mesh, Affine2{1, 0, 0, -1, 0, 0}, tint, &map);
}

// The outline is a larger filled shape beneath the fill, so it must be appended first. A 100 by 40
// box with radius 6 and outline 2 gets a 104 by 44 shape with radius 8 behind it.
void SceneRenderer::drawRoundRect(Rect px, float radiusPx, Color fill, Color outline,
                                  float outlinePx) {
  ArtMesh mesh;
  Vec2 c{px.x + px.w / 2, px.y + px.h / 2};
  if (outline.a > 0 && outlinePx > 0) {
    auto ring = art::roundRect(c, {px.w + 2 * outlinePx, px.h + 2 * outlinePx}, radiusPx + outlinePx);
    art::appendContour(mesh, ring, outline, outline, {}, {}, false);
  }
  art::appendContour(mesh, art::roundRect(c, {px.w, px.h}, radiusPx), fill, fill, {}, {}, false);
  drawMesh(mesh, Affine2{}, {1, 1, 1, 1});
}

void SceneRenderer::drawCanvas(const Canvas& canvas) {
  std::vector<UIBox> boxes;
  layoutCanvas(canvas, m_view, boxes);
  for (const UIBox& box : boxes) {
    SceneObject& o = *box.object;
    if (auto* img = o.getComponent<UIImage>(); img && img->enabled()) {
      if (!img->sprite.empty()) {
        if (const VectorSprite* vs = m_art.sprite(img->sprite)) drawMeshInRect(*vs, box.px, img->color);
      } else if (img->rounded) {
        drawRoundRect(box.px, std::min(box.px.w, box.px.h) * kUiCornerFraction, img->color, {}, 0);
      } else {
        drawRoundRect(box.px, 0, img->color, {}, 0);
      }
    }
    if (auto* text = o.getComponent<UIText>(); text && text->enabled() && !text->text.empty() &&
                                                text->color.a > 0) {
      // Text is copied as textures, so the images drawn so far must be sent first. The text block
      // comes last in the loop, so skipping a tiny size loses only this box's text.
      flush();
      int pixelSize = static_cast<int>(std::lround(text->fontSize * box.scale));
      if (pixelSize < 4) continue;
      std::vector<TextCache::Line> lines;
      std::stringstream ss(text->text);
      std::string part;
      int totalH = 0;
      while (std::getline(ss, part, '\n')) {
        lines.push_back(m_text.line(part, pixelSize, text->color, text->outlineColor, text->bold));
        // A line without height counts as one pixelSize, and the drawing loop below steps by the
        // same rule; otherwise the block would be off centre. Heights 20, 0 and 20 at size 16
        // total 56, so the first line starts 28 above the middle.
        totalH += lines.back().h ? lines.back().h : pixelSize;
      }
      float y = box.px.y + box.px.h / 2 - totalH / 2.0f;
      for (auto& line : lines) {
        // Any value other than left or right centres the line. In a box at x 10 and 100 wide, a
        // line of 40 starts at 10, 70 or 40.
        float x = text->align == "left"    ? box.px.x
                  : text->align == "right" ? box.px.x + box.px.w - line.w
                                           : box.px.x + (box.px.w - line.w) / 2;
        if (line.standIn && line.glyphs > 0) {
          // No font: a block per character where the text would stand.
          float advance = static_cast<float>(line.w) / line.glyphs;
          for (int g = 0; g < line.glyphs; ++g)
            drawRoundRect({x + g * advance + advance * 0.1f, y + line.h * 0.15f, advance * 0.8f, line.h * 0.7f}, 0,
                          text->color, {}, 0);
          flush();
        }
        if (line.texture) {
          SDL_SetTextureAlphaMod(line.texture, byte(text->color.a));
          SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(line.w),
                        static_cast<float>(line.h)};
          SDL_RenderCopyF(m_renderer, line.texture, nullptr, &dst);
        }
        y += line.h ? line.h : pixelSize;
      }
    }
  }
  flush();
}
