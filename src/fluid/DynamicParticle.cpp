#include "fluid/DynamicParticle.h"

#include <cmath>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

namespace {

/// Gas stops getting lift while it rises faster than this (units per second): steam and burned
/// treasure drift up slowly enough to be read before they leave the screen.
constexpr float kGasLiftSpeedLimit = 1.5f;
/// The picture stretches by speed / this.
constexpr float kStretchSpeed = 30.0f;
/// Steam made by a reaction lasts this long before halving.
constexpr float kSteamLifeTime = 3.0f;
/// Turning into rock takes this off each scale component.
constexpr float kRockShrink = 0.5f;
/// Burned treasure: the player's oh-no death, then the fail, after these waits.
constexpr float kBurnDeathDelay = 0.8f;
constexpr float kBurnFailDelay = 0.3f;
/// Poison gas falls with 1/n of normal gravity, n in [5, 49], and gets one push.
constexpr int kGasGreenMinDivisor = 5;
constexpr int kGasGreenMaxDivisor = 49;
const Vec2 kGasGreenPush{1, -10};

struct StateSettings {
  float gravityScale;
  int colliderIndex;
};

/// Gravity scale and enabled collider of each state but NONE (GAS_GREEN's gravity is random).
constexpr StateSettings kStateSettings[] = {
    {0.8f, 1},  // WATER
    {0.8f, 1},  // LAVA
    {0.0f, 2},  // GAS
    {1.0f, 3},  // VANG
    {1.0f, 4},  // KIMKUONG
    {1.0f, 5},  // KIMKUONG_DO
    {1.0f, 6},  // ROCK
    {1.0f, 1},  // GAS_GREEN
};

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }

/// Takes `amount` off a scale component. A component that would reach zero or below (a particle
/// made smaller than the amount) is halved instead, so a rock never becomes an empty or inside-out
/// shape.
float shrunk(float component, float amount) {
  float r = component - amount;
  return r > 0 ? r : component * 0.5f;
}

}  // namespace

int DynamicParticle::count_water_come_gas = 0;
bool DynamicParticle::complete_show_flag = false;

REGISTER_TYPE(DynamicParticle, t) {
  t.field(FIELD(currentState));
  t.field(FIELD(currentImage));
  t.field(FIELD(particleImages));
  t.field(FIELD(particleSprites));
  t.field(FIELD(pictureSortingOrder));
  t.field(FIELD(particleLifeTime)).range(ranges::nonNegative);
}
REGISTER_STATIC_RESET(&DynamicParticle::resetStatics);
// The first water-on-lava contact of a level makes steam, the rest rock: counted per level, so a
// level plays the same whether it is the first lava level of the session or not.
REGISTER_SCENE_RESET([] { DynamicParticle::count_water_come_gas = 0; });

void DynamicParticle::resetStatics() {
  count_water_come_gas = 0;
  complete_show_flag = false;
}

void DynamicParticle::attached() {
  // Right after the drop's own colliders were attached, where the template used to build them
  // all: the shape of the state comes at the same point among the level's other shapes.
  STATES state = currentState == STATES::NONE ? STATES::WATER : currentState;
  enableColliderAt(kStateSettings[static_cast<int>(state)].colliderIndex);
}

void DynamicParticle::awake() {
  complete_show_flag = false;
  if (currentState == STATES::NONE) {
    SetState(STATES::WATER);
  } else {
    // A state stored by the level: give the particle that state's body and picture, as if it had
    // just entered it.
    STATES stored = currentState;
    currentState = STATES::NONE;
    SetState(stored);
  }
}

void DynamicParticle::SetState(STATES newState) {
  if (newState == currentState) return;
  if (newState == STATES::NONE) {
    engine().destroy(&gameObject());
    return;
  }
  auto* body = gameObject().getComponent<Rigidbody>();
  const StateSettings& s = kStateSettings[static_cast<int>(newState)];
  if (newState == STATES::GAS_GREEN) {
    int n = engine().random().range(kGasGreenMinDivisor, kGasGreenMaxDivisor + 1);
    if (body) {
      body->setGravityScale(1.0f / static_cast<float>(n));
      body->addForce(kGasGreenPush);
    }
  } else if (body) {
    body->setGravityScale(s.gravityScale);
  }
  enableColliderAt(s.colliderIndex);
  if (newState == STATES::GAS) {
    particleLifeTime /= 2;
    int gas = engine().physics().layerIndex("Gas");
    if (gas >= 0) gameObject().layer = gas;
  }

  currentState = newState;
  startTime = engine().time();
  if (body) body->setVelocity({0, 0});
  if (currentImage) currentImage->setActive(false);
  if (SceneObject* picture = pictureFor(static_cast<int>(newState))) {
    currentImage = picture;
    currentImage->setActive(true);
  } else {
    currentImage.reset();
  }
}

