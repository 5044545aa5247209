/*
 * Plays numbered picture frames, either as a fighter's standing loop or as one-off plays and
 * short-lived effects. The standing loop is a scheduled tick stepping through frames loaded
 * beforehand, while a one-off play turns that loop off, loads its folder through a callback and
 * then runs a single action sequence. Between the request and the play, the call and end actions
 * wait in two shared members, so they are stored before the load starts. Throw-away nodes end
 * their sequence with remove, which drops those members too. Playback speed is read when an action
 * is built, so a speed change does not reach a sequence already running.
 */
#include "battle/FightAnimation.h"

#include <cstdint>
#include <vector>

#include "battle/FightPlayer.h"
#include "engine/actions/VxAnimate.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "engine/nodes/VxSprite.h"
#include "ui/BaseLoaderViewerContent.h"
#include "world/AnimationHelper.h"

namespace {

bool fightAnimationOnPad() { return gameui::BaseLoaderViewerContent::isPad(); }

Ref<VxFiniteTimeAction> fightAnimationFrames(const gameui::AnimationPlayer::Frames& frames, std::size_t from,
                                             std::size_t to, float delay) {
  // The range is half-open: from is included and to is not, so neighbouring parts can share a
  // boundary without repeating a frame. The caller keeps both within the list.
  VxAnimation::SpriteFrameList part(frames.begin() + static_cast<std::ptrdiff_t>(from),
                                    frames.begin() + static_cast<std::ptrdiff_t>(to));
  return VxAnimate::actionWithAnimation(VxAnimation::animationWithSpriteFrames(part, delay), false);
}

}  // namespace

float FightAnimation::frameTime() { return FightPlayer::checkTime(kFrameTime); }

std::string FightAnimation::figureFolder(const std::string& name, int dir, const std::string& kind) {
  return std::string(kFigureRoot) + name + "/" + std::to_string(dir) + "/" + kind + "/";
}

// For example, -35 becomes ".35", 35 becomes "/35" and 0 becomes "/0", so zero is written like a
// gain.
std::string FightAnimation::cutText(std::int32_t value) {
  // The magnitude in 64 bits: the lowest 32-bit value has no positive twin.
  const std::int64_t v = value;
  return v < 0 ? "." + std::to_string(-v) : "/" + std::to_string(v);
}

// A phone number is 24 points scaled by 0.75, which makes 18.
float FightAnimation::numberHeight(bool pad) { return pad ? 49.0f : 24.0f * kPhoneNumberScale; }

// On a phone a picture 40 points high reaches 40 + 25 = 65 points. The picture is loaded only to
// be measured.
float FightAnimation::tipHeight(const std::string& image, bool pad) {
  float height = 0;
  if (Ref<VxSprite> tip = VxSprite::spriteWithFile(image)) height = tip->contentSize().height;
  return height + (pad ? kTipRisePad : kTipRisePhone);
}

// Suit 2 of a figure "a" facing direction 1 is looked for under
// images/fight/ani/a_2/1/battle-stand/. The current direction counts, so setDir has to come first.
bool FightAnimation::chkeckHasAnimation(const std::string& name, int suit) const {
  if (suit < 1) return false;
  return checkHasAnimation(figureFolder(name + "_" + std::to_string(suit), dir_, kStand) + "%d.png");
}

// ---- Standing loop

void FightAnimation::showAnimationStandByName(const std::string& name) {
  isShowStand_ = true;
  // The name is not compared with the one loaded before. To show another figure's frames, call
  // unshowAnimationStand first. The flag is set even when the folder proves empty, so an empty
  // folder is not read again at each return to standing.
  if (standLoaded_) return;
  standLoaded_ = true;
  standFrames_ = loadFileByFileFullPath(figureFolder(name, dir_, kStand), "%d.png");
  if (!standFrames_.empty()) setDisplayFrame(standFrames_.front());
}

void FightAnimation::unshowAnimationStand() {
  isShowStand_ = false;
  standFrames_.clear();
  standLoaded_ = false;
  standFrameIndex_ = 0;
}

