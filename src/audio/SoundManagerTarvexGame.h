// The one owner of the game's music and sound effects.
//
// One manager lives for the whole run: the first scene's manager becomes the lasting instance and
// survives scene loads; the manager of every later scene switches the lasting one's music to its
// scene's kind (menu or level) and removes itself. Everyone else plays a sound by calling one cue
// on getInstance(). The music and sound settings are read from the progress store on every use.
//
// Every cue leaves a trace event "cue" {"name": cue, "played": bool} and, when dropped, a
// "reason": "sound_off" (effects are off), "playing" (its sound still plays) or "no_source" (the
// source is missing, gone or has no clip). Music operations leave "music" events the same way
// ("music_off" when music is off); the stopping and pausing operations say whether a sound that
// was playing was "stopped" or "paused".
#pragma once
#include <string>

#include "platform/audio/audio.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

class SoundManagerTarvexGame : public Behaviour {
 public:
  /// The one live manager.
  static Ref<SoundManagerTarvexGame> Instance;
  /// Instance; else any manager in the scene; else a new object "SoundManger" with a bare manager.
  static SoundManagerTarvexGame* getInstance();

  // Music tracks.
  Ref<AudioSource> music_background;  ///< the menu track
  Ref<AudioSource> music_game;        ///< the level track
  // Sound effects, one source each, reused.
  Ref<AudioSource> sound_click;
  Ref<AudioSource> sound_open_sword;
  Ref<AudioSource> player_smile;
  Ref<AudioSource> win_level;
  Ref<AudioSource> fail_level;
  Ref<AudioSource> player_hurt;
  Ref<AudioSource> hot_lava;
  Ref<AudioSource> lava_rock;
  Ref<AudioSource> lava_bg;
  Ref<AudioSource> oh_no_male;
  Ref<AudioSource> slide_sword;
  Ref<AudioSource> boss1_die;
  Ref<AudioSource> boss1_smile;
  Ref<AudioSource> girl_smile;
  Ref<AudioSource> sound_coin;
  Ref<AudioSource> girl_hurt;
  Ref<AudioSource> collect_sword;
  Ref<AudioSource> collect_coin;
  Ref<AudioSource> treasure_fall;
  Ref<AudioSource> sword_hit;
  Ref<AudioSource> goblin_dead;
  Ref<AudioSource> heavy_rock;
  Ref<AudioSource> boom;
  Ref<AudioSource> crash_wood;
  Ref<AudioSource> throw_rock;
  Ref<AudioSource> boss_throw_die;
  // Made by the lasting manager itself at its start (loadDataSound).
  Ref<AudioSource> turn_on_switch;
  Ref<AudioSource> spider_die;

  /// The creation step: the singleton rule, then the music switch by scene kind.
  void awake() override;
  /// The lasting manager loads its own two clips once (loadDataSound).
  void start() override;
  void onDestroy() override;

  /// The singleton rule without the music switch.
  void iniit();

  // -- settings and music -------------------------------------------------------------------
  /// The stored music setting ("music_status" is 1), not whether a track plays.
  bool isPlayingMusicBackground();
  /// The stored sound setting ("sound_status" is 1).
  bool isPlaySoundEffect();
  /// Menu track playing: stop it and store music off; otherwise play it and store music on.
  void changeStatusMusicBackground();
  /// Flips the stored sound setting.
  void changeStatusSoundEffect();
  void PlayMusicBackground();
  void PlayMusicGame();
  void stopMusicMenu();
  void stopMusicGame();
  /// Pauses the menu track only (a level's track plays on under the outcome cues).
  void pauseBackgroundMusic();

  // -- cues ----------------------------------------------------------------------------------
  void playSoundClick();
  void playSoundOpenSword();
  void PlayWinLevel();
  void PlayFailLevel();
  void PlayPlayer_SMILE();
  void PlayPlayer_Hurt();
  void PlayPlayer_Oh_NO();
  void play_collect_sword();
  void PlaySide_sWord();
  void play_girl_smile();
  void PlayGirl_Hurt();
  void PlayBoss_SMILE();
  void PlayBoss1_Die();
  void PlayGoblin_dead();
  void Boss_Throw_Die();
  void SPIDER_DIE();
  void PlayThrowRock();
  void Play_Hot_lava();
  void Play_Lava_To_rock();
  void PlayLava_Background();
  void stopLava_Background();
  void PlaySoundCoin();
  void PlayCollectCoin();
  void Play_Treasure_Fall();
  void Play_Heavy_Rock();
  void PlayBOOM();
  void PlayCrash_Wood();
  void PlaySWORD_HIT();
  void TURN_ON_SWITCH();

  /// Clips the manager loads by code (resource paths), for the asset check.
  static const char* const kSwitchClip;
  static const char* const kSpiderDieClip;

 private:
  enum class Rule {
    Common,    ///< effects on and not already playing
    Restart,   ///< effects on; restarts if playing
    Replay,    ///< effects on; stopped if playing, then played from the start
  };
  void cue(const char* name, Ref<AudioSource>& source, Rule rule);
  /// Starts a looping source unless it already sounds; traces the attempt under `kind`.
  void startLoop(const char* kind, const char* name, Ref<AudioSource>& source, bool allowed,
                 const char* offReason);
  void playTrack(const char* name, Ref<AudioSource>& track);
  void stopTrack(const char* name, Ref<AudioSource>& track);
  /// The usable source behind a field, or null.
  static AudioSource* usable(Ref<AudioSource>& source);
  void loadDataSound();
  /// Becomes Instance and survives scene loads (a root object marked to stay).
  void becomeLasting();
  bool m_loadedData = false;
};
