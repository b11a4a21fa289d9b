#include "core/Triger_Win_Fail.h"

#include <string>

#include "audio/SoundManagerTarvexGame.h"
#include "core/GameManagerTarvex.h"
#include "core/hud.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace {

/// Seconds between taking a flag and showing its panel.
constexpr float kPanelDelay = 1.0f;
/// The zoom shrinks the camera by this much per frame (not per second) ...
constexpr float kZoomStepPerFrame = 0.055f;
/// ... while its size is at least this.
constexpr float kZoomSmallestSize = 3.0f;

void hide(SceneObject* object) {
  if (object) object->setActive(false);
}
void hideNamed(const char* name) { hide(Engine::current().find(name)); }
void hideTagged(const char* tag) { hide(Engine::current().findWithTag(tag)); }

}  // namespace

OutcomeFlag& OutcomeFlag::operator=(bool raised) {
  m_raised = raised;
  if (raised && Engine::hasCurrent()) Engine::current().trace().emit("flag", {{"flag", m_name}});
  return *this;
}

OutcomeFlag Triger_Win_Fail::WIN_FLAG{"WIN_FLAG"};
OutcomeFlag Triger_Win_Fail::FAIL_FLAG{"FAIL_FLAG"};
OutcomeFlag Triger_Win_Fail::FAIL_OH_NO{"FAIL_OH_NO"};
bool Triger_Win_Fail::isShow = false;

REGISTER_TYPE(Triger_Win_Fail, t) {
  t.field(FIELD(winCanvas));
  t.field(FIELD(failCanvas));
  t.field(FIELD(speed));
  t.method(METHOD(setWinLevel));
  t.method(METHOD(setFailLevel));
  t.method(METHOD(setFail_OH_NO_Level));
}
REGISTER_STATIC_RESET(&Triger_Win_Fail::resetStatics);

void Triger_Win_Fail::resetStatics() {
  // Plain resets: a fresh program has raised nothing, so nothing goes to the trace.
  WIN_FLAG = OutcomeFlag{"WIN_FLAG"};
  FAIL_FLAG = OutcomeFlag{"FAIL_FLAG"};
  FAIL_OH_NO = OutcomeFlag{"FAIL_OH_NO"};
  isShow = false;
}

void Triger_Win_Fail::showWin() { WIN_FLAG = true; }
void Triger_Win_Fail::showFail() { FAIL_FLAG = true; }
void Triger_Win_Fail::showFail_NO_OH() { FAIL_OH_NO = true; }

void Triger_Win_Fail::start() {
  player = engine().findWithTag(names::kPlayerTag);
  WIN_FLAG = false;
  FAIL_FLAG = false;
  // A second-kind fail left raised by the previous level would otherwise fail this one on its
  // first frame; it is cleared with the other two.
  FAIL_OH_NO = false;
  isShow = false;
  if (Camera* camera = Camera::main()) zoomSize_camera = camera->orthographicSize;
}

void Triger_Win_Fail::update() {
  zoomStep();
  if (isShow) return;
  if (FAIL_FLAG) {
    FAIL_FLAG = false;
    emitOutcome("fail", "FAIL_FLAG");
    startSequence(waitToFailShow());
    isShow = true;
  } else if (WIN_FLAG) {
    WIN_FLAG = false;
    isShow = true;
    emitOutcome("win", "WIN_FLAG");
    startSequence(waitToWinShow());
  } else if (FAIL_OH_NO) {
    FAIL_OH_NO = false;
    emitOutcome("fail", "FAIL_OH_NO");
    startSequence(waitToFail_OH_NO_Show());
    isShow = true;
  }
}

void Triger_Win_Fail::zoomStep() {
  if (!IS_ZOOM_CAMERA) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  if (zoomSize_camera >= kZoomSmallestSize) zoomSize_camera -= kZoomStepPerFrame;
  camera->orthographicSize = zoomSize_camera;
  SceneObject* content = player ? player->findChild(names::kPlayerContent) : nullptr;
  if (!content) return;
  SceneObject& cameraObject = camera->gameObject();
  Vec3 from = cameraObject.position();
  Vec3 onto{content->position().x, content->position().y, from.z};
  cameraObject.setPosition(moveTowards(from, onto, engine().deltaTime() * speed));
}

void Triger_Win_Fail::setWinLevel() { startSequence(waitToWinShow()); }
void Triger_Win_Fail::setFailLevel() { startSequence(waitToFailShow()); }
void Triger_Win_Fail::setFail_OH_NO_Level() { startSequence(waitToFail_OH_NO_Show()); }

void Triger_Win_Fail::emitOutcome(const std::string& result, const std::string& kind) {
  Engine::current().trace().emit("outcome", {{"result", result}, {"flag", kind}});
}

void Triger_Win_Fail::initScore() { hud::writeCoins(); }

Sequence Triger_Win_Fail::waitToWinShow() {
  co_await wait(kPanelDelay);
  hideNamed("skip_button");
  hideTagged("contain_title_infor");
  hideNamed("containHeart");
  if (SoundManagerTarvexGame::Instance) SoundManagerTarvexGame::getInstance()->PlayWinLevel();
  SoundManagerTarvexGame::getInstance()->pauseBackgroundMusic();
  IS_ZOOM_CAMERA = true;
  if (winCanvas) winCanvas->setActive(true);
  // The unlock is written first so that the coins' save carries it to the disk with them: a game
  // killed right after a win keeps the next level open and does not pay the same win twice.
  GameManagerTarvex::setUnclockLevel(GameManagerTarvex::getCurrentLevel() + 1);
  GameManagerTarvex::saveNumberScore(GameManagerTarvex::getNumberScore() +
                                     GameManagerTarvex::NUM_SCORE_EARN_LEVEL);
  initScore();
}

Sequence Triger_Win_Fail::waitToFailShow() { return failSequence(); }
Sequence Triger_Win_Fail::waitToFail_OH_NO_Show() { return failSequence(); }

Sequence Triger_Win_Fail::failSequence() {
  co_await wait(kPanelDelay);
  if (SoundManagerTarvexGame::Instance) SoundManagerTarvexGame::getInstance()->PlayFailLevel();
  SoundManagerTarvexGame::getInstance()->pauseBackgroundMusic();
  IS_ZOOM_CAMERA = true;
  if (failCanvas) failCanvas->setActive(true);
  hideNamed("skip_button");
  hideNamed("reload");
  hideTagged("name_level_top");
  hideNamed("containHeart");
  hideTagged("contain_title_infor");
  int hearts = GameManagerTarvex::getNumberLife() - 1;
  if (hearts >= 0) GameManagerTarvex::saveNumberLIFE(hearts);
}