void FightAnimation::updateStand(float) {
  if (!isShowStand_ || standFrames_.empty()) return;
  // onExit empties the frames but keeps the index, so a shorter folder loaded afterwards could
  // leave the index past its end.
  if (standFrameIndex_ < 0 || static_cast<std::size_t>(standFrameIndex_) >= standFrames_.size()) {
    standFrameIndex_ = 0;
  }
  setDisplayFrame(standFrames_[static_cast<std::size_t>(standFrameIndex_)]);
  ++standFrameIndex_;
  if (static_cast<std::size_t>(standFrameIndex_) >= standFrames_.size()) standFrameIndex_ = 0;
}

void FightAnimation::updateSpeed() {
  if (!isShowStand_) return;
  // The interval is fixed when the tick is scheduled, so the old tick is taken off and a new one
  // set up at the present speed.
  unschedule(VX_SEL(FightAnimation::updateStand));
  schedule(VX_SEL(FightAnimation::updateStand), frameTime());
}

// ---- One-off animations

void FightAnimation::addCall(const Ref<VxFiniteTimeAction>& call, const Ref<VxFiniteTimeAction>& end) {
  if (call) targetCall_ = call;
  if (end) targetEnd_ = end;
}

void FightAnimation::showOnce(const std::string& name, const char* kind, const Ref<VxFiniteTimeAction>& call,
                              const Ref<VxFiniteTimeAction>& end) {
  // With the flag off, updateStand stops changing the picture, and the last standing frame stays
  // up while the folder loads.
  isShowStand_ = false;
  addCall(call, end);
  loadOnce(figureFolder(name, dir_, kind) + "%d.png");
}

void FightAnimation::showAnimationFightByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                                              const Ref<VxFiniteTimeAction>& end) {
  showOnce(name, kAttack, call, end);
}

void FightAnimation::showAnimationSkillByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                                              const Ref<VxFiniteTimeAction>& end) {
  // A figure without skill frames in this direction plays its attack folder instead, so the hit
  // and end actions still come with a visible movement.
  const bool ex = checkHasAnimation(figureFolder(name, dir_, kSkill) + "%d.png");
  showOnce(name, ex ? kSkill : kAttack, call, end);
}

void FightAnimation::showAnimationBokByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                                            const Ref<VxFiniteTimeAction>& end) {
  showOnce(name, kBlock, call, end);
}

void FightAnimation::showAnimationHurtByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                                             const Ref<VxFiniteTimeAction>& end) {
  showOnce(name, kHurt, call, end);
}

void FightAnimation::loadOnce(const std::string& path) {
  checkRemoveHelp();
  auto load = AnimationHelper::loadFileByFileFullPath(path, this, VX_SEL(FightAnimation::didLoadOnce));
  setHelp(load);
}

void FightAnimation::didLoadOnce(const Frames& frames) {
  setHelp(nullptr);
  playAnimation(frames);
}

void FightAnimation::playAnimation(const Frames& frames) {
  // The stored pair serves this play only.
  Ref<VxFiniteTimeAction> call = std::move(targetCall_);
  Ref<VxFiniteTimeAction> end = std::move(targetEnd_);
  // Cleared explicitly, so that a later play without actions of its own cannot run this pair a
  // second time.
  targetCall_ = nullptr;
  targetEnd_ = nullptr;

  std::vector<Ref<VxFiniteTimeAction>> steps;
  const float delay = frameTime();
  if (frames.size() >= 2) {
    // With 5 frames, half is 2: frames 0 and 1 play, then the call runs, then frames 2 to 4. With
    // 2 frames, one plays on each side of the call.
    const std::size_t half = frames.size() / 2;
    steps.push_back(fightAnimationFrames(frames, 0, half, delay));
    if (call) steps.push_back(call);
    steps.push_back(fightAnimationFrames(frames, half, frames.size(), delay));
  } else {
    if (!frames.empty()) setDisplayFrame(frames.front());
    steps.push_back(VxDelayTime::actionWithDuration(FightPlayer::checkTime(kEmptyPause)));
    if (call) steps.push_back(call);
  }
  if (end) steps.push_back(end);
  // A play still running is cut off here, and whatever was left of it, its end action included,
  // does not run.
  stopAllActions();
  runAction(VxSequence::actionWithArray(steps));
}

// ---- Throw-away effects

void FightAnimation::showEffect(const std::string& format) { showEffect(format, nullptr); }