SceneObject* DynamicParticle::pictureFor(int index) {
  if (index < static_cast<int>(particleImages.size()) && particleImages[index]) return particleImages[index].get();
  if (index >= static_cast<int>(particleSprites.size()) || particleSprites[index].empty()) return nullptr;
  SceneObject* picture = engine().scene().createObject(particleSprites[index], &gameObject());
  auto sprite = std::make_unique<SpriteRenderer>();
  sprite->sprite = particleSprites[index];
  sprite->sortingOrder = pictureSortingOrder;
  // Water, lava and poison gas flow together: their drops are drawn as one body of liquid.
  const auto state = static_cast<STATES>(index);
  if (state == STATES::WATER || state == STATES::LAVA || state == STATES::GAS_GREEN)
    sprite->drawMode = SpriteDrawMode::Liquid;
  picture->adoptComponent(std::move(sprite));
  if (static_cast<int>(particleImages.size()) <= index) particleImages.resize(static_cast<size_t>(index) + 1);
  particleImages[index] = picture;
  return picture;
}

void DynamicParticle::enableColliderAt(int index) {
  auto colliders = gameObject().getComponents<Collider>();
  for (int i = 0; i < static_cast<int>(colliders.size()); ++i) colliders[i]->setEnabled(i == index);
}

void DynamicParticle::update() {
  switch (currentState) {
    case STATES::NONE:
      return;
    case STATES::GAS:
      // The lift is the push a body of one kilogram gets: a light particle must not shoot away.
      if (auto* body = gameObject().getComponent<Rigidbody>())
        if (body->velocity().y < kGasLiftSpeedLimit) body->addForce({0, GAS_FLOATABILITY * body->mass});
      fade();
      return;
    default:
      stretch();
      fade();
      return;
  }
}

void DynamicParticle::stretch() {
  if (!currentImage) return;
  auto* body = gameObject().getComponent<Rigidbody>();
  Vec2 v = body ? body->velocity() : Vec2{};
  currentImage->setLocalScale(
      {1 + std::fabs(v.x) / kStretchSpeed, 1, 1 + std::fabs(v.y) / kStretchSpeed});
}

void DynamicParticle::fade() {
  if (particleLifeTime == 0) return;
  float t = 1 - static_cast<float>(engine().time() - startTime) / particleLifeTime;
  if (t <= 0) {
    engine().destroy(&gameObject());
    return;
  }
  gameObject().setLocalScale({t, t, 0});
}

void DynamicParticle::shrinkIntoRock() {
  Vec3 s = gameObject().localScale();
  gameObject().setLocalScale(
      {shrunk(s.x, kRockShrink), shrunk(s.y, kRockShrink), shrunk(s.z, kRockShrink)});
}

void DynamicParticle::onCollisionEnter(Collision& collision) {
  SceneObject* other = collision.gameObject;
  if (!other) return;
  auto* otherParticle =
      other->tag == names::kParticleTag ? other->getComponent<DynamicParticle>() : nullptr;

  if (currentState == STATES::WATER) {
    // Water runs past weapons lying in the level.
    if (other->tag == names::kWeaponTag && collision.otherCollider) {
      auto colliders = gameObject().getComponents<Collider>();
      if (!colliders.empty())
        engine().physics().ignoreCollision(*collision.otherCollider, *colliders.front());
    }
    if (currentState == STATES::WATER && otherParticle) {
      // Only lava still molten cools: rock formed from it keeps its name but is done reacting
      // (cooling it again would shrink it to a speck that slips through floors and pins).
      if (other->name == names::kLava && otherParticle->currentState == STATES::LAVA) {
        sound()->stopLava_Background();
        sound()->Play_Lava_To_rock();
        ++count_water_come_gas;
        if (count_water_come_gas == 1) {
          otherParticle->particleLifeTime = kSteamLifeTime;
          otherParticle->SetState(STATES::GAS);
        } else {
          otherParticle->particleLifeTime = 0;
          otherParticle->SetState(STATES::ROCK);
          otherParticle->shrinkIntoRock();
        }
      }
      if (other->name == names::kRock) {
        sound()->stopLava_Background();
        sound()->Play_Lava_To_rock();
        particleLifeTime = kSteamLifeTime;
        SetState(STATES::GAS);
      }
    }
  }

  if (currentState == STATES::LAVA && otherParticle) {
    if (names::isTreasureParticleName(other->name)) {
      otherParticle->particleLifeTime = 0;
      otherParticle->SetState(STATES::GAS);
      sound()->Play_Hot_lava();
      if (!complete_show_flag) {
        complete_show_flag = true;
        // The burned treasure, a gas that never fades, carries the fail: this lava particle may
        // fade out or be turned to rock before the fail is due.
        otherParticle->startSequence(otherParticle->waitIshaveFail());
      }
    }
    if (other->name == names::kRock) {
      sound()->stopLava_Background();
      sound()->Play_Lava_To_rock();
      particleLifeTime = 0;
      SetState(STATES::ROCK);
      shrinkIntoRock();
    }
  }
}

Sequence DynamicParticle::waitIshaveFail() {
  co_await wait(kBurnDeathDelay);
  if (auto* move = PlayerManager::player_move.get()) move->player_Get_Die_OH_NO();
  co_await wait(kBurnFailDelay);
  Triger_Win_Fail::FAIL_FLAG = true;
}
