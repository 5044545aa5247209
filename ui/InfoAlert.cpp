/*
 * Puts two kinds of overlay on the game scene: a framed pop-up and a single fading banner. A
 * pop-up is sized and filled when created, but finds its position, touch registration and
 * countdown on entering the scene. Touch and countdown both close it by removing it from its
 * parent, so onExit is the one place that tells the delegate and unregisters. The banner is
 * tracked by a weak reference shared by its static methods, so the scene alone decides how long it
 * lives.
 */
#include "ui/InfoAlert.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/GameHooks.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace gameui {

namespace {

// Counted on both sides: it adds 50 to the content's width and 40 to its height.
constexpr CGSize kDefaultMargin{25, 20};

// Adds a new pop-up to the game scene; null when there is no scene to take it.
InfoAlert* present(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent, CGPoint position,
                   CGPoint anchorPoint, CGSize offset, int site) {
  VxNode* scene = gameHooks().gameScene();
  if (!scene) return nullptr;
  auto alert = InfoAlert::create(delegate, content, parent, position, anchorPoint, offset, 0, site);
  if (!alert || !scene->addChild(alert, InfoAlert::kZ)) return nullptr;
  // The local reference ends here and the scene keeps the pop-up alive, so the returned pointer is
  // good only while the pop-up stays in the scene.
  return alert.get();
}

// The banner shown now, if any.
platform::WeakRef<MovingAlert>& banner() {
  static platform::WeakRef<MovingAlert> shown;
  return shown;
}

}  // namespace

// ---- InfoAlert ----

InfoAlert* InfoAlert::show(InfoAlertDelegate* delegate, const Ref<VxNode>& content) {
  return present(delegate, content, nullptr, CGPoint{0, 0}, CGPoint{0, 0}, kDefaultMargin, kSiteOnScreen);
}

// Centred over the parent; the zero position and anchor are not read for this site.
InfoAlert* InfoAlert::show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent) {
  return present(delegate, content, parent, CGPoint{0, 0}, CGPoint{0, 0}, kDefaultMargin, kSiteOnParent);
}

// With anchor (0, 0) the pop-up's lower left corner lands on the point, which is in the parent's
// coordinates.
InfoAlert* InfoAlert::show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                           CGPoint position) {
  return present(delegate, content, parent, position, CGPoint{0, 0}, kDefaultMargin, kSiteAtPoint);
}

InfoAlert* InfoAlert::show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                           CGPoint position, CGPoint anchorPoint) {
  return present(delegate, content, parent, position, anchorPoint, kDefaultMargin, kSiteAtPoint);
}

InfoAlert* InfoAlert::show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                           CGPoint position, CGPoint anchorPoint, CGSize offset) {
  return present(delegate, content, parent, position, anchorPoint, offset, kSiteAtPoint);
}

Ref<InfoAlert> InfoAlert::create(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                                 CGPoint position, CGPoint anchorPoint, CGSize offset, std::int32_t countdown,
                                 int site) {
  auto alert = make<InfoAlert>();
  if (!alert->initWith(delegate, content, parent, position, anchorPoint, offset, countdown, site)) {
    return nullptr;
  }
  return alert;
}

Ref<InfoAlert> InfoAlert::create(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                                 CGPoint position, CGPoint anchorPoint, std::int32_t countdown, int site) {
  return create(delegate, content, parent, position, anchorPoint, kDefaultMargin, countdown, site);
}

