/*
 * Shows up to three child looks and turns a touch released inside the node into a run of its block
 * and then its target's call. The factories build on node() and set the content size before the
 * looks, because a look is centred in the size the button has at that moment. Between onEnter and
 * onExit the touch dispatcher drives the touch methods; accepts() decides whether the finger
 * counts, and showPressed and showReleased switch the look. touchDelay_ blocks further clicks
 * until the scheduled delayElapsed clears it.
 */
#include "ui/VxSimpleButton.h"

#include <fmt/format.h>

#include <utility>

#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelFX.h"
#include "ui/uiDevice.h"

namespace {

}  // namespace

Ref<VxSimpleButton> VxSimpleButton::node() {
  auto button = make<VxSimpleButton>();
  return button->init() ? button : nullptr;
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithSize(CGSize size, Block block) {
  auto button = node();
  if (!button) return nullptr;
  button->setContentSize(size);
  // The empty look takes the pressed scale in showPressed, so the button itself and its other
  // children do not grow.
  button->setNormalSprite(VxSprite::node());
  button->setBlock(std::move(block));
  return button;
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithNode(const Ref<VxNode>& look) {
  if (!look) return nullptr;
  auto button = node();
  if (!button) return nullptr;
  button->setContentSize(look->contentSize());
  button->setNormalSprite(look);
  return button;
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithFile(const std::string& file) {
  return spriteWithNode(VxSprite::spriteWithFile(file));
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithSpriteFrameName(const std::string& frameName) {
  return spriteWithNode(VxSprite::spriteWithSpriteFrameName(frameName));
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithFile(const std::string& file, const std::string& select) {
  auto button = spriteWithFile(file);
  if (button && !select.empty()) {
    if (auto look = VxSprite::spriteWithFile(select)) button->setSelectSprite(look);
  }
  return button;
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithFile(const std::string& file, const std::string& select,
                                                   platform::Object* target, const Call& call) {
  auto button = spriteWithFile(file, select);
  if (!button) return nullptr;
  button->setTarget(target);
  button->setCall(call);
  return button;
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithFile(const std::string& file, const std::string& select,
                                                   const std::string& invalid, platform::Object* target,
                                                   const Call& call) {
  auto button = spriteWithFile(file, select, target, call);
  if (button && !invalid.empty()) {
    if (auto look = VxSprite::spriteWithFile(invalid)) button->setInvalidSprite(look);
  }
  return button;
}

Ref<VxSimpleButton> VxSimpleButton::spriteWithFile(const std::string& file, const std::string& select,
                                                   platform::Object* target, const Call& call,
                                                   std::int32_t priority) {
  auto button = spriteWithFile(file, select, target, call);
  if (button) button->setPriority(priority);
  return button;
}

bool VxSimpleButton::init() {
  if (!VxSprite::init()) return false;
  touchScale_ = 1.2f;
  priority_ = -2;
  delayTime_ = 0.5f;
  swallows_ = true;
  enabled_ = false;
  return true;
}

platform::Object* VxSimpleButton::target() const {
  auto held = target_.lock();
  return held.get();
}

void VxSimpleButton::placeLook(const Ref<VxNode>& look) {
  if (!look) return;
  addChild(look);
  const CGSize size = contentSize();
  look->setPosition(CGPoint{size.width / 2, size.height / 2});
}

void VxSimpleButton::setNormalSprite(const Ref<VxNode>& look) {
  if (normal_) removeChild(normal_, true);
  normal_ = look;
  placeLook(look);
  // The normal look comes up even when selected_ is true; the kept choice shows again when the
  // next touch ends.
  if (select_) select_->setVisible(false);
  if (invalid_) invalid_->setVisible(false);
}

void VxSimpleButton::setSelectSprite(const Ref<VxNode>& look) {
  if (select_) removeChild(select_, true);
  select_ = look;
  placeLook(look);
  if (select_) select_->setVisible(false);
  if (invalid_) invalid_->setVisible(false);
}

void VxSimpleButton::setInvalidSprite(const Ref<VxNode>& look) {
  if (invalid_) removeChild(invalid_, true);
  invalid_ = look;
  placeLook(look);
  if (select_) select_->setVisible(false);
  if (invalid_) invalid_->setVisible(false);
}

void VxSimpleButton::setInvalid(bool invalid) {
  if (invalid) {
    // Without a disabled look the call changes nothing, enabled_ included; setIsEnabled is the way
    // to disable such a button.
    if (!invalid_) return;
    invalid_->setVisible(true);
    if (normal_) normal_->setVisible(false);
    enabled_ = false;
  } else {
    if (invalid_) invalid_->setVisible(false);
    if (normal_) normal_->setVisible(true);
    enabled_ = true;
  }
}

void VxSimpleButton::setSelected(bool selected) {
  // With a look missing the choice is not stored either, so both looks have to be set first.
  if (!normal_ || !select_) return;
  normal_->setVisible(!selected);
  select_->setVisible(selected);
  selected_ = selected;
}

bool VxSimpleButton::isTouchInSite(const VxTouch* touch) {
  // p is measured from the anchor point: a 100 x 40 button anchored at its middle takes x from -50
  // to 50 and y from -20 to 20.
  const CGPoint p = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  return -size.width * anchor.x <= p.x && p.x <= size.width * (1 - anchor.x) &&
         -size.height * anchor.y <= p.y && p.y <= size.height * (1 - anchor.y);
}

void VxSimpleButton::showSuggest() {
  removeSuggest();
  auto arrow = VxSprite::spriteWithFile(kSuggestImage);
  if (!arrow) return;
  addChild(arrow, kSuggestZ, kSuggestTag);
  const CGSize size = contentSize();
  const float inset = gameui::onPad() ? 20 : 10;
  arrow->setPosition(CGPoint{size.width - inset, size.height - inset});
  auto bob = VxMoveBy::actionWithDuration(0.5f, CGPoint{0, 10});
  // Up 10 points and back leaves no net shift, so the endless repeat does not drift.
  arrow->runAction(VxRepeatForever::actionWithAction(VxSequence::actionOne(bob, bob->reverse())));
}

void VxSimpleButton::removeSuggest() {
  VxNode* arrow = getChildByTag(kSuggestTag);
  if (!arrow) return;
  arrow->stopAllActions();
  removeChild(Ref<VxNode>(arrow), true);
}

void VxSimpleButton::showCount(std::int32_t n) {
  hideCount();
  if (n < 1) return;
  auto badge = VxSprite::spriteWithFile(kCountImage);
  if (!badge) return;
  const CGSize badgeSize = badge->contentSize();
  const CGSize size = contentSize();
  badge->setAnchorPoint(CGPoint{0, 0});
  // The badge's top right corner meets the button's: 100 x 40 with a 30 x 30 badge gives (70, 10).
  badge->setPosition(CGPoint{size.width - badgeSize.width, size.height - badgeSize.height});
  addChild(badge, kCountZ, kCountTag);
  // Bold white digits on a crisp dark shadow: thin strokes and a soft shadow
  // fade into the badge's red, most of all at one pixel a point.
  auto label =
      VxLabelFX::labelWithString(fmt::format("{}", n), CGSizeZero, 1, "Verdana-Bold", 18, CGSize{-1, -1}, 0);
  if (!label) return;
  label->setAnchorPoint(CGPoint{0.5f, 0.5f});
  label->setPosition(CGPoint{badgeSize.width / 2, badgeSize.height / 2});
  badge->addChild(label);
}

void VxSimpleButton::hideCount() { removeChildByTag(kCountTag, true); }

void VxSimpleButton::onEnter() {
  VxSprite::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, priority_, swallows_);
  // Each entry enables the button again, so a setIsEnabled(false) made before it does not last.
  enabled_ = true;
}

void VxSimpleButton::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxSprite::onExit();
}

void VxSimpleButton::showPressed() {
  if (normal_ && select_) {
    normal_->setVisible(false);
    select_->setVisible(true);
  } else if (normal_) {
    // Set, not multiplied: a look with a scale of its own loses it, and rests at 1 after
    // showReleased.
    normal_->setScale(touchScale_);
  } else {
    // Grown from the scale it was placed at, not from 1: a button its parent
    // scaled (a phone's larger button) keeps that scale through a press.
    if (!restingScale_) restingScale_ = CGPoint{scaleX(), scaleY()};
    // Worked out from the resting scale because every move inside comes here again: 1.5 goes to
    // 1.8 and stays there, where scaling the current value would reach 2.16 on the second call.
    setScaleX(restingScale_->x * touchScale_);
    setScaleY(restingScale_->y * touchScale_);
  }
}

void VxSimpleButton::showReleased() {
  if (normal_ && select_) {
    normal_->setVisible(true);
    select_->setVisible(false);
  } else if (normal_) {
    normal_->setScale(1.0f);
  } else if (restingScale_) {
    setScaleX(restingScale_->x);
    setScaleY(restingScale_->y);
    // Forgotten after the release so that the next press takes up a scale the parent set in
    // between.
    restingScale_.reset();
  }
}

bool VxSimpleButton::accepts(const VxTouch* touch) { return visible() && enabled_ && isTouchInSite(touch); }

bool VxSimpleButton::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // accepts() looks at the button's own visibility only, and a button under a hidden parent can
  // still be registered, so the parents are checked here.
  for (VxNode* up = parent(); up; up = up->parent()) {
    if (!up->visible()) return false;
  }
  // touchDelay_ is not asked: during the wait a press is still claimed and shown, and only the
  // click is dropped in vxTouchEnded.
  if (!touch || !accepts(touch)) return false;
  showPressed();
  return true;
}

void VxSimpleButton::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (touch && accepts(touch)) {
    showPressed();
  } else {
    showReleased();
  }
}

void VxSimpleButton::delayElapsed(float /*dt*/) { updateDelay(); }

void VxSimpleButton::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  // The block or the target may let go of the button.
  Ref<VxSimpleButton> self(this);
  if (touch && accepts(touch)) {
    if (!touchDelay_) {
      // Set before the block and the call run, so updateDelay called from either of them ends the
      // wait early.
      touchDelay_ = true;
      const auto wait = VX_SEL(VxSimpleButton::delayElapsed);
      unschedule(wait);
      scheduleOnce(wait, delayTime_);
      if (block_) {
        Block block = block_;  // the block may replace itself
        block();
      }
      if (call_) {
        // Locked after the block has run: a target that went away during the block is skipped, and
        // one found is kept alive through the call.
        if (auto receiver = target_.lock()) call_(receiver.get(), this);
      }
    }
    // Outside the wait check, so a release inside takes the hint away even when the click is
    // dropped.
    removeSuggest();
  }
  showReleased();
  // showReleased puts up the normal look whatever selected_ says, so the kept choice is applied
  // after it.
  if (normal_ && select_) {
    normal_->setVisible(!selected_);
    select_->setVisible(selected_);
  }
}

void VxSimpleButton::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) { showReleased(); }
