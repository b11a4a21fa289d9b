// The sound manager: one lasting instance across scene loads, the music switch by scene kind,
// the two settings read on every use, the cue rules, and the cues in the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "audio/SoundManagerTarvexGame.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/behaviour.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "test_support.h"

/// Asks for a cue in its creation step, before the scene's manager has had its own.
class sound_test_cue_on_awake : public Behaviour {
 public:
  // The call goes through getInstance(), so whichever manager that returns at this early moment is
  // the one that has to last.
  void awake() override { SoundManagerTarvexGame::getInstance()->PlayBOOM(); }
};
REGISTER_TYPE(sound_test_cue_on_awake, t) {}

namespace {

using nlohmann::json;
using M = SoundManagerTarvexGame;

std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(PINFALL_TEST_FIXTURES) / "sound" / (name + ".json");
}

// The cue helpers judge a call by the event it leaves in the trace, because the cue methods return
// nothing. Tests that need to know what really sounds look at the manager's audio sources as well.
class SoundManagerTest : public GameTest {
 protected:
  void load(const std::string& name) { game.loadSceneFile(fixture(name)); }
  Store& store() { return game.engine().store(); }
  // Reads Instance directly, because getInstance() makes a manager when there is none and would
  // hide a missing one.
  M* manager() { return M::Instance.get(); }

  /// Every manager in the running scene that is not on its way out.
  std::vector<M*> liveManagers() {
    std::vector<M*> out;
    // A manager that has removed itself may still be listed for a while, so objects already being
    // destroyed are left out of the count.
    for (SceneObject* o : game.engine().scene().allObjects())
      if (!o->isBeingDestroyed())
        for (M* m : o->getComponents<M>()) out.push_back(m);
    return out;
  }

  /// The last "cue" event, which must be for `name`.
  json lastCue(const std::string& name) {
    auto cues = game.trace("cue");
    // With no cue events the result is a null json. played() reads that as false, while reason()
    // would throw, since value() works only on an object.
    if (cues.empty()) return json();
    // A wrong name fails the test but does not stop it; the newest event is still returned,
    // whatever cue it belongs to.
    EXPECT_EQ(cues.back()["name"], name);
    return cues.back();
  }
  // Makes the call on the current instance and then reads "played" from the newest cue event. A
  // pointer to a member function such as &M::PlayBOOM fits the std::function, which applies it to
  // the manager passed in.
  bool played(const std::string& name, std::function<void(M&)> call) {
    call(*M::getInstance());
    return lastCue(name)["played"] == true;
  }
  // An event without a "reason" field gives an empty string.
  std::string reason(const std::string& name) { return lastCue(name).value("reason", ""); }
};

// Goes menu, level, level, menu, and after each load expects the same manager object, with only
// the track of the current scene kind playing.
TEST_F(SoundManagerTest, FirstManagerLastsAndLaterOnesSwitchItsMusicAndGo) {
  load("menu");
  M* lasting = manager();
  ASSERT_NE(lasting, nullptr);
  EXPECT_TRUE(lasting->gameObject().dontDestroyOnLoad);
  game.run(0.1);
  EXPECT_TRUE(lasting->music_background->isPlaying());
  EXPECT_FALSE(lasting->music_game->isPlaying());
  const size_t sourcesOnManager = lasting->gameObject().getComponents<AudioSource>().size();
  EXPECT_EQ(sourcesOnManager, 2u) << "the lasting manager made its switch and spider sources";

  load("level");
  EXPECT_EQ(manager(), lasting) << "the level's own manager did not take over";
  // The ticks let the newly loaded manager switch the lasting one's music and remove itself before
  // the managers are counted.
  game.run(0.1);
  EXPECT_EQ(liveManagers(), std::vector<M*>{lasting}) << "the later manager removed itself";
  EXPECT_FALSE(lasting->music_background->isPlaying());
  EXPECT_TRUE(lasting->music_game->isPlaying());

  load("level");  // level to level: the level track plays on, not restarted
  game.run(0.1);
  EXPECT_EQ(manager(), lasting);
  EXPECT_TRUE(lasting->music_game->isPlaying());
  // The two level loads are each followed by 0.1 s, so a track that played on stands near 0.2 s.
  // One restarted by the second load would be near 0.1 s, and 0.15 lies between them.
  EXPECT_GT(lasting->music_game->playbackTime(), 0.15);

  load("menu");
  game.run(0.1);
  EXPECT_EQ(liveManagers(), std::vector<M*>{lasting});
  EXPECT_TRUE(lasting->music_background->isPlaying());
  EXPECT_FALSE(lasting->music_game->isPlaying());
  EXPECT_EQ(lasting->gameObject().getComponents<AudioSource>().size(), sourcesOnManager)
      << "the switch and spider sources are made once, not on every load";
  EXPECT_TRUE(lasting->turn_on_switch && lasting->spider_die);
}

