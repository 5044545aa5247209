/*
 * Gives figures their shared steps: play a frame list, load one in the background, fetch a missing
 * pack and stand a placeholder in meanwhile. showFigure asks the subclass for a name and then ends
 * in showFigureFolder or showNoFigure, or changes nothing after a failed download. help_ and
 * download_ are weak references to the work in progress; the showAnimationByPath calls detach
 * older loads before starting one, and onExit lets go of both.
 */
#include "world/AnimationViewer.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/support/VxFileUtils.h"
#include "ui/BaseLoaderViewerContent.h"
#include "world/AnimationHelper.h"

bool AnimationViewer::checkHasAnimation(const std::string& path) {
  const std::string key = frameName(path, 0);
  if (key.empty()) return false;
  if (VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(key)) return true;
  return VxFileUtils::sharedFileUtils()->fullPathForFilename(key).has_value();
}

void AnimationViewer::playAnimation(const Frames& frames) {
  AnimationPlayer::playAnimation(frames, kEffectDelay);
}

void AnimationViewer::playAnimation(const Frames& frames, const Ref<VxFiniteTimeAction>& call) {
  playAnimation(frames, kEffectDelay, call);
}

void AnimationViewer::playAnimation(const Frames& frames, float delay, const Ref<VxFiniteTimeAction>& call) {
  if (frames.size() != 1) {
    AnimationPlayer::playAnimation(frames, delay, call);
    return;
  }
  setDisplayFrame(frames.front());
  // Comes before runAction, or it would stop the sequence just started. Without a call the picture
  // simply stays.
  stopAllActions();
  // One frame: shown for one frame time, then the closing step.
  if (call) runAction(VxSequence::actions(VxDelayTime::actionWithDuration(delay), call));
}

void AnimationViewer::playAnimationAndClean(const Frames& frames) {
  playAnimation(frames, kCleanDelay, VxCallBlockN::actionWithBlock([](VxNode* node) {
                  if (node) node->removeFromParentAndCleanup(true);
                }));
}

void AnimationViewer::showAnimationByPath(const std::string& path) {
  checkRemoveHelp();
  auto load = AnimationHelper::loadFileByFileFullPath(path, this, VX_SEL(AnimationViewer::didLoadAnimation));
  // A load already complete has run its callback inside the call above, so keeping it would undo
  // the reset made there.
  if (!load->isComplete()) help_ = load;
}

void AnimationViewer::showAnimationByPathForever(const std::string& path) {
  checkRemoveHelp();
  auto load =
      AnimationHelper::loadFileByFileFullPath(path, this, VX_SEL(AnimationViewer::didLoadAnimationForever));
  if (!load->isComplete()) help_ = load;
}

void AnimationViewer::showAnimationByPathOne(const std::string& path) {
  checkRemoveHelp();
  auto load =
      AnimationHelper::loadFileByFileFullPath(path, this, VX_SEL(AnimationViewer::didLoadAnimationOne));
  if (!load->isComplete()) help_ = load;
}

void AnimationViewer::didLoadAnimation(const Frames& frames) {
  help_.reset();
  // Goes through the virtual overload, so a subclass such as AnimationNPC can add its own steps;
  // didLoadAnimationForever calls the player directly and skips them.
  playAnimation(frames);
}

void AnimationViewer::didLoadAnimationForever(const Frames& frames) {
  help_.reset();
  AnimationPlayer::playAnimation(frames, kEffectDelay);
}

void AnimationViewer::didLoadAnimationOne(const Frames& frames) {
  help_.reset();
  if (frames.empty()) return;
  playAnimationAndClean(frames);
}

void AnimationViewer::remove() {
  // The callback or the removal may drop the last outside reference, so one is held to the end.
  // The callback runs before the node is taken from its parent.
  Ref<AnimationViewer> self(this);
  checkRemoveHelp();
  if (auto target = target_.lock(); target && removeCall_) removeCall_(target.get(), this);
  removeFromParentAndCleanup(true);
}

void AnimationViewer::checkRemoveHelp() {
  // Detaching goes by target, so it also reaches loads help_ does not point to, such as the first
  // of the two a type 1 monster starts.
  AnimationHelper::detachTarget(this);
  help_.reset();
}

Ref<AnimationHelper> AnimationViewer::help() const { return help_.lock(); }

void AnimationViewer::setHelp(const Ref<AnimationHelper>& load) {
  if (load && load->isComplete()) {
    help_.reset();
  } else {
    help_ = load;
  }
}

bool AnimationViewer::isLoading() const { return !help_.expired() || AnimationPlayer::isLoading(); }

void AnimationViewer::onExit() {
  freeDownload();
  checkRemoveHelp();
  AnimationPlayer::onExit();
}

VxSprite* AnimationViewer::placeholder() const {
  return dynamic_cast<VxSprite*>(getChildByTag(kPlaceholderTag));
}

VxSprite* AnimationViewer::showPlaceholder() {
  VxSprite* shown = placeholder();
  if (!shown) {
    auto made = VxSprite::spriteWithFile(kPlaceholderFile);
    if (!made) return nullptr;
    made->setAnchorPoint(CGPoint{0.5f, 0});
    addChild(made, 0, kPlaceholderTag);
    shown = made.get();
  }
  // Cancels the viewer's own vertical offset: at y 12 the placeholder gets y -12. Done on every
  // call, since the viewer may have moved since the sprite was made.
  shown->setPosition(CGPoint{0, -position().y});
  return shown;
}

void AnimationViewer::removePlaceholder() {
  if (VxSprite* shown = placeholder()) shown->removeFromParentAndCleanup(true);
}

float AnimationViewer::placeholderHeight(const VxSprite* shown) {
  if (!shown) return 0;
  const float margin = gameui::BaseLoaderViewerContent::isPad() ? 10.0f : 5.0f;
  // The fraction of y is dropped: height 80 at y -12.7 gives 80 + 5 + 12 = 97, or 102 on a pad.
  return shown->contentSize().height + margin + static_cast<float>(std::abs(std::trunc(shown->position().y)));
}

bool AnimationViewer::forgetDownload() {
  Ref<gameui::ResourceRequest> pending = download_.lock();
  download_.reset();
  if (!pending) return false;
  // The outcome is read before the request is freed.
  const bool failed = pending->isError();
  pending->free();
  return failed;
}

void AnimationViewer::showFigure(bool afterDownload) {
  const std::string name = figureName();
  if (name.empty()) {
    freeDownload();
    showNoFigure();
    return;
  }
  if (isWaitingForPack() && forgetDownload()) return;  // failed: the placeholder stays
  const std::string path = resourcePath(figureType(), name);
  if (!path.empty() && VxFileUtils::hasFilePathByTarget(path)) {
    showFigureFolder(path);
    return;
  }
  // With afterDownload set, a folder that is still missing is not asked for again.
  if (!path.empty() && !afterDownload) {
    freeDownload();
    download_ = gameui::gameHooks().requestResource(path + ".qy", true, figureType(), this,
                                                    VX_SEL(AnimationViewer::packArrived));
  }
  // Reached with a request just made, and also when there is no path or nothing more to ask for.
  showNoFigure();
}

void AnimationViewer::freeDownload() {
  if (auto pending = download_.lock()) pending->free();
  download_.reset();
}

std::string AnimationViewer::resourcePath(int type, const std::string& name) {
  return gameui::gameHooks().resourcePath(type, name);
}
