/*
 * Writes to the heads-up display by searching for tags on each call. Nothing is cached, so a
 * caller has to call again once the stored level, coins or hearts have changed.
 */
#include "core/hud.h"

#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene_object.h"

namespace hud {

void setTextForTag(const std::string& tag, const std::string& text) {
  for (SceneObject* o : Engine::current().findAllWithTag(tag))
    if (auto* t = o->getComponent<UIText>()) t->text = text;
}

// Pads by hand to three digits: 7 takes two zeros, 42 takes one, and 1000 gives an empty string,
// which blanks the text.
std::string levelName(int level) {
  const std::string digits = std::to_string(level);
  if (level < 10) return "LEVEL 00" + digits;
  if (level < 100) return "LEVEL 0" + digits;
  if (level < 1000) return "LEVEL " + digits;
  return "";
}

void writeLevelName() { setTextForTag(kLevelNameTag, levelName(GameManagerTarvex::getCurrentLevel())); }

void writeCoins() {
  setTextForTag(kCoinTextTag, std::to_string(GameManagerTarvex::getNumberScore()));
}

namespace {
void colourTag(const char* tag, Color c, bool everyObject) {
  Engine& e = Engine::current();
  std::vector<SceneObject*> objects;
  if (everyObject) {
    objects = e.findAllWithTag(tag);
  } else if (SceneObject* first = e.findWithTag(tag)) {
    objects.push_back(first);
  }
  for (SceneObject* o : objects) {
    // An object that has both components gets only its image coloured.
    if (auto* img = o->getComponent<UIImage>()) img->color = c;
    else if (auto* spr = o->getComponent<SpriteRenderer>()) spr->color = c;
  }
}
}  // namespace

void paintHearts(int hearts, Color grey, bool everyObject) {
  // Grey goes on first so that lost hearts lose their red: with 2 hearts, the third tag stays
  // grey.
  for (const char* tag : kHeartTags) colourTag(tag, grey, everyObject);
  const int red = (hearts >= 1 && hearts <= 3) ? hearts : 0;
  for (int i = 0; i < red; ++i) colourTag(kHeartTags[i], kHeartRed, everyObject);
}

}  // namespace hud