TEST_F(SoundManagerTest, AManagerInsideAFrameStepsOutAndItsSiblingsStillWake) {
  // The level frame carries the manager as a child; the lasting one must be a root to survive.
  load("framed");
  M* lasting = manager();
  ASSERT_NE(lasting, nullptr);
  EXPECT_EQ(lasting->gameObject().parent(), nullptr);
  game.run(0.1);
  // The sibling after it was still woken, found a lasting manager and removed itself.
  EXPECT_EQ(liveManagers(), std::vector<M*>{lasting});
  EXPECT_EQ(game.find("second_manager"), nullptr);
  // The frame's last child is still found, so moving the manager out from among its siblings did
  // not cost the frame the children after it.
  EXPECT_NE(game.find("last_child"), nullptr);
  load("level");
  game.run(0.1);
  EXPECT_EQ(manager(), lasting);
  EXPECT_TRUE(lasting->music_game->isPlaying());
}

// The early cue makes getInstance() pick the scene's manager before that manager's own creation
// step. When the step does run, the manager must not take itself for a duplicate and go; it still
// has to become a lasting root.
TEST_F(SoundManagerTest, AManagerFoundBeforeItsCreationStepStillLasts) {
  load("early_cue");
  M* lasting = manager();
  ASSERT_NE(lasting, nullptr);
  // The name tells the two cases apart: a manager made by getInstance() is called "SoundManger".
  EXPECT_EQ(lasting->gameObject().name, "sound_manager") << "the scene's manager was adopted, none was made";
  EXPECT_TRUE(lasting->gameObject().dontDestroyOnLoad);
  EXPECT_EQ(lasting->gameObject().parent(), nullptr);
  game.run(0.1);
  load("menu");
  game.run(0.1);
  EXPECT_EQ(manager(), lasting);
  EXPECT_EQ(liveManagers(), std::vector<M*>{lasting});
  EXPECT_TRUE(lasting->music_background->isPlaying());
}

TEST_F(SoundManagerTest, TheGamesOwnScenesKeepOneManagerThroughBackgroundLoads) {
  game.loadScene("menu");
  game.run(0.1);
  M* lasting = manager();
  ASSERT_NE(lasting, nullptr);
  EXPECT_TRUE(lasting->music_background->isPlaying());
  auto load = game.engine().scenes().loadSceneAsync("level_1", true);
  ASSERT_NE(load, nullptr);
  // Half a second of ticks must be enough to finish the background load; the checks on the new
  // scene mean nothing until isDone() holds.
  game.run(0.5);
  ASSERT_TRUE(load->isDone());
  EXPECT_EQ(game.engine().scene().name(), "level_1");
  EXPECT_EQ(liveManagers(), std::vector<M*>{lasting}) << "the level frame's manager stood down";
  EXPECT_FALSE(lasting->music_background->isPlaying());
  EXPECT_TRUE(lasting->music_game->isPlaying());
}

TEST_F(SoundManagerTest, WithMusicOffNoTrackStartsAndTheToggleTurnsItOn) {
  // Stored before the first load, because the setting is read when a track is started and the menu
  // would otherwise start its own.
  store().setInt("music_status", 0);
  load("menu");
  game.run(0.1);
  load("level");
  game.run(0.1);
  load("menu");
  game.run(0.1);
  M* m = manager();
  EXPECT_FALSE(m->music_background->isPlaying());
  EXPECT_FALSE(m->music_game->isPlaying());
  EXPECT_FALSE(m->isPlayingMusicBackground());

  // The toggle writes the setting and acts on the track at once: from 0 it stores 1 and starts the
  // menu track, and from 1 it stores 0 and stops it.
  m->changeStatusMusicBackground();
  EXPECT_TRUE(m->music_background->isPlaying());
  EXPECT_EQ(store().getInt("music_status"), 1);
  EXPECT_TRUE(m->isPlayingMusicBackground());

  m->changeStatusMusicBackground();
  EXPECT_FALSE(m->music_background->isPlaying());
  EXPECT_EQ(store().getInt("music_status"), 0);
}

