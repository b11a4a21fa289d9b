/*
 * Reads both switches from the sound manager and gives each icon the matching sprite. It changes
 * no setting, so initData can be called again whenever the icons need to catch up.
 */
#include "screens/initSetting.h"

#include "audio/SoundManagerTarvexGame.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"
#include "screens/screen_helpers.h"

REGISTER_TYPE(initSetting, t) {
  t.field(FIELD(music_status));
  t.field(FIELD(sound_status));
  t.field(FIELD(turn_on));
  t.field(FIELD(turn_off));
  t.method(METHOD(initData));
}

void initSetting::initData() {
  SoundManagerTarvexGame& sound = screens::sound();
  screens::setImageSprite(sound_status.get(), sound.isPlaySoundEffect() ? turn_on : turn_off);
  screens::setImageSprite(music_status.get(), sound.isPlayingMusicBackground() ? turn_on : turn_off);
}
