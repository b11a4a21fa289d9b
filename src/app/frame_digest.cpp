/*
 * Flattens the visible scene, and the advertisements over it, into 64-bit words that two digests
 * are compared by. The capture walks the active objects and hands each live, enabled component to
 * a helper, which appends a number for the component's kind and then the fields that matter. Order
 * and count of the words are part of the comparison. A field that the picture depends on but that
 * is not appended here would change without a redraw.
 */
#include "frame_digest.h"

#include <bit>
#include <functional>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"

namespace {

class Words {
 public:
  explicit Words(std::vector<uint64_t>& out) : m_out(out) {}
  Words& operator<<(uint64_t v) {
    m_out.push_back(v);
    return *this;
  }
  // Sign extension gives a negative number one fixed pattern: -1 becomes 64 one bits.
  Words& operator<<(int v) { return *this << static_cast<uint64_t>(static_cast<int64_t>(v)); }
  Words& operator<<(bool v) { return *this << uint64_t{v ? 1u : 0u}; }
  // Floats are compared by their bits, so 0.0 and -0.0 count as different.
  Words& operator<<(float v) { return *this << uint64_t{std::bit_cast<uint32_t>(v)}; }
  Words& operator<<(double v) { return *this << std::bit_cast<uint64_t>(v); }
  // The hash is stable only within one run of the program, so digests are for comparing in memory,
  // not for saving.
  Words& operator<<(const std::string& s) { return *this << uint64_t{std::hash<std::string>{}(s)}; }
  Words& operator<<(Vec2 v) { return *this << v.x << v.y; }
  Words& operator<<(Vec3 v) { return *this << v.x << v.y << v.z; }
  Words& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
  Words& operator<<(const Rect& r) { return *this << r.x << r.y << r.w << r.h; }

 private:
  std::vector<uint64_t>& m_out;
};

/// Appends what one component contributes to the picture; false when it draws nothing.
bool visualFields(Words& w, Engine& engine, const SceneObject& o, const Component& c) {
  if (auto* s = dynamic_cast<const SpriteRenderer*>(&c)) {
    w << 1 << s->sprite << s->color << s->sortingOrder << s->flipX << s->flipY << s->size;
  } else if (auto* r = dynamic_cast<const RigRenderer*>(&c)) {
    w << 2 << r->rig << r->sortingOrder << r->color;
    // The first one found wins: the object's own animator, then a parent's, then a child's.
    const Animator* a = o.getComponent<Animator>();
    if (!a) a = o.getComponentInParent<Animator>();
    if (!a) a = o.getComponentInChildren<Animator>();
    // The pose follows the time spent in the state (or the game time without an animator).
    if (a) w << a->currentState() << a->stateTime() * a->speed;
    else w << engine.time();
  } else if (auto* fx = dynamic_cast<const ParticleEffect*>(&c)) {
    if (fx->particles().empty()) return false;
    w << 3 << fx->sprite << fx->sortingOrder << engine.tickIndex();
  } else if (auto* cv = dynamic_cast<const Canvas*>(&c)) {
    w << 4 << cv->referenceSize << cv->sortingOrder;
  } else if (auto* rect = dynamic_cast<const UIRect*>(&c)) {
    w << 5 << rect->size;
  } else if (auto* img = dynamic_cast<const UIImage*>(&c)) {
    w << 6 << img->sprite << img->color << img->rounded;
  } else if (auto* text = dynamic_cast<const UIText*>(&c)) {
    w << 7 << text->text << text->fontSize << text->color << text->bold << text->align << text->outlineColor;
  } else if (auto* cam = dynamic_cast<const Camera*>(&c)) {
    w << 8 << cam->orthographicSize << cam->viewport << cam->backgroundColor;
  } else if (auto* button = dynamic_cast<const UIButton*>(&c)) {
    w << 9 << button->interactable;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void FrameDigest::capture(Engine& engine, int width, int height) {
  m_words.clear();
  Words w(m_words);
  // The size goes in first, so a resize counts as a change and a captured digest is never empty.
  w << width << height;
  for (SceneObject* o : engine.scene().allObjects()) {
    if (!o->activeInHierarchy()) continue;
    bool placed = false;
    int index = 0;
    for (auto& comp : o->components()) {
      // Counted before the skip, so disabling one component leaves the numbers of the others as
      // they were.
      ++index;
      const Component& c = *comp;
      if (!c.enabled() || !c.alive()) continue;
      // Remembers the length so that the index can be taken back when the component draws nothing.
      size_t mark = m_words.size();
      w << index;
      if (!visualFields(w, engine, *o, c)) {
        m_words.resize(mark);
        continue;
      }
      if (!placed) {  // the object's place, once, after its first visible component
        placed = true;
        w << o->serial() << o->position() << o->rotation() << o->lossyScale();
      }
    }
  }
  AdNetwork& ads = engine.ads();
  if (const auto* ad = ads.showing()) {
    // The full-screen ad counts down its reward: redraw it every tick.
    w << 10 << uint64_t{reinterpret_cast<uintptr_t>(ad)} << engine.tickIndex();
  } else {
    for (const BannerView* b : ads.visibleBanners())
      w << 11 << uint64_t{reinterpret_cast<uintptr_t>(b)} << static_cast<int>(b->size())
        << static_cast<int>(b->position());
  }
}
