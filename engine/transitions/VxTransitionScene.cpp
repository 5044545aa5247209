#include "engine/transitions/VxTransitionScene.h"

#include <cmath>

#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxCamera.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"

namespace {

void setTouchDispatch(bool dispatch) {
  VxDirector* director = VxDirector::sharedDirector();
  if (!director) return;
  if (VxTouchDispatcher* dispatcher = director->touchDispatcher()) dispatcher->setDispatchEvents(dispatch);
}

// Position (0, 0), scale 1, rotation 0, a reset camera.
void resetScene(VxScene* scene, bool visible) {
  if (!scene) return;
  scene->setVisible(visible);
  scene->setPosition(CGPoint{0, 0});
  scene->setScale(1.0f);
  scene->setRotation(0.0f);
  scene->camera()->restore();
}

}  // namespace

Ref<VxTransitionScene> VxTransitionScene::transitionWithDuration(float duration, const Ref<VxScene>& scene) {
  return transitionOfClass<VxTransitionScene>(duration, scene);
}

bool VxTransitionScene::initWithDuration(float duration, const Ref<VxScene>& scene) {
  // A transition needs a scene to hand over to, and one other than the scene
  // it takes over from: that one is exited and cleaned up at the end.
  if (!scene) return false;
  // Its actions would never end, and touches would stay off for good.
  if (!std::isfinite(duration)) return false;
  VxDirector* director = VxDirector::sharedDirector();
  VxScene* running = director ? director->runningScene() : nullptr;
  if (scene.get() == running) return false;
  if (!VxScene::init()) return false;

  duration_ = duration;
  inScene_ = scene;
  outScene_ = running;
  sceneOrder();
  return true;
}

void VxTransitionScene::sceneOrder() { inSceneOnTop_ = true; }

CGSize VxTransitionScene::winSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSizeZero;
}

Ref<VxFiniteTimeAction> VxTransitionScene::finishAction() {
  return VxCallFunc::actionWithTarget(this, VX_SEL(VxTransitionScene::finish));
}

void VxTransitionScene::runFinishingOnOutScene(const Ref<VxFiniteTimeAction>& sequence) {
  if (!sequence) return;
  if (outScene_) {
    outScene_->runAction(sequence);
  } else {
    runAction(VxSequence::actions(VxDelayTime::actionWithDuration(sequence->duration()), finishAction()));
  }
}

void VxTransitionScene::finishAfterDuration() {
  runAction(VxSequence::actions(VxDelayTime::actionWithDuration(duration_),
                                VxCallFunc::actionWithTarget(this, VX_SEL(VxTransitionScene::hideOutShowIn)),
                                finishAction()));
}

void VxTransitionScene::draw() {
  VxScene::draw();
  VxScene* back = inSceneOnTop_ ? outScene_.get() : inScene_.get();
  VxScene* front = inSceneOnTop_ ? inScene_.get() : outScene_.get();
  if (back) back->visit();
  if (front) front->visit();
}

void VxTransitionScene::onEnter() {
  VxScene::onEnter();
  // No touch reaches any handler while the scenes are being swapped.
  setTouchDispatch(false);
  if (outScene_) outScene_->onExitTransitionDidStart();
  if (inScene_) inScene_->onEnter();
}

void VxTransitionScene::onExit() {
  VxScene::onExit();
  setTouchDispatch(true);
  if (outScene_) outScene_->onExit();
  // The in-scene's entry ends here: the director sends it no onEnter of its own
  // when a transition hands over.
  if (inScene_) inScene_->onEnterTransitionDidFinish();
}

void VxTransitionScene::cleanup() {
  VxScene::cleanup();
  if (sendCleanupToScene_ && outScene_) outScene_->cleanup();
}

void VxTransitionScene::finish() {
  resetScene(inScene_.get(), true);
  resetScene(outScene_.get(), false);
  schedule(VX_SEL(VxTransitionScene::setNewScene), 0);
}

void VxTransitionScene::setNewScene(float dt) {
  (void)dt;
  unschedule(VX_SEL(VxTransitionScene::setNewScene));
  VxDirector* director = VxDirector::sharedDirector();
  if (director) {
    // Through a replace the director cleans up what it replaces, through a
    // push it does not; the out-scene is treated the same way.
    sendCleanupToScene_ = director->sendCleanupToScene();
    director->replaceScene(inScene_);
  }
  if (outScene_) outScene_->setVisible(true);
}

void VxTransitionScene::hideOutShowIn() {
  if (inScene_) inScene_->setVisible(true);
  if (outScene_) outScene_->setVisible(false);
}