bool InfoAlert::initWith(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position, CGPoint anchorPoint, CGSize offset, std::int32_t countdown,
                         int site) {
  if (!VxLayer::init()) return false;
  // Held until the pop-up leaves the scene. Only an Object can be held; any
  // other delegate could go while the pop-up still points at it.
  delegateHold_ = dynamic_cast<platform::Object*>(delegate);
  // Set only together with the hold, so a non-null delegate_ is always a held one. A null delegate
  // leaves both empty.
  delegate_ = delegateHold_ ? delegate : nullptr;
  reference_ = parent;
  sitePosition_ = position;
  siteAnchor_ = anchorPoint;
  countdown_ = countdown;
  site_ = site;

  CGSize size{2 * offset.width, 2 * offset.height};
  if (content) {
    const CGSize inner = content->contentSize();
    // Content of 100 x 60 with the default margin gives 150 x 100, or 150 x 110 with a countdown.
    size = CGSize{2 * offset.width + inner.width,
                  2 * offset.height + inner.height + (countdown != 0 ? 10.0f : 0.0f)};
    setContentSize(size);
    content->setAnchorPoint(CGPoint{0, 1});
    // Placed by its top-left corner, so the 10 extra points of a countdown fall below the content:
    // at height 110 the content's top is at 90 and its bottom at 30.
    content->setPosition(CGPoint{offset.width, size.height - offset.height});
    addChild(content);
  } else {
    setContentSize(size);
  }

  const bool pad = onPad();
  const int cap = pad ? 8 : 4;
  if (auto frame = StretchingImg::stretchingImg(kFrameImage, static_cast<int>(size.width),
                                                static_cast<int>(size.height), cap, cap)) {
    frame->setAnchorPoint(CGPoint{0, 0});
    // Behind the content, which is at the default order. The pop-up works without a frame if the
    // image cannot be made.
    addChild(frame, -1);
  }

  if (countdown != 0) {
    countdownLabel_ = VxLabelTTF::labelWithString("", "Verdana-Bold", 20);
    if (countdownLabel_) {
      countdownLabel_->setColor(_vxColor3B{238, 228, 208});
      // Anchored at its right edge, so the text grows to the left and stays inside the frame's
      // right side. The text itself is set in onEnter.
      countdownLabel_->setAnchorPoint(CGPoint{1, 0.5f});
      countdownLabel_->setPosition(pad ? CGPoint{size.width - 20, 20} : CGPoint{size.width - 10, 10});
      addChild(countdownLabel_);
    }
  }
  return true;
}

void InfoAlert::onEnter() {
  VxLayer::onEnter();
  // The flag keeps one registration per stay in the scene; onExit clears it.
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kPriority, true);
    registered_ = true;
  }
  // Pop-ups from show already have kZ. This raises one from create that was added with the default
  // order.
  if (zOrder() == 0) setZOrder(10000);

  // The delegate may drop its last other reference from inside the call.
  const Ref<platform::Object> keep = delegateHold_;
  // Told before place(), so a size changed by the delegate here counts for the position.
  if (delegate_) delegate_->onInfoAlertEnter(this);

  if (countdown_ > 0) {
    if (countdownLabel_) countdownLabel_->setString(localizedFormat("infoalert_close", {countdown_}));
    schedule(VX_SEL(InfoAlert::countDown), 1.0f);
  }
  place();
}

// Without a live reference node, the two sites that need one keep (0, 0).
void InfoAlert::place() {
  const CGSize size = contentSize();
  CGPoint point{0, 0};
  const Ref<VxNode> reference = reference_.lock();
  if (site_ == kSiteAtPoint && reference) {
    const CGPoint world = reference->convertToWorldSpace(sitePosition_);
    // The anchor is a fraction of the pop-up's size: for 150 x 100 at world point (200, 300) with
    // anchor (0.5, 1), the corner goes to (125, 200), so the pop-up hangs centred below the point.
    point = CGPoint{world.x - size.width * siteAnchor_.x, world.y - size.height * siteAnchor_.y};
  } else if (site_ == kSiteOnParent && reference) {
    const CGSize around = reference->contentSize();
    point = reference->convertToWorldSpace(
        CGPoint{around.width / 2 - size.width / 2, around.height / 2 - size.height / 2});
  } else if (site_ == kSiteOnScreen) {
    const CGSize window = VxDirector::sharedDirector()->winSize();
    point = CGPoint{window.width / 2 - size.width / 2, window.height / 2 - size.height / 2};
  }
  point = CGPoint{std::round(point.x), std::round(point.y)};
  // Beside a node near the screen's edge, the pop-up would run off the
  // screen: it moves onto it, keeping its top-left part (where its content
  // begins) on the screen when it is larger than the screen.
  const CGSize window = windowSize();
  if (window.width > 0 && window.height > 0) {
    // In a 480 x 320 window a 150 x 100 pop-up gets x up to 330 and y up to 220. The order of min
    // and max differs on purpose: at width 500 the limit is -20 and the outer max gives x 0,
    // keeping the left edge; at height 400 the outer min gives y -80, keeping the top edge at 320.
    point.x = std::max(std::min(point.x, std::floor(window.width - size.width)), 0.0f);
    point.y = std::min(std::max(point.y, 0.0f), std::floor(window.height - size.height));
  }
  setPosition(point);
}