TEST_F(SoundManagerTest, TheSoundToggleFlipsTheStoredSetting) {
  load("menu");
  M* m = manager();
  EXPECT_TRUE(m->isPlaySoundEffect()) << "absent reads as on";
  m->changeStatusSoundEffect();
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(store().getInt("sound_status", -1), 0);
  EXPECT_FALSE(m->isPlaySoundEffect());
  store().setInt("sound_status", 7);  // any value but 1 is off, and the toggle turns it on
  EXPECT_FALSE(m->isPlaySoundEffect());
  m->changeStatusSoundEffect();
  EXPECT_EQ(store().getInt("sound_status"), 1);
}

TEST_F(SoundManagerTest, SettingsAreReadOnEveryUse) {
  load("level");
  game.run(0.1);
  EXPECT_TRUE(played("PlayBOOM", &M::PlayBOOM));
  // Gives the boom time to end. PlayBOOM is dropped while its sound plays, so the last PlayBOOM of
  // this test needs a silent source to succeed.
  game.run(1.0);
  // The setting changes behind the manager's back: the very next cue obeys it.
  store().setInt("sound_status", 0);
  // The list mixes a cue that drops repeats, cues that restart and the looping lava, so the
  // different kinds are all seen to obey the setting.
  for (auto [name, call] : std::vector<std::pair<std::string, void (M::*)()>>{
           {"PlayBOOM", &M::PlayBOOM}, {"playSoundClick", &M::playSoundClick},
           {"Play_Heavy_Rock", &M::Play_Heavy_Rock}, {"PlaySoundCoin", &M::PlaySoundCoin},
           {"PlayCollectCoin", &M::PlayCollectCoin}, {"PlayLava_Background", &M::PlayLava_Background}}) {
    EXPECT_FALSE(played(name, call)) << name;
    EXPECT_EQ(reason(name), "sound_off");
  }
  // Checks the source too, so that a false "played" in the trace is matched by real silence.
  EXPECT_FALSE(manager()->heavy_rock->isPlaying());
  // With the key gone the setting reads as on again, so the boom plays.
  store().deleteKey("sound_status");
  EXPECT_TRUE(played("PlayBOOM", &M::PlayBOOM));

  // Music is read when a track is started.
  store().setInt("music_status", 0);
  // Loading the level already started this track. It is stopped first, or isPlaying() would be
  // true whatever PlayMusicGame() did.
  manager()->stopMusicGame();
  manager()->PlayMusicGame();
  EXPECT_FALSE(manager()->music_game->isPlaying());
  store().setInt("music_status", 1);
  manager()->PlayMusicGame();
  EXPECT_TRUE(manager()->music_game->isPlaying());
}

