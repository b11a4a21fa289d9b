// The sound card: an AudioOutput on SDL2_mixer, for the window build.
//
//   engine.audio().setOutput(makeSdlAudioOutput());   // before or after the first scene loads
//
// Each source gets a mixer channel of its own (a clip restarts on it, never stacks); one-shots
// share a small pool of channels. Clips become mixer chunks once, converted from the synthesized
// mono 44.1 kHz floats to the device's format; looping sources loop their chunk on the mixer,
// which is gapless, so the music loops exactly as synthesized.
#pragma once
#include <memory>

#include "platform/audio/audio.h"

/// Opens the default audio device. Null, with a log line, when there is no device (the game
/// then runs silent and every sound rule still holds, since the clock decides what plays).
std::unique_ptr<AudioOutput> makeSdlAudioOutput();