void InfoAlert::countDown(float) {
  // A countdown of 3 shows 3, 2 and 1 for a second each and closes on the third tick.
  --countdown_;
  if (countdownLabel_) countdownLabel_->setString(localizedFormat("infoalert_close", {countdown_}));
  if (countdown_ <= 0) {
    unschedule(VX_SEL(InfoAlert::countDown));
    // May release the last reference to the pop-up, so no member is used after it.
    removeFromParentAndCleanup(true);
  }
}

bool InfoAlert::vxTouchBegan(VxTouch*, VxEvent*) {
  removeFromParentAndCleanup(true);
  return true;
}

void InfoAlert::onExit() {
  // Told once, then let go, so that nothing outlives the pop-up through it.
  const Ref<platform::Object> keep = std::move(delegateHold_);
  // Cleared before the call, so a nested exit from inside the delegate does not tell it twice; the
  // local hold keeps the delegate alive until this method ends.
  InfoAlertDelegate* delegate = std::exchange(delegate_, nullptr);
  if (delegate) delegate->onInfoAlertExit(this);
  if (registered_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
    registered_ = false;
  }
  VxLayer::onExit();
}

// ---- MovingAlert ----

void MovingAlert::showBanner() {
  if (isShowing()) return;
  VxNode* scene = gameHooks().gameScene();
  if (!scene) return;
  auto alert = makeNode<MovingAlert>();
  if (!alert || !scene->addChild(alert, kZ, kTag)) return;
  // Recorded once the scene has taken it, so a failed add leaves no banner on record.
  banner() = alert;

  const CGSize window = VxDirector::sharedDirector()->winSize();
  alert->setPosition(CGPoint{window.width / 2, window.height / 2 + (onPad() ? 180.0f : 90.0f)});
  // Starts invisible, waits 0.168 seconds and is fully opaque after 1.056 in all.
  alert->setOpacity(0);
  alert->runAction(VxSequence::actions(VxDelayTime::actionWithDuration(0.168f),
                                       VxFadeTo::actionWithDuration(0.888f, 255)));
}

void MovingAlert::removeBanner() {
  const Ref<MovingAlert> shown = banner().lock();
  // Forgotten first, so isShowing is already false while the removal runs; the local reference
  // keeps the node valid for the parent test below.
  banner().reset();
  if (!shown) return;
  if (VxNode* scene = gameHooks().gameScene()) scene->removeChildByTag(kTag, true);
  // Also when the game scene has changed since it was shown.
  if (shown->parent()) shown->removeFromParentAndCleanup(true);
}

bool MovingAlert::isShowing() {
  const Ref<MovingAlert> shown = banner().lock();
  // A banner whose scene dropped it is no longer shown.
  if (shown && !shown->parent()) banner().reset();
  return shown && shown->parent();
}

void MovingAlert::onEnter() {
  GameAlert::onEnter();
  if (getChildByTag(kSpriteTag)) return;  // entering again: built already
  auto sprite = VxSprite::spriteWithFile(kImage);
  // The text is a child of the image, so without the image there is no text either.
  if (!sprite) return;
  const bool pad = onPad();
  const CGSize size = sprite->contentSize();
  setContentSize(size);
  sprite->setPosition(CGPoint{size.width / 2, size.height / 2 - (pad ? 50.0f : 25.0f)});
  addChild(sprite, 0, kSpriteTag);
  if (auto label = VxLabelTTF::labelWithString(localizedText("moving_alert_find"), "Verdana-Bold",
                                               pad ? 30.0f : 15.0f)) {
    label->setColor(_vxColor3B{239, 192, 29});
    label->setPosition(CGPoint{size.width / 2, size.height / 2});
    if (!pad) label->setScale(0.9f);
    sprite->addChild(label, 1, kLabelTag);
  }
  // Brings the new image and text to the banner's present opacity, which may have been set before
  // they existed.
  setOpacity(opacity());
}

void MovingAlert::setOpacity(GLubyte opacity) {
  GameAlert::setOpacity(opacity);
  // The children are found by tag, so kSpriteTag and kLabelTag must match those used in onEnter.
  // Before the first entry there is no image, and just the banner's own value changes.
  auto* sprite = dynamic_cast<VxSprite*>(getChildByTag(kSpriteTag));
  if (!sprite) return;
  sprite->setOpacity(opacity);
  if (auto* label = dynamic_cast<VxSprite*>(sprite->getChildByTag(kLabelTag))) label->setOpacity(opacity);
}

}  // namespace gameui