void FightAnimation::showEffect(const std::string& format, const Ref<VxFiniteTimeAction>& call) {
  // The end slot is taken by remove, so a caller can only add an action at the middle of the
  // effect.
  addCall(call, VxCallFunc::actionWithTarget(this, VX_SEL(FightAnimation::remove)));
  loadOnce(format);
}

void FightAnimation::showEffectForever(const std::string& format) { showAnimationByPathForever(format); }

void FightAnimation::showActionEffect(const std::string& image) { showActionEffect(image, nullptr); }

void FightAnimation::showActionEffect(const std::string& image, const Ref<VxFiniteTimeAction>& end) {
  const float rise = FightPlayer::checkTime(0.2f);
  const float stay = FightPlayer::checkTime(0.3f);
  // A missing picture costs only the sight of it: the node still rises, runs the end action and
  // removes itself after the same time.
  if (auto tip = VxSprite::spriteWithFile(image)) {
    tip->setAnchorPoint(CGPoint{0.5f, 0});
    addChild(tip);
    // The tip waits out the rise and then fades while the node stands still, so both sequences
    // finish together, after 0.5 s at factor 1.
    tip->runAction(
        VxSequence::actions(VxDelayTime::actionWithDuration(rise), VxFadeTo::actionWithDuration(stay, 0)));
  }
  std::vector<Ref<VxFiniteTimeAction>> steps;
  steps.push_back(
      VxMoveBy::actionWithDuration(rise, CGPoint{0, fightAnimationOnPad() ? kTipRisePad : kTipRisePhone}));
  steps.push_back(VxDelayTime::actionWithDuration(stay));
  // The end runs before the node leaves, so that leaving cannot cut it off.
  if (end) steps.push_back(end);
  steps.push_back(VxCallFunc::actionWithTarget(this, VX_SEL(FightAnimation::remove)));
  runAction(VxSequence::actionWithArray(steps));
}

void FightAnimation::showCut(std::int32_t value, float delay) {
  const bool pad = fightAnimationOnPad();
  // Zero takes the healing atlas, in step with the "/" that cutText puts in front of it.
  const std::string file = value < 0 ? kNumberCut : kNumberAdd;
  auto label = VxLabelAtlas::labelWithString(cutText(value), file, pad ? 32 : 16, pad ? 49 : 24, '.');
  if (label) {
    label->setAnchorPoint(CGPoint{0.5f, 0});
    label->setVisible(false);
    if (!pad) label->setScale(kPhoneNumberScale);
    addChild(label, 0, kNumberTag);
  }
  // Hidden and at scale 0, the number stays unseen through the delay. doShowCut undoes both.
  setScale(0);
  if (delay > 0) {
    scheduleOnce(VX_SEL(FightAnimation::doShowCut), delay);
  } else {
    doShowCut();
  }
}

void FightAnimation::doShowCut(float) {
  const float grow = FightPlayer::checkTime(0.2f);
  const float stay = FightPlayer::checkTime(0.3f);
  if (auto* label = dynamic_cast<VxLabelAtlas*>(getChildByTag(kNumberTag))) {
    label->setVisible(true);
    label->runAction(
        VxSequence::actions(VxDelayTime::actionWithDuration(grow), VxFadeTo::actionWithDuration(stay, 0)));
  }
  runAction(VxSequence::actions(VxScaleTo::actionWithDuration(grow, 1), VxDelayTime::actionWithDuration(stay),
                                VxCallFunc::actionWithTarget(this, VX_SEL(FightAnimation::remove))));
}

// ---- Life cycle

void FightAnimation::remove() {
  // Leaving the parent may release the last other reference, so this one keeps the object alive
  // until the function returns.
  Ref<FightAnimation> self(this);
  targetCall_ = nullptr;
  targetEnd_ = nullptr;
  AnimationViewer::remove();
}

void FightAnimation::onEnter() {
  AnimationViewer::onEnter();
  // The tick runs for effects as well, and updateStand returns at once unless the standing loop is
  // on and has frames.
  schedule(VX_SEL(FightAnimation::updateStand), frameTime());
}

void FightAnimation::onExit() {
  targetCall_ = nullptr;
  targetEnd_ = nullptr;
  stopAllActions();
  standFrames_.clear();
  // Lets the next showAnimationStandByName load the frames again, since they were just released.
  standLoaded_ = false;
  unschedule(VX_SEL(FightAnimation::updateStand));
  AnimationViewer::onExit();
}
