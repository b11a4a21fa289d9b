/*
 * Turns the first landing of a treasure particle into one walk order for the player, using a flag
 * shared by all instances so that later landings are ignored until another particle starts and
 * clears it.
 */
#include "fluid/particle_event.h"

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "core/names.h"
#include "fluid/DynamicParticle.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

bool particle_event::alReadly = false;

REGISTER_TYPE(particle_event, t) { (void)t; }
REGISTER_STATIC_RESET(&particle_event::resetStatics);

void particle_event::resetStatics() { alReadly = false; }

void particle_event::start() {
  alReadly = false;
  player = engine().findWithTag(names::kPlayerTag);
}

void particle_event::onCollisionEnter(Collision& collision) {
  auto* particle = gameObject().getComponent<DynamicParticle>();
  if (!particle || !collision.gameObject) return;
  STATES s = particle->currentState;
  if (s != STATES::VANG && s != STATES::KIMKUONG && s != STATES::KIMKUONG_DO) return;
  if (collision.gameObject->name != names::kGround) return;
  if (alReadly) return;
  // Set before the lookups below, so a landing with no player to move still uses up the order.
  alReadly = true;

  Player_Move* move = PlayerManager::player_move.get();
  SceneObject* content = playerContent(player.get());
  if (!move || !content) return;
  // True when the particle lies left of the player's content, as with x = -2 against 1.
  walkPlayer(*move, gameObject().position().x < content->position().x);
}
