/*
 * Compares the x of the player's content child with the marker's x, first to choose a direction
 * and later to detect arrival. The caller keeps `leftRun` between the two calls, because the stop
 * test needs the direction the walk was given.
 */
#include "hazards/walk_to_marker.h"

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"

namespace {
// Asked at the stop itself, so a sword gained or lost during the walk decides which stop is used.
bool armed(WalkForm form) { return form == WalkForm::Armed && playerCarriesSword(); }
}  // namespace

bool playerWalkX(const SceneObject* player, float& x) {
  const SceneObject* content = playerContent(player);
  if (!content) return false;
  x = content->position().x;
  return true;
}

bool walkPlayerToMarker(const SceneObject* player, const SceneObject* marker, WalkForm form,
                        bool& leftRun) {
  float px = 0;
  if (!marker || !playerWalkX(player, px)) return false;
  leftRun = px > marker->position().x;
  if (Player_Move* move = PlayerManager::player_move.get()) {
    if (form == WalkForm::Armed)
      walkPlayer(*move, leftRun);
    else
      leftRun ? move->moveLeft() : move->moveRight();
  }
  return true;
}

bool stopPlayerAtMarker(const SceneObject* player, const SceneObject* marker, WalkForm form,
                        bool leftRun) {
  float px = 0;
  if (!marker || !playerWalkX(player, px)) return false;
  const float mx = marker->position().x;
  // Walking left to a marker at 5, x 5.2 goes on and 4.9 stops; an equality test would miss a
  // frame that steps over 5.
  const bool reached = leftRun ? px <= mx : px >= mx;
  if (!reached) return false;
  if (Player_Move* move = PlayerManager::player_move.get())
    armed(form) ? move->stopMove_Sword() : move->stopMove();
  return true;
}
