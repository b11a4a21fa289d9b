// What the renderer draws: the camera, sprites, rigged characters, the animator, visual effects and
// the user interface. These hold the state the rules set; drawing them is the render backend's job.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/enum_codec.h"
#include "platform/vec.h"

/// The world camera: orthographic, looking down -z at the x/y plane.
class Camera : public Component {
 public:
  /// Half the visible height, world units.
  float orthographicSize = 6.4f;
  /// The part of the window it draws into, normalised 0..1 (x, y from bottom left, w, h).
  Rect viewport{0, 0, 1, 1};
  Color backgroundColor{0.1f, 0.09f, 0.08f, 1};

  /// The first camera found in the scene.
  static Camera* main();
  /// Pixel size of the screen (window or screenshot) this camera draws into.
  static Vec2 screenSize();
  static void setScreenSize(Vec2 pixels);

  Vec2 screenToWorld(Vec2 screenPixels) const;
  Vec2 worldToScreen(Vec2 world) const;
  float aspect() const;  ///< width / height of the viewport in pixels

  void attached() override;
  void detached() override;
};

/// How a sprite is drawn: one (stretched) picture, a repeating tile, or a drop of a liquid.
enum class SpriteDrawMode { Simple, Tiled, Liquid };
ENUM_FIELD_NAMES(SpriteDrawMode, Simple, Tiled, Liquid)

/// A named vector sprite from assets/art/, tinted and ordered.
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  /// Draws the sprite stretched to this size (world units, centred on the object), keeping the
  /// sprite's slice margins unstretched so outlines and rounded ends keep their shape. Zero: the
  /// sprite's own size.
  Vec2 size{0, 0};
  /// Tiled: the sprite repeats over `size` (zero: over the object's box collider), so a wall of any
  /// length is one object with one collider. Each tile is `tileSize` (zero: a square of the
  /// shorter side), stretched a little so that a whole number of tiles fills the size.
  /// Liquid: the object is one drop; every drop of the same sprite merges into one body of liquid
  /// with a smooth edge, in the style of the sprite's "liquid" block (water, lava, gas).
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 tileSize{0, 0};
};

/// Draws a rigged character (assets/art/<rig>.rig.json): parts with pivots, posed by an Animator.
class RigRenderer : public Component {
 public:
  std::string rig;
  int sortingOrder = 0;
  Color color{1, 1, 1, 1};
  /// The renderer's base sorting order (every part keeps its offset from it).
  void setBaseSortingOrder(int order) { sortingOrder = order; }
};

/// Plays named states (clips in the rig file) and holds named booleans. Asking for the state
/// already playing does not restart it. Every state change is a trace event "animator".
class Animator : public Component {
 public:
  /// The state entered at start.
  std::string defaultState = "idle";
  float speed = 1;

  void play(const std::string& state);
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  const std::string& currentState() const { return m_state; }
  /// Seconds since the current state was entered.
  double stateTime() const;

  void attached() override;

 private:
  std::string m_state;
  double m_enteredAt = 0;
  std::map<std::string, bool> m_bools;
};

/// A visual particle effect (sparkles, steam puffs, explosions, the finger trail): small sprites
/// with a lifetime, speed, spread and colour over life. Not physics.
class ParticleEffect : public Component {
 public:
  std::string sprite = "spark";
  int burst = 20;            ///< particles made at once when it plays
  float rate = 0;            ///< particles per second while emitting (0: burst only)
  float lifetime = 0.6f;     ///< seconds
  float speed = 2;           ///< world units per second
  float spread = 360;        ///< degrees around `direction`
  float direction = 90;      ///< degrees
  float size = 0.15f;
  float gravity = 0;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  int sortingOrder = 50;
  bool playOnAwake = true;
  bool loop = false;
  float duration = 1;        ///< seconds a stream emits, unless it loops

  void play();
  void stop();
  /// True while it emits or any of its particles still lives.
  bool isAlive() const;

  struct Particle {
    Vec2 pos, vel;
    double born;
  };
  const std::vector<Particle>& particles() const { return m_particles; }
  void attached() override;
  void detached() override;
  /// Advances the particles (called by the engine each tick while active).
  void tick(float dt);

 private:
  float nextUnit();
  void spawnOne();
  std::vector<Particle> m_particles;
  uint32_t m_rng = 1;
  bool m_emitting = false;
  double m_emitCarry = 0;
  double m_emitStart = 0;
};

// -- user interface -------------------------------------------------------------------------

/// A UI root. Its children are laid out in canvas units: the canvas is `referenceSize` units
/// wide and tall, centred on the camera, scaled to fit the camera's view (bound to the world camera).
class Canvas : public Component {
 public:
  Vec2 referenceSize{1080, 2160};
  int sortingOrder = 100;
};

/// A rectangle of the UI, centred on its object's position in canvas units.
class UIRect : public Component {
 public:
  Vec2 size{100, 100};
};

class UIImage : public Component {
 public:
  std::string sprite;  ///< empty: a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  bool rounded = true;
};

class UIText : public Component {
 public:
  std::string text;
  float fontSize = 48;
  Color color{1, 1, 1, 1};
  bool bold = true;
  /// "left", "center" or "right".
  std::string align = "center";
  Color outlineColor{0.1f, 0.07f, 0.05f, 1};
};

/// A button: a click calls `method` (a public operation by name) on the behaviour of type
/// `behaviour` on the `target` object.
class UIButton : public Component {
 public:
  Ref<SceneObject> target;
  std::string behaviour;
  std::string method;
  bool interactable = true;
  /// Clicks that reached the bound operation so far (a press animation follows them).
  unsigned clicks = 0;
  /// Calls the bound operation (the window's click and the action script's "click").
  void click();
};

/// Advances every active visual effect (step 5 of the tick, after the updates).
void tickParticleEffects(float dt);
