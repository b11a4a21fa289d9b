// The settable fields of audio components, as scene and template files name them.
#include "platform/audio/audio.h"
#include "platform/type_registry.h"

REGISTER_TYPE(AudioSource, t) {
  t.field("clipPath", &AudioSource::clipPath);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("volume", &AudioSource::volume);
  t.field("mute", &AudioSource::mute);
}
