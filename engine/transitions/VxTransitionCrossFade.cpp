#include "engine/transitions/VxTransitionCrossFade.h"

#include <GLES2/gl2.h>

#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSprite.h"

namespace {

// A window-sized render texture centred in the window, holding a picture of
// `scene` (left clear without one); null when it cannot be made.
Ref<VxRenderTexture> pictureOf(VxScene* scene, const CGSize& size) {
  auto picture =
      VxRenderTexture::renderTextureWithWidth(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!picture) return nullptr;
  picture->sprite()->setAnchorPoint(CGPoint{0.5f, 0.5f});
  picture->setPosition(CGPoint{size.width / 2, size.height / 2});
  picture->setAnchorPoint(CGPoint{0.5f, 0.5f});
  picture->begin();
  if (scene) scene->visit();
  picture->end();
  return picture;
}

}  // namespace

void VxTransitionCrossFade::draw() {
  // Neither scene is visited: the pictures stand in for them.
}

void VxTransitionCrossFade::onEnter() {
  VxTransitionScene::onEnter();
  const CGSize size = winSize();

  auto layer = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0});
  auto inPicture = pictureOf(inScene_.get(), size);
  auto outPicture = pictureOf(outScene_.get(), size);
  if (!layer || !inPicture || !outPicture) {
    finishAfterDuration();
    return;
  }

  // The in-picture is added to what is under it; the out-picture is drawn
  // over it with its own opacity, which fades away.
  inPicture->sprite()->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE});
  outPicture->sprite()->setBlendFunc(_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
  layer->addChild(inPicture);
  layer->addChild(outPicture);
  inPicture->sprite()->setOpacity(255);
  outPicture->sprite()->setOpacity(255);

  outPicture->sprite()->runAction(VxSequence::actions(
      VxFadeTo::actionWithDuration(duration_, 0),
      VxCallFunc::actionWithTarget(this, VX_SEL(VxTransitionScene::hideOutShowIn)), finishAction()));
  addChild(layer, 2, kVxTransitionFadeLayerTag);
}

void VxTransitionCrossFade::onExit() {
  removeChildByTag(kVxTransitionFadeLayerTag, true);
  VxTransitionScene::onExit();
}
