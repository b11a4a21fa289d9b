/*
 * Turns calls for music and effects into play, pause and stop on AudioSource components, gated by
 * two integers in the progress store, and traces what came of them. One-shot effects go through
 * cue() and loops through startLoop(); both resolve their source with usable() and report a reason
 * when nothing is played. When a manager wakes, iniit() settles which one is the Instance before
 * any music is touched, because the tracks to switch belong to that manager and not necessarily to
 * the one waking. The table at the end exposes sources and operations to scene data, and a
 * validator checks the two clips that are loaded by code.
 */
#include "SoundManagerTarvexGame.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/audio/sound_synth.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "platform/validation.h"

// Set by becomeLasting(), or by getInstance() when creation left it empty. The manager it names
// clears it in onDestroy(), and so does the reset registered at the end of the file.
Ref<SoundManagerTarvexGame> SoundManagerTarvexGame::Instance;

// loadDataSound() and the recipe check share these two constants, so a changed path is both loaded
// and checked.
const char* const SoundManagerTarvexGame::kSwitchClip = "Sound/on_switch2";
const char* const SoundManagerTarvexGame::kSpiderDieClip = "Sound/spider_die";

namespace {

// The two player settings in the progress store: 1 is on, and an absent key reads as on.
const std::string& kMusicKey = GameManagerTarvex::MUSIC_CAN_PLAY;
const std::string& kSoundKey = GameManagerTarvex::SOUND_CAN_PLAY;
// The home scene; every other scene is a level and gets the level track.
const char* const kMenuScene = "menu";

// Looked up on each call and not kept, so the code follows whichever engine is current.
Store& store() { return Engine::current().store(); }
Trace& trace() { return Engine::current().trace(); }

/// True when a scene or template under `assets` puts a sound manager in the game.
bool assetsUseTheManager(const std::filesystem::path& assets) {
  namespace fs = std::filesystem;
  // With an error code passed in, a missing folder makes is_directory() return false instead of
  // throwing, so assets without a templates folder are simply searched in scenes alone.
  std::error_code ec;
  for (const char* sub : {"scenes", "templates"}) {
    if (!fs::is_directory(assets / sub, ec)) continue;
    for (auto& entry : fs::recursive_directory_iterator(assets / sub, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // A file that can't be opened gives an empty text and so no match. The extra parentheses
      // keep this from being parsed as a function declaration.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A plain text search, not a JSON parse, so malformed JSON can't fail here. The quotes are
      // part of the pattern: a longer name such as "SoundManagerTarvexGame2" does not match.
      if (text.find("\"SoundManagerTarvexGame\"") != std::string::npos) return true;
    }
  }
  return false;
}

// The two clips the manager loads by code must ship, like those the templates name.
const bool kClipCheckRegistered = (extraValidators().push_back([] {
  // This body runs when the validators are called, not at registration, so a current engine is
  // needed only then. The comma expression around it just gives the constant its value, true.
  std::vector<std::string> errors;
  const auto& assets = Engine::current().config().assetsDir;
  // Assets that place no manager have no need of its clips, so they pass with an empty list.
  if (!assetsUseTheManager(assets)) return errors;
  for (const char* clip : {SoundManagerTarvexGame::kSwitchClip, SoundManagerTarvexGame::kSpiderDieClip}) {
    std::string why;
    // An empty result and a path with no regular file behind it both count as a missing recipe.
    // The clips are tested independently, so one run can report both.
    auto file = synth::recipeFileFor(assets, clip, why);
    if (file.empty() || !std::filesystem::is_regular_file(file))
      errors.push_back((assets / "sound").generic_string() + ": the sound manager's clip \"" + clip +
                       "\" has no recipe");
  }
  return errors;
}), true);

/// A component of a registered type added by code, so it carries its type like loaded ones.
template <class T>
T* addRegistered(SceneObject& object, const char* type) {
  // `type` must be the registered name of T: the static_cast below does not check it. Ownership
  // moves to the object, and the returned pointer is only for use.
  std::unique_ptr<Component> c = TypeRegistry::instance().create(type);
  return static_cast<T*>(object.adoptComponent(std::move(c)));
}

}  // namespace

// ---- life and access ------------------------------------------------------------------------

SoundManagerTarvexGame* SoundManagerTarvexGame::getInstance() {
  if (Instance) return Instance.get();
  Engine& engine = Engine::current();
  // Serves a caller that asks before any manager has had its awake(). Disabled or dying managers
  // are passed over, since the one chosen here becomes the Instance.
  for (Behaviour* b : engine.scene().behaviours()) {
    auto* manager = dynamic_cast<SoundManagerTarvexGame*>(b);
    if (manager && manager->alive() && manager->isActiveAndEnabled() &&
        !manager->gameObject().isBeingDestroyed()) {
      manager->becomeLasting();
      return manager;
    }
  }
  // No manager anywhere: a bare one, whose cues are silent (it has no sources).
  SceneObject* object = engine.scene().createObject("SoundManger");
  auto* manager = addRegistered<SoundManagerTarvexGame>(*object, "SoundManagerTarvexGame");
  // This sets the reference alone; the object is marked to stay once its awake() reaches
  // becomeLasting().
  if (!Instance) Instance = manager;  // awake() has normally done this already
  return Instance.get();
}

// May run twice for one manager, first when getInstance() adopts it and then from its own awake().
// The second run changes nothing, as the object is already a root and marked.
void SoundManagerTarvexGame::becomeLasting() {
  Instance = this;
  // Only root objects move over on a scene load; a manager brought in by the level frame sits
  // under the frame's root, so it steps out first.
  if (gameObject().parent()) gameObject().setParent(nullptr);
  gameObject().dontDestroyOnLoad = true;
}

// A duplicate gives up its whole object, not just this component. awake() carries on after this
// returns and still calls engine(), so it counts on destroy() not freeing the object at once.
void SoundManagerTarvexGame::iniit() {
  // A manager adopted by getInstance before its own creation step is already the instance; it
  // still has to be made lasting.
  if (!Instance || Instance.get() == this)
    becomeLasting();
  else
    engine().destroy(&gameObject());
}

// For example, manager A wakes in "menu", becomes the Instance and starts its menu track if music
// is on. A level then wakes manager B: iniit() has B destroyed, and the code below stops A's
// music_background and starts A's music_game. From one level to the next, startLoop() finds
// music_game already playing and lets it run on. The scene's name must already be that of the
// scene being loaded.
void SoundManagerTarvexGame::awake() {
  iniit();
  // The music switch acts on the lasting manager, whichever manager's scene is loading.
  SoundManagerTarvexGame* lasting = Instance.get();
  if (!lasting) return;
  if (engine().scene().name() == kMenuScene) {
    lasting->stopMusicGame();
    lasting->PlayMusicBackground();
  } else {
    lasting->stopMusicMenu();
    lasting->PlayMusicGame();
  }
}

// A duplicate that still gets here fails the first test and adds no sources. The flag keeps a
// repeated start() from adding a second pair.
void SoundManagerTarvexGame::start() {
  if (Instance.get() == this && !m_loadedData) loadDataSound();
}

// Duplicates removed by iniit() pass through here too and must leave the reference to the
// surviving manager alone. Once it is cleared, the next getInstance() searches the scene again.
void SoundManagerTarvexGame::onDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// Until this has run, TURN_ON_SWITCH() and SPIDER_DIE() have no source and stay silent.
void SoundManagerTarvexGame::loadDataSound() {
  m_loadedData = true;
  // A missing clip leaves its source without one: the cue is then silent.
  auto* sw = addRegistered<AudioSource>(gameObject(), "AudioSource");
  sw->setClip(kSwitchClip);
  turn_on_switch = sw;
  auto* spider = addRegistered<AudioSource>(gameObject(), "AudioSource");
  spider->setClip(kSpiderDieClip);
  spider_die = spider;
}

// ---- settings and music -----------------------------------------------------------------------

bool SoundManagerTarvexGame::isPlayingMusicBackground() { return store().getInt(kMusicKey, 1) == 1; }

// Only exactly 1 counts as on; a stored 0, 2 or -1 reads as off.
bool SoundManagerTarvexGame::isPlaySoundEffect() { return store().getInt(kSoundKey, 1) == 1; }

// The new value follows from whether the menu track sounds, and the old stored value is not read:
// a playing track gives 0, a silent one is started and gives 1.
void SoundManagerTarvexGame::changeStatusMusicBackground() {
  AudioSource* menu = usable(music_background);
  int status;
  if (menu && menu->isPlaying()) {
    menu->stop();
    status = 0;
  } else {
    if (menu) {
      menu->loop = true;
      // Played directly because playTrack() would consult the stored setting, which is updated
      // only further down; with 0 still there it would refuse.
      menu->play();
    }
    status = 1;
  }
  store().setInt(kMusicKey, status);
  store().save();
  trace().emit("setting", {{"key", kMusicKey}, {"value", status}});
}

// An absent key reads as 1, so the first call stores 0 and the next one 1. Effects already
// sounding are not stopped; the new value counts from the next cue.
void SoundManagerTarvexGame::changeStatusSoundEffect() {
  int status = store().getInt(kSoundKey, 1) == 1 ? 0 : 1;
  store().setInt(kSoundKey, status);
  store().save();
  trace().emit("setting", {{"key", kSoundKey}, {"value", status}});
}

// The order of the tests decides the reason: with the setting off and the source missing, the
// event gives `offReason`, not "no_source". `kind` lets the lava loop be traced as a cue and the
// tracks as music.
void SoundManagerTarvexGame::startLoop(const char* kind, const char* name,
                                       Ref<AudioSource>& source, bool allowed,
                                       const char* offReason) {
  nlohmann::json event = {{"name", name}, {"played", false}};
  AudioSource* s = usable(source);
  if (!allowed) {
    event["reason"] = offReason;
  } else if (!s) {
    event["reason"] = "no_source";
  } else {
    // Set before the playing test, so a source that already sounds is made to loop as well.
    s->loop = true;
    if (s->isPlaying()) {
      event["reason"] = "playing";  // a loop already sounding is not restarted
    } else {
      s->play();
      event["played"] = true;
    }
  }
  trace().emit(kind, event);
}

// Without an Instance the setting is not read, and the event says "music_off" just as if music
// were switched off.
void SoundManagerTarvexGame::playTrack(const char* name, Ref<AudioSource>& track) {
  startLoop("music", name, track, Instance && isPlayingMusicBackground(), "music_off");
}

// Not gated by the music setting, so a track can be silenced whatever is stored. The playing state
// is read before stop(), which would otherwise wipe out the answer; an unusable source traces
// false.
void SoundManagerTarvexGame::stopTrack(const char* name, Ref<AudioSource>& track) {
  AudioSource* source = usable(track);
  bool wasPlaying = source && source->isPlaying();
  if (source) source->stop();
  trace().emit("music", {{"name", name}, {"stopped", wasPlaying}});
}

// "Background" and "menu" both mean music_background here, so stopMusicMenu() is the counterpart
// of PlayMusicBackground().
void SoundManagerTarvexGame::PlayMusicBackground() { playTrack("PlayMusicBackground", music_background); }
void SoundManagerTarvexGame::PlayMusicGame() { playTrack("PlayMusicGame", music_game); }
void SoundManagerTarvexGame::stopMusicMenu() { stopTrack("stopMusicMenu", music_background); }
void SoundManagerTarvexGame::stopMusicGame() { stopTrack("stopMusicGame", music_game); }

// Like stopTrack(), this ignores the setting and notes the playing state before changing it.
void SoundManagerTarvexGame::pauseBackgroundMusic() {
  AudioSource* source = usable(music_background);
  bool wasPlaying = source && source->isPlaying();
  if (source) source->pause();
  trace().emit("music", {{"name", "pauseBackgroundMusic"}, {"paused", wasPlaying}});
}

// ---- cues -------------------------------------------------------------------------------------

AudioSource* SoundManagerTarvexGame::usable(Ref<AudioSource>& source) {
  // Resolved afresh for each operation, since a source may go away between calls. One that has no
  // clip or is inactive is treated like a missing one, so callers need a single null test.
  AudioSource* s = source.get();
  if (!s || !s->clip() || !s->isActiveAndEnabled()) return nullptr;
  return s;
}

// The setting is tested first, so effects off hides a missing source in the trace. Take two calls
// in a row while the first still sounds: PlayWinLevel() (Common) drops the second with "playing",
// playSoundClick() (Restart) calls play() on the sounding source, and PlaySoundCoin() (Replay)
// calls stop() and then play(). The last two trace "played" as true both times.
void SoundManagerTarvexGame::cue(const char* name, Ref<AudioSource>& source, Rule rule) {
  nlohmann::json event = {{"name", name}, {"played", false}};
  AudioSource* s = usable(source);
  if (!isPlaySoundEffect()) {
    event["reason"] = "sound_off";
  } else if (!s) {
    event["reason"] = "no_source";  // silent, and no error: a level may lack a sound
  } else if (rule == Rule::Common && s->isPlaying()) {
    event["reason"] = "playing";  // one copy at a time: a repeat while it sounds is dropped
  } else {
    if (rule == Rule::Replay && s->isPlaying()) s->stop();
    s->play();
    event["played"] = true;
  }
  trace().emit("cue", event);
}

// Each wrapper ties a trace name, a source and a rule together. The name is a string repeating the
// method's own, so a rename has to change both, as well as the table below.
void SoundManagerTarvexGame::playSoundClick() { cue("playSoundClick", sound_click, Rule::Restart); }
void SoundManagerTarvexGame::playSoundOpenSword() { cue("playSoundOpenSword", sound_open_sword, Rule::Common); }
void SoundManagerTarvexGame::PlayWinLevel() { cue("PlayWinLevel", win_level, Rule::Common); }
void SoundManagerTarvexGame::PlayFailLevel() { cue("PlayFailLevel", fail_level, Rule::Common); }
void SoundManagerTarvexGame::PlayPlayer_SMILE() { cue("PlayPlayer_SMILE", player_smile, Rule::Common); }
void SoundManagerTarvexGame::PlayPlayer_Hurt() { cue("PlayPlayer_Hurt", player_hurt, Rule::Common); }
void SoundManagerTarvexGame::PlayPlayer_Oh_NO() { cue("PlayPlayer_Oh_NO", oh_no_male, Rule::Common); }
void SoundManagerTarvexGame::play_collect_sword() { cue("play_collect_sword", collect_sword, Rule::Common); }
void SoundManagerTarvexGame::PlaySide_sWord() { cue("PlaySide_sWord", slide_sword, Rule::Common); }
void SoundManagerTarvexGame::play_girl_smile() { cue("play_girl_smile", girl_smile, Rule::Common); }
void SoundManagerTarvexGame::PlayGirl_Hurt() { cue("PlayGirl_Hurt", girl_hurt, Rule::Common); }
void SoundManagerTarvexGame::PlayBoss_SMILE() { cue("PlayBoss_SMILE", boss1_smile, Rule::Common); }
void SoundManagerTarvexGame::PlayBoss1_Die() { cue("PlayBoss1_Die", boss1_die, Rule::Common); }
void SoundManagerTarvexGame::PlayGoblin_dead() { cue("PlayGoblin_dead", goblin_dead, Rule::Common); }
void SoundManagerTarvexGame::Boss_Throw_Die() { cue("Boss_Throw_Die", boss_throw_die, Rule::Common); }
void SoundManagerTarvexGame::SPIDER_DIE() { cue("SPIDER_DIE", spider_die, Rule::Common); }
void SoundManagerTarvexGame::PlayThrowRock() { cue("PlayThrowRock", throw_rock, Rule::Common); }
void SoundManagerTarvexGame::Play_Hot_lava() { cue("Play_Hot_lava", hot_lava, Rule::Common); }
void SoundManagerTarvexGame::Play_Lava_To_rock() { cue("Play_Lava_To_rock", lava_rock, Rule::Common); }
void SoundManagerTarvexGame::PlaySoundCoin() { cue("PlaySoundCoin", sound_coin, Rule::Replay); }
void SoundManagerTarvexGame::PlayCollectCoin() { cue("PlayCollectCoin", collect_coin, Rule::Restart); }
void SoundManagerTarvexGame::Play_Treasure_Fall() { cue("Play_Treasure_Fall", treasure_fall, Rule::Common); }
void SoundManagerTarvexGame::Play_Heavy_Rock() { cue("Play_Heavy_Rock", heavy_rock, Rule::Replay); }
void SoundManagerTarvexGame::PlayBOOM() { cue("PlayBOOM", boom, Rule::Common); }
void SoundManagerTarvexGame::PlayCrash_Wood() { cue("PlayCrash_Wood", crash_wood, Rule::Common); }
void SoundManagerTarvexGame::PlaySWORD_HIT() { cue("PlaySWORD_HIT", sword_hit, Rule::Common); }
void SoundManagerTarvexGame::TURN_ON_SWITCH() { cue("TURN_ON_SWITCH", turn_on_switch, Rule::Common); }

// Uses startLoop() because cue() never sets `loop`. The kind "cue" and the sound setting still
// keep it among the effects.
void SoundManagerTarvexGame::PlayLava_Background() {
  startLoop("cue", "PlayLava_Background", lava_bg, isPlaySoundEffect(), "sound_off");
}

void SoundManagerTarvexGame::stopLava_Background() {
  // With effects off the loop is left as it is: the setting only gates what this cue may do.
  nlohmann::json event = {{"name", "stopLava_Background"}, {"stopped", false}};
  AudioSource* s = usable(lava_bg);
  if (!isPlaySoundEffect()) {
    event["reason"] = "sound_off";
  } else if (!s) {
    event["reason"] = "no_source";
  } else {
    // A loop that was already silent gives "stopped" false with no reason, which tells it apart
    // from a refused call.
    event["stopped"] = s->isPlaying();
    s->stop();
  }
  trace().emit("cue", event);
}

// ---- the field table --------------------------------------------------------------------------

REGISTER_TYPE(SoundManagerTarvexGame, t) {
  // A new source needs an entry here, besides its member and its cue, to be filled from scene
  // data. turn_on_switch and spider_die are absent because loadDataSound() creates them.
  t.field(FIELD(music_background));
  t.field(FIELD(music_game));
  t.field(FIELD(sound_click));
  t.field(FIELD(sound_open_sword));
  t.field(FIELD(player_smile));
  t.field(FIELD(win_level));
  t.field(FIELD(fail_level));
  t.field(FIELD(player_hurt));
  t.field(FIELD(hot_lava));
  t.field(FIELD(lava_rock));
  t.field(FIELD(lava_bg));
  t.field(FIELD(oh_no_male));
  t.field(FIELD(slide_sword));
  t.field(FIELD(boss1_die));
  t.field(FIELD(boss1_smile));
  t.field(FIELD(girl_smile));
  t.field(FIELD(sound_coin));
  t.field(FIELD(girl_hurt));
  t.field(FIELD(collect_sword));
  t.field(FIELD(collect_coin));
  t.field(FIELD(treasure_fall));
  t.field(FIELD(sword_hit));
  t.field(FIELD(goblin_dead));
  t.field(FIELD(heavy_rock));
  t.field(FIELD(boom));
  t.field(FIELD(crash_wood));
  t.field(FIELD(throw_rock));
  t.field(FIELD(boss_throw_die));

  // Operations a button may be bound to.
  t.method(METHOD(iniit));
  // The operations listed take no arguments and return nothing; the two setting queries, which
  // return a bool, are not among them.
  t.method(METHOD(changeStatusMusicBackground));
  t.method(METHOD(changeStatusSoundEffect));
  t.method(METHOD(PlayMusicBackground));
  t.method(METHOD(PlayMusicGame));
  t.method(METHOD(stopMusicMenu));
  t.method(METHOD(stopMusicGame));
  t.method(METHOD(pauseBackgroundMusic));
  t.method(METHOD(playSoundClick));
  t.method(METHOD(playSoundOpenSword));
  t.method(METHOD(PlayWinLevel));
  t.method(METHOD(PlayFailLevel));
  t.method(METHOD(PlayPlayer_SMILE));
  t.method(METHOD(PlayPlayer_Hurt));
  t.method(METHOD(PlayPlayer_Oh_NO));
  t.method(METHOD(play_collect_sword));
  t.method(METHOD(PlaySide_sWord));
  t.method(METHOD(play_girl_smile));
  t.method(METHOD(PlayGirl_Hurt));
  t.method(METHOD(PlayBoss_SMILE));
  t.method(METHOD(PlayBoss1_Die));
  t.method(METHOD(PlayGoblin_dead));
  t.method(METHOD(Boss_Throw_Die));
  t.method(METHOD(SPIDER_DIE));
  t.method(METHOD(PlayThrowRock));
  t.method(METHOD(Play_Hot_lava));
  t.method(METHOD(Play_Lava_To_rock));
  t.method(METHOD(PlayLava_Background));
  t.method(METHOD(stopLava_Background));
  t.method(METHOD(PlaySoundCoin));
  t.method(METHOD(PlayCollectCoin));
  t.method(METHOD(Play_Treasure_Fall));
  t.method(METHOD(Play_Heavy_Rock));
  t.method(METHOD(PlayBOOM));
  t.method(METHOD(PlayCrash_Wood));
  t.method(METHOD(PlaySWORD_HIT));
  t.method(METHOD(TURN_ON_SWITCH));
}

// Drops the reference without destroying the object. If an old manager were still named here, the
// next run's first manager would take itself for a duplicate in iniit() and be destroyed.
REGISTER_STATIC_RESET([] { SoundManagerTarvexGame::Instance.reset(); });
