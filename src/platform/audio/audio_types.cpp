// The settable fields of audio components, as scene and template files name them.
#include "platform/audio/audio.h"
#include "platform/type_registry.h"

REGISTER_TYPE(AudioSource, t) {
  t.field(FIELD(clipPath));
  t.field(FIELD(loop));
  t.field(FIELD(playOnAwake));
  t.field(FIELD(volume)).range(ranges::unit);
  t.field(FIELD(mute));
}
