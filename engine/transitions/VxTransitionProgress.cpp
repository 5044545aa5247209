/*
 * Pictures one scene on entry and animates that picture with a progress timer. onEnter fixes the
 * order: setupTransition picks the scene and percentages, the picture is taken, and
 * progressTimerNodeWithRenderTexture wraps it in a timer, which subclasses build with
 * centredTimer. The timer's action then finishes the transition, and onExit removes the node.
 */
#include "engine/transitions/VxTransitionProgress.h"

#include "engine/actions/VxProgressFromTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxProgressTimer.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSprite.h"

void VxTransitionProgress::sceneOrder() { inSceneOnTop_ = false; }

void VxTransitionProgress::setupTransition() {
  sceneToBeModified_ = outScene_.get();
  from_ = 100;
  to_ = 0;
}

Ref<VxProgressTimer> VxTransitionProgress::progressTimerNodeWithRenderTexture(VxRenderTexture* texture) {
  (void)texture;
  return nullptr;
}

Ref<VxProgressTimer> VxTransitionProgress::centredTimer(VxRenderTexture* texture, int type) {
  if (!texture) return nullptr;
  auto timer = VxProgressTimer::progressWithSprite(Ref<VxSprite>(texture->sprite()));
  if (!timer) return nullptr;
  // The render texture's picture is stored upside down.
  texture->sprite()->setFlipY(true);
  timer->setType(type);
  const CGSize size = winSize();
  timer->setPosition(CGPoint{size.width / 2, size.height / 2});
  timer->setAnchorPoint(CGPoint{0.5f, 0.5f});
  return timer;
}

void VxTransitionProgress::onEnter() {
  VxTransitionScene::onEnter();
  // Runs before the picture is taken, since it chooses the scene drawn and the percentages used
  // below.
  setupTransition();

  const CGSize size = winSize();
  auto texture =
      VxRenderTexture::renderTextureWithWidth(static_cast<int>(size.width), static_cast<int>(size.height));
  if (texture) {
    texture->sprite()->setAnchorPoint(CGPoint{0.5f, 0.5f});
    texture->setPosition(CGPoint{size.width / 2, size.height / 2});
    texture->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // The picture is taken once, now.
    texture->clear(0, 0, 0, 1);
    // Drawing between begin and end lands in the texture. The out-scene has to be pictured before
    // it is hidden below, as a hidden scene draws nothing.
    texture->begin();
    if (sceneToBeModified_) sceneToBeModified_->visit();
    texture->end();
  }

  // The live out-scene disappears under its picture.
  if (sceneToBeModified_ == outScene_.get()) hideOutShowIn();

  // A null texture is passed on too; centredTimer answers it with a null timer, which leads to the
  // plain swap.
  Ref<VxProgressTimer> node = progressTimerNodeWithRenderTexture(texture.get());
  if (!node) {
    // Nothing to show the picture with: swap the scenes after the same time.
    finishAfterDuration();
    return;
  }
  node->runAction(
      VxSequence::actions(VxProgressFromTo::actionWithDuration(duration_, from_, to_), finishAction()));
  addChild(node, 2, kVxTransitionProgressNodeTag);
}

void VxTransitionProgress::onExit() {
  removeChildByTag(kVxTransitionProgressNodeTag, true);
  VxTransitionScene::onExit();
}
