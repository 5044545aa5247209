/*
 * Runs the whole fade as one action sequence on a colour layer, so the scenes can be swapped while
 * the layer covers them. Initialisation fixes the colour, entry builds the layer and starts the
 * sequence, and exit removes the layer by the tag it was added with.
 */
#include "engine/transitions/VxTransitionFade.h"

#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxLayerColor.h"

bool VxTransitionFade::initWithDuration(float duration, const Ref<VxScene>& scene) {
  return initWithDuration(duration, scene, _vxColor3B{0, 0, 0});
}

bool VxTransitionFade::initWithDuration(float duration, const Ref<VxScene>& scene, const _vxColor3B& color) {
  if (!VxTransitionScene::initWithDuration(duration, scene)) return false;
  // Alpha 0 makes the layer start invisible, so the fade-in begins from the plain out-scene.
  color_ = _vxColor4B{color.r, color.g, color.b, 0};
  return true;
}

void VxTransitionFade::onEnter() {
  VxTransitionScene::onEnter();

  auto layer = VxLayerColor::layerWithColor(color_);
  // Hidden until hideOutShowIn runs halfway through, after 0.5 s of a 1 s transition.
  inScene_->setVisible(false);
  addChild(layer, 2, kVxTransitionFadeLayerTag);

  // Into the colour, swap the scenes behind it, out of the colour.
  auto fade =
      VxSequence::actions(VxFadeIn::actionWithDuration(duration_ / 2),
                          VxCallFunc::actionWithTarget(this, VX_SEL(VxTransitionScene::hideOutShowIn)),
                          VxFadeOut::actionWithDuration(duration_ / 2), finishAction());
  if (VxNode* f = getChildByTag(kVxTransitionFadeLayerTag)) {
    f->runAction(fade);
  } else {
    // No layer could be made: swap after the same time without the colour.
    runAction(fade);
  }
}

void VxTransitionFade::onExit() {
  VxTransitionScene::onExit();
  removeChildByTag(kVxTransitionFadeLayerTag, true);
}