TEST_F(SoundManagerTest, ACueRepeatedWhileItSoundsIsDropped) {
  load("level");
  M* m = manager();
  // Times are taken from the clip itself, so the test does not depend on how long the sound is.
  const double boomLength = m->boom->clip()->lengthSeconds;
  EXPECT_TRUE(played("PlayBOOM", &M::PlayBOOM));
  game.run(boomLength / 2);
  EXPECT_FALSE(played("PlayBOOM", &M::PlayBOOM));
  EXPECT_EQ(reason("PlayBOOM"), "playing");
  // For a clip of 0.6 s the playhead stands near 0.3 s here, above the limit of 0.2 s; a restart
  // would have put it back to 0. The gap leaves room for rounding to whole ticks.
  EXPECT_GT(m->boom->playbackTime(), boomLength / 3) << "the sound playing was not restarted";
  // The second half plus 0.05 s carries the clock past the clip's end, even after rounding to
  // ticks.
  game.run(boomLength / 2 + 0.05);
  EXPECT_TRUE(played("PlayBOOM", &M::PlayBOOM)) << "once it has ended it plays again";

  // The restarting cues play every time, from the start.
  for (auto [name, call, source] : std::vector<std::tuple<std::string, void (M::*)(), Ref<AudioSource> M::*>>{
           {"PlaySoundCoin", &M::PlaySoundCoin, &M::sound_coin},
           {"Play_Heavy_Rock", &M::Play_Heavy_Rock, &M::heavy_rock},
           {"playSoundClick", &M::playSoundClick, &M::sound_click},
           {"PlayCollectCoin", &M::PlayCollectCoin, &M::collect_coin}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(played(name, call));
    // Moves the playhead off zero, so that the reading below 0.001 after the second call can only
    // come from a restart.
    game.run(0.02);
    EXPECT_TRUE(played(name, call));
    EXPECT_LT((m->*source)->playbackTime(), 0.001);
  }
}

TEST_F(SoundManagerTest, LavaBackgroundLoopsAndIsStoppedOnlyWithEffectsOn) {
  load("level");
  M* m = manager();
  EXPECT_TRUE(played("PlayLava_Background", &M::PlayLava_Background));
  // A sound played once would have ended after one length, so still playing after 2.5 lengths
  // proves the loop.
  game.run(m->lava_bg->clip()->lengthSeconds * 2.5);
  EXPECT_TRUE(m->lava_bg->isPlaying());
  EXPECT_FALSE(played("PlayLava_Background", &M::PlayLava_Background)) << "not restarted";

  store().setInt("sound_status", 0);
  m->stopLava_Background();
  EXPECT_TRUE(m->lava_bg->isPlaying()) << "turning effects off leaves the loop as it is";
  store().setInt("sound_status", 1);
  m->stopLava_Background();
  EXPECT_FALSE(m->lava_bg->isPlaying());
  // Stopping leaves a cue event of its own, which carries "stopped" where the play cues carry
  // "played".
  EXPECT_EQ(lastCue("stopLava_Background")["stopped"], true);
}

// Calls the pause once with each track running: in the level music_game must go on, and in the
// menu music_background must stop.
TEST_F(SoundManagerTest, PauseBackgroundMusicLeavesTheLevelTrack) {
  load("menu");
  load("level");
  game.run(0.5);
  M* m = manager();
  m->pauseBackgroundMusic();
  EXPECT_TRUE(m->music_game->isPlaying());
  load("menu");
  game.run(0.1);
  m->pauseBackgroundMusic();
  EXPECT_FALSE(m->music_background->isPlaying());
}

// One row of the cue table: the name expected in the trace, the method to call, and the source
// that must start to sound.
struct CueCase {
  const char* name;
  void (M::*call)();
  Ref<AudioSource> M::*source;
};

TEST_F(SoundManagerTest, EveryCuePlaysItsOwnSoundAndLeavesATrace) {
  const std::vector<CueCase> cues = {
      {"playSoundClick", &M::playSoundClick, &M::sound_click},
      {"playSoundOpenSword", &M::playSoundOpenSword, &M::sound_open_sword},
      {"PlayWinLevel", &M::PlayWinLevel, &M::win_level},
      {"PlayFailLevel", &M::PlayFailLevel, &M::fail_level},
      {"PlayPlayer_SMILE", &M::PlayPlayer_SMILE, &M::player_smile},
      {"PlayPlayer_Hurt", &M::PlayPlayer_Hurt, &M::player_hurt},
      {"PlayPlayer_Oh_NO", &M::PlayPlayer_Oh_NO, &M::oh_no_male},
      {"play_collect_sword", &M::play_collect_sword, &M::collect_sword},
      {"PlaySide_sWord", &M::PlaySide_sWord, &M::slide_sword},
      {"play_girl_smile", &M::play_girl_smile, &M::girl_smile},
      {"PlayGirl_Hurt", &M::PlayGirl_Hurt, &M::girl_hurt},
      {"PlayBoss_SMILE", &M::PlayBoss_SMILE, &M::boss1_smile},
      {"PlayBoss1_Die", &M::PlayBoss1_Die, &M::boss1_die},
      {"PlayGoblin_dead", &M::PlayGoblin_dead, &M::goblin_dead},
      {"Boss_Throw_Die", &M::Boss_Throw_Die, &M::boss_throw_die},
      {"SPIDER_DIE", &M::SPIDER_DIE, &M::spider_die},
      {"PlayThrowRock", &M::PlayThrowRock, &M::throw_rock},
      {"Play_Hot_lava", &M::Play_Hot_lava, &M::hot_lava},
      {"Play_Lava_To_rock", &M::Play_Lava_To_rock, &M::lava_rock},
      {"PlayLava_Background", &M::PlayLava_Background, &M::lava_bg},
      {"PlaySoundCoin", &M::PlaySoundCoin, &M::sound_coin},
      {"PlayCollectCoin", &M::PlayCollectCoin, &M::collect_coin},
      {"Play_Treasure_Fall", &M::Play_Treasure_Fall, &M::treasure_fall},
      {"Play_Heavy_Rock", &M::Play_Heavy_Rock, &M::heavy_rock},
      {"PlayBOOM", &M::PlayBOOM, &M::boom},
      {"PlayCrash_Wood", &M::PlayCrash_Wood, &M::crash_wood},
      {"PlaySWORD_HIT", &M::PlaySWORD_HIT, &M::sword_hit},
      {"TURN_ON_SWITCH", &M::TURN_ON_SWITCH, &M::turn_on_switch},
  };
  load("level");
  game.run(0.05);  // the start step made the switch and spider sources
  M* m = manager();
  std::set<std::string> clips;
  for (const CueCase& c : cues) {
    SCOPED_TRACE(c.name);
    AudioSource* source = (m->*c.source).get();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    // No tick passes between the cues, so earlier ones are still sounding. Two rows sharing a
    // source would fail here at the second, and a silent source now proves that the call below
    // started it.
    EXPECT_FALSE(source->isPlaying());
    (m->*c.call)();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(lastCue(c.name)["played"], true);
    clips.insert(source->clip()->path);
  }
  // The set drops repeated paths, so two of the 28 cues sharing a clip would leave 27 entries.
  EXPECT_EQ(clips.size(), cues.size()) << "each cue has a clip of its own";
  EXPECT_TRUE(clips.count("Sound/on_switch2") && clips.count("Sound/spider_die"));
}

TEST_F(SoundManagerTest, WithoutAManagerGetInstanceMakesASilentOne) {
  load("no_manager");
  EXPECT_FALSE(M::Instance);
  M* m = M::getInstance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject().name, "SoundManger");
  EXPECT_EQ(M::getInstance(), m) << "made once";
  // A manager made on demand has no sources assigned, so the cue is refused with a reason and does
  // not crash.
  m->PlayBOOM();
  EXPECT_EQ(lastCue("PlayBOOM")["played"], false);
  EXPECT_EQ(reason("PlayBOOM"), "no_source");
  // The music call and the lava stop must also get by without a source; the stop still leaves its
  // event, with "stopped" false.
  m->PlayMusicGame();
  m->stopLava_Background();
  game.run(0.1);
  EXPECT_EQ(lastCue("stopLava_Background")["stopped"], false);
}

