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

Ref<SoundManagerTarvexGame> SoundManagerTarvexGame::Instance;

const char* const SoundManagerTarvexGame::kSwitchClip = "Sound/on_switch2";
const char* const SoundManagerTarvexGame::kSpiderDieClip = "Sound/spider_die";

namespace {

// The two player settings in the progress store: 1 is on, and an absent key reads as on.
const std::string& kMusicKey = GameManagerTarvex::MUSIC_CAN_PLAY;
const std::string& kSoundKey = GameManagerTarvex::SOUND_CAN_PLAY;
// The home scene; every other scene is a level and gets the level track.
const char* const kMenuScene = "menu";

Store& store() { return Engine::current().store(); }
Trace& trace() { return Engine::current().trace(); }

/// True when a scene or template under `assets` puts a sound manager in the game.
bool assetsUseTheManager(const std::filesystem::path& assets) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* sub : {"scenes", "templates"}) {
    if (!fs::is_directory(assets / sub, ec)) continue;
    for (auto& entry : fs::recursive_directory_iterator(assets / sub, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("\"SoundManagerTarvexGame\"") != std::string::npos) return true;
    }
  }
  return false;
}

// The two clips the manager loads by code must ship, like those the templates name.
const bool kClipCheckRegistered = (extraValidators().push_back([] {
  std::vector<std::string> errors;
  const auto& assets = Engine::current().config().assetsDir;
  if (!assetsUseTheManager(assets)) return errors;
  for (const char* clip : {SoundManagerTarvexGame::kSwitchClip, SoundManagerTarvexGame::kSpiderDieClip}) {
    std::string why;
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
  std::unique_ptr<Component> c = TypeRegistry::instance().create(type);
  return static_cast<T*>(object.adoptComponent(std::move(c)));
}

}  // namespace

// ---- life and access ------------------------------------------------------------------------

SoundManagerTarvexGame* SoundManagerTarvexGame::getInstance() {
  if (Instance) return Instance.get();
  Engine& engine = Engine::current();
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
  if (!Instance) Instance = manager;  // awake() has normally done this already
  return Instance.get();
}

void SoundManagerTarvexGame::becomeLasting() {
  Instance = this;
  // Only root objects move over on a scene load; a manager brought in by the level frame sits
  // under the frame's root, so it steps out first.
  if (gameObject().parent()) gameObject().setParent(nullptr);
  gameObject().dontDestroyOnLoad = true;
}

void SoundManagerTarvexGame::iniit() {
  // A manager adopted by getInstance before its own creation step is already the instance; it
  // still has to be made lasting.
  if (!Instance || Instance.get() == this)
    becomeLasting();
  else
    engine().destroy(&gameObject());
}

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

void SoundManagerTarvexGame::start() {
  if (Instance.get() == this && !m_loadedData) loadDataSound();
}

void SoundManagerTarvexGame::onDestroy() {
  if (Instance.get() == this) Instance.reset();
}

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

bool SoundManagerTarvexGame::isPlaySoundEffect() { return store().getInt(kSoundKey, 1) == 1; }

void SoundManagerTarvexGame::changeStatusMusicBackground() {
  AudioSource* menu = usable(music_background);
  int status;
  if (menu && menu->isPlaying()) {
    menu->stop();
    status = 0;
  } else {
    if (menu) {
      menu->loop = true;
      menu->play();
    }
    status = 1;
  }
  store().setInt(kMusicKey, status);
  store().save();
  trace().emit("setting", {{"key", kMusicKey}, {"value", status}});
}

void SoundManagerTarvexGame::changeStatusSoundEffect() {
  int status = store().getInt(kSoundKey, 1) == 1 ? 0 : 1;
  store().setInt(kSoundKey, status);
  store().save();
  trace().emit("setting", {{"key", kSoundKey}, {"value", status}});
}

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

void SoundManagerTarvexGame::playTrack(const char* name, Ref<AudioSource>& track) {
  startLoop("music", name, track, Instance && isPlayingMusicBackground(), "music_off");
}

void SoundManagerTarvexGame::stopTrack(const char* name, Ref<AudioSource>& track) {
  AudioSource* source = usable(track);
  bool wasPlaying = source && source->isPlaying();
  if (source) source->stop();
  trace().emit("music", {{"name", name}, {"stopped", wasPlaying}});
}

void SoundManagerTarvexGame::PlayMusicBackground() { playTrack("PlayMusicBackground", music_background); }
void SoundManagerTarvexGame::PlayMusicGame() { playTrack("PlayMusicGame", music_game); }
void SoundManagerTarvexGame::stopMusicMenu() { stopTrack("stopMusicMenu", music_background); }
void SoundManagerTarvexGame::stopMusicGame() { stopTrack("stopMusicGame", music_game); }

void SoundManagerTarvexGame::pauseBackgroundMusic() {
  AudioSource* source = usable(music_background);
  bool wasPlaying = source && source->isPlaying();
  if (source) source->pause();
  trace().emit("music", {{"name", "pauseBackgroundMusic"}, {"paused", wasPlaying}});
}

// ---- cues -------------------------------------------------------------------------------------

AudioSource* SoundManagerTarvexGame::usable(Ref<AudioSource>& source) {
  AudioSource* s = source.get();
  if (!s || !s->clip() || !s->isActiveAndEnabled()) return nullptr;
  return s;
}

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
    event["stopped"] = s->isPlaying();
    s->stop();
  }
  trace().emit("cue", event);
}