TEST_F(SoundManagerTest, GetInstanceAdoptsAManagerInTheScene) {
  load("level");
  M* first = manager();
  // Only the reference is cleared. The object stays in the scene, where getInstance() has to find
  // it before it thinks of making another.
  M::Instance.reset();  // as after a fresh program whose manager is already in the scene
  EXPECT_EQ(M::getInstance(), first);
}

TEST_F(SoundManagerTest, RemovedSourcesMakeCuesSilent) {
  load("level");
  M* m = manager();
  game.engine().destroy(&m->boom->gameObject());
  // The ticks let the destruction take effect before the cue asks for its source.
  game.run(0.05);
  EXPECT_FALSE(played("PlayBOOM", &M::PlayBOOM));
  EXPECT_EQ(reason("PlayBOOM"), "no_source");
}

// Runs the real program as a separate process and reads its printed trace, so the command line is
// covered along with the sound manager.
TEST(SoundManagerRun, CuesAndMusicReachTheTraceOfAHeadlessRun) {
  ProcessResult r = runPinfall({"run", fixture("level").string(), "--seconds", "0.5", "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool musicStarted = false;
  for (const std::string& line : r.outLines()) {
    // With exceptions turned off, a line that is not JSON gives a discarded value, which is not an
    // object and is skipped.
    json e = json::parse(line, nullptr, false);
    // The last matching event decides, so a later PlayMusicGame that did not play would turn the
    // result back to false.
    if (e.is_object() && e.value("event", "") == "music" && e.value("name", "") == "PlayMusicGame")
      musicStarted = e.value("played", false);
  }
  EXPECT_TRUE(musicStarted) << r.out;
}

}  // namespace