// ---- the field table --------------------------------------------------------------------------

REGISTER_TYPE(SoundManagerTarvexGame, t) {
  using M = SoundManagerTarvexGame;
  t.field("music_background", &M::music_background);
  t.field("music_game", &M::music_game);
  t.field("sound_click", &M::sound_click);
  t.field("sound_open_sword", &M::sound_open_sword);
  t.field("player_smile", &M::player_smile);
  t.field("win_level", &M::win_level);
  t.field("fail_level", &M::fail_level);
  t.field("player_hurt", &M::player_hurt);
  t.field("hot_lava", &M::hot_lava);
  t.field("lava_rock", &M::lava_rock);
  t.field("lava_bg", &M::lava_bg);
  t.field("oh_no_male", &M::oh_no_male);
  t.field("slide_sword", &M::slide_sword);
  t.field("boss1_die", &M::boss1_die);
  t.field("boss1_smile", &M::boss1_smile);
  t.field("girl_smile", &M::girl_smile);
  t.field("sound_coin", &M::sound_coin);
  t.field("girl_hurt", &M::girl_hurt);
  t.field("collect_sword", &M::collect_sword);
  t.field("collect_coin", &M::collect_coin);
  t.field("treasure_fall", &M::treasure_fall);
  t.field("sword_hit", &M::sword_hit);
  t.field("goblin_dead", &M::goblin_dead);
  t.field("heavy_rock", &M::heavy_rock);
  t.field("boom", &M::boom);
  t.field("crash_wood", &M::crash_wood);
  t.field("throw_rock", &M::throw_rock);
  t.field("boss_throw_die", &M::boss_throw_die);

  // Operations a button may be bound to.
  t.method("iniit", &M::iniit);
  t.method("changeStatusMusicBackground", &M::changeStatusMusicBackground);
  t.method("changeStatusSoundEffect", &M::changeStatusSoundEffect);
  t.method("PlayMusicBackground", &M::PlayMusicBackground);
  t.method("PlayMusicGame", &M::PlayMusicGame);
  t.method("stopMusicMenu", &M::stopMusicMenu);
  t.method("stopMusicGame", &M::stopMusicGame);
  t.method("pauseBackgroundMusic", &M::pauseBackgroundMusic);
  t.method("playSoundClick", &M::playSoundClick);
  t.method("playSoundOpenSword", &M::playSoundOpenSword);
  t.method("PlayWinLevel", &M::PlayWinLevel);
  t.method("PlayFailLevel", &M::PlayFailLevel);
  t.method("PlayPlayer_SMILE", &M::PlayPlayer_SMILE);
  t.method("PlayPlayer_Hurt", &M::PlayPlayer_Hurt);
  t.method("PlayPlayer_Oh_NO", &M::PlayPlayer_Oh_NO);
  t.method("play_collect_sword", &M::play_collect_sword);
  t.method("PlaySide_sWord", &M::PlaySide_sWord);
  t.method("play_girl_smile", &M::play_girl_smile);
  t.method("PlayGirl_Hurt", &M::PlayGirl_Hurt);
  t.method("PlayBoss_SMILE", &M::PlayBoss_SMILE);
  t.method("PlayBoss1_Die", &M::PlayBoss1_Die);
  t.method("PlayGoblin_dead", &M::PlayGoblin_dead);
  t.method("Boss_Throw_Die", &M::Boss_Throw_Die);
  t.method("SPIDER_DIE", &M::SPIDER_DIE);
  t.method("PlayThrowRock", &M::PlayThrowRock);
  t.method("Play_Hot_lava", &M::Play_Hot_lava);
  t.method("Play_Lava_To_rock", &M::Play_Lava_To_rock);
  t.method("PlayLava_Background", &M::PlayLava_Background);
  t.method("stopLava_Background", &M::stopLava_Background);
  t.method("PlaySoundCoin", &M::PlaySoundCoin);
  t.method("PlayCollectCoin", &M::PlayCollectCoin);
  t.method("Play_Treasure_Fall", &M::Play_Treasure_Fall);
  t.method("Play_Heavy_Rock", &M::Play_Heavy_Rock);
  t.method("PlayBOOM", &M::PlayBOOM);
  t.method("PlayCrash_Wood", &M::PlayCrash_Wood);
  t.method("PlaySWORD_HIT", &M::PlaySWORD_HIT);
  t.method("TURN_ON_SWITCH", &M::TURN_ON_SWITCH);
}

REGISTER_STATIC_RESET([] { SoundManagerTarvexGame::Instance.reset(); });
