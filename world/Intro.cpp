#include "world/Intro.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "app/GameLoading.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxPlace.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/gameRequestFormat.h"
#include "platform/foundation/RunLoop.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/HudHooks.h"

using gameworld::askHook;
using gameworld::hudHooks;

namespace {

Ref<Intro>& introShared() {
  static Ref<Intro> intro;
  return intro;
}

// The step reached; Intro::kUnreadStep until "introstep" is read.
std::int32_t& introStepReached() {
  static std::int32_t step = Intro::kUnreadStep;
  return step;
}

// Set by runIntroTask(26): only then may step 26 be finished.
bool& introTaskStepAllowed() {
  static bool allowed = false;
  return allowed;
}

bool introWindowOpen() {
  gameui::Window* window = gameui::Window::existing();
  return window && window->isHasWindow();
}

bool introMainMenuOpen() { return askHook(hudHooks().isOpenMainMenu, false); }

// The window that holds `node`, or null.
gameui::WindowComponent* introWindowOf(VxNode* node) {
  for (VxNode* at = node; at; at = at->parent()) {
    if (auto* window = dynamic_cast<gameui::WindowComponent*>(at)) return window;
  }
  return nullptr;
}

// The touch lies on `node`'s box (its own space, edges included).
bool introTouchOn(VxNode* node, VxTouch* touch) {
  const CGPoint at = node->convertTouchToNodeSpace(touch);
  const CGSize size = node->contentSize();
  return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

// One whole number of a drop position ("600"), none for anything else.
std::optional<int> introDropNumber(std::string_view text) {
  int number = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return number;
}

}  // namespace

// ---- Class level.

Intro* Intro::share() {
  Ref<Intro>& intro = introShared();
  if (!intro) intro = node();
  return intro.get();
}

Intro* Intro::existing() { return introShared().get(); }

bool Intro::isIntroOpen() { return share()->visible(); }

void Intro::stopAll() {
  Ref<Intro> intro = std::move(introShared());
  introShared() = nullptr;
  if (!intro) return;
  intro->cancelShow();
  intro->cancelUnlock();
  intro->removeFromParentAndCleanup(true);
}

std::int32_t Intro::getCurrenStep() { return introStepReached(); }

void Intro::resetCurrenStep() {
  introStepReached() = kUnreadStep;
  introTaskStepAllowed() = false;
}

std::int32_t Intro::readCurrenStep() {
  std::int32_t& step = introStepReached();
  if (step == kUnreadStep) {
    step = std::max(1, platform::intValue(GameConfigure::shared().getPlayerCliAttr(kStepKey)));
  }
  return step;
}

std::optional<CGPoint> Intro::dropPositionFor(const platform::Value& row, std::int32_t step, bool pad,
                                              bool tallPhone) {
  if (platform::stringValue(platform::get(row, "dropPosition")).empty()) return std::nullopt;
  const std::string text = platform::stringValue(platform::get(row, pad ? "dropPosition" : "dropPositionIP"));
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::optional<int> x = introDropNumber(std::string_view(text).substr(0, colon));
  const std::optional<int> y = introDropNumber(std::string_view(text).substr(colon + 1));
  if (!x || !y) return std::nullopt;
  CGPoint drop{static_cast<float>(*x), static_cast<float>(*y)};
  if (tallPhone && (step == 6 || step == 10 || step == 19)) drop.x += kTallPhoneDropShift;
  if (!pad) drop = CGPoint{drop.x / 2, drop.y / 2};
  return drop;
}

void Intro::saveStep(std::int32_t step, bool finished) {
  GameConfigure::shared().setPlayerCliAttr(kStepKey, platform::Value(step));
  if (finished) {
    GameConnection::request("cliAttrSet", gameRequestFormat("key:introstep|value:{}", step), nullptr, {});
  }
}

// ---- Layer life.

bool Intro::init() {
  if (!VxLayer::init()) return false;
  VxNode::setVisible(false);
  return true;
}

void Intro::onEnter() {
  VxLayer::onEnter();
  if (isForce_ && !blocking_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
      touches->addTargetedDelegate(this, kTouchPriority, true);
      blocking_ = true;
    }
  }
}

void Intro::onExit() {
  Ref<Intro> self(this);
  if (introShared() == self) introShared() = nullptr;
  cancelShow();
  cancelUnlock();
  if (blocking_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
    blocking_ = false;
  }
  VxLayer::onExit();
}

void Intro::leave() {
  Ref<Intro> self(this);
  if (introShared() == self) introShared() = nullptr;
  cancelShow();
  cancelUnlock();
  removeFromParentAndCleanup(true);
}

void Intro::addToGame() {
  VxNode* game = gameui::gameHooks().gameScene();
  if (!game || parent() == game) return;
  // Moving from another parent: leaving it must not make the layer forget
  // that it is the shared one.
  Ref<Intro> self(this);
  const bool wasShared = introShared() == self;
  removeFromParentAndCleanup(false);
  if (wasShared) introShared() = self;
  game->addChild(self, std::numeric_limits<int>::max());
}

bool Intro::touchInTarget(VxTouch* touch) const {
  const CGPoint at = const_cast<Intro*>(this)->convertTouchToNodeSpace(touch);
  return at.x >= point_.x - size_.width / 2 && at.x <= point_.x + size_.width / 2 &&
         at.y >= point_.y - size_.height / 2 && at.y <= point_.y + size_.height / 2;
}

bool Intro::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // A tip that is not on screen blocks nothing: the player could not see
  // what to press.
  if (!isForce_ || !visible() || !touch) return false;
  // A function's unlock alert stands over the tip and waits for a tap: a
  // step pointed at as one function opened must not keep the player from
  // the next function's alert.
  if (gameui::gameHooks().isUnlockAlertShown()) return false;
  if (touchInTarget(touch)) return false;
  if (pointsAtNode_) {
    VxNode* target = currenTager();
    // A target that has gone can no longer be pressed.
    if (!target || !target->isRunning()) return false;
    // The window of the target keeps all its controls and its close button.
    if (gameui::WindowComponent* window = introWindowOf(target)) {
      if (introTouchOn(window, touch)) return false;
      if (VxNode* close = window->closeButton(); close && introTouchOn(close, touch)) return false;
    }
  }
  return true;
}

void Intro::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) { gameui::ShowItem::showItemAct(content_); }

// ---- Steps.

void Intro::takeRow(std::int32_t step) {
  const platform::Value row = GameDB::shared()->getIntro(step);
  dir_ = platform::intValue(platform::get(row, "dir"));
  type_ = platform::intValue(platform::get(row, "type"));
  isForce_ = platform::intValue(platform::get(row, "force")) != 0;
  isLogo_ = platform::intValue(platform::get(row, "islogo"));
  content_ = platform::stringValue(platform::get(row, "content"));
}

void Intro::runIntroTager(VxNode* node, std::int32_t step) { pointAt(node, step, nullptr); }

void Intro::runIntroDrag(VxNode* node, VxNode* dropTarget, std::int32_t step) {
  if (!node || !dropTarget) return;
  // The same step asked again points anew.
  if (step == readCurrenStep()) VxNode::setVisible(false);
  pointAt(node, step, dropTarget);
}

void Intro::pointAt(VxNode* node, std::int32_t step, VxNode* dropTarget) {
  const std::int32_t current = readCurrenStep();
  if (current < step) {
    VxNode::setVisible(false);
    clearTips();
  }
  if (visible() || step < current) return;
  clearTips();
  introStepReached() = step;
  saveStep(step, false);
  currenTager_ = node;
  pointsAtNode_ = true;
  isIntoNode_ = false;
  setPosition(CGPoint{0, 0});
  takeRow(step);
  if (VxNode* dropParent = dropTarget ? dropTarget->parent() : nullptr) {
    dropPos_ = dropParent->convertToWorldSpace(dropTarget->position());
  } else {
    dropPos_ =
        dropPositionFor(GameDB::shared()->getIntro(step), step, gameui::onPad(), gameui::onTallPhone());
  }
  addToGame();
  VxNode* tagerParent = node ? node->parent() : nullptr;
  point_ = tagerParent ? tagerParent->convertToWorldSpace(node->position()) : CGPoint{0, 0};
  anpoint_ = node ? node->anchorPoint() : CGPoint{0, 0};
  size_ = node ? node->contentSize() : CGSize{0, 0};
  VxNode::setVisible(false);
  makeTips();
}

void Intro::runIntroInTager(VxNode* node, std::int32_t step) {
  currenTager_.reset();
  const std::int32_t current = readCurrenStep();
  if (step < current) return;
  introStepReached() = step;
  saveStep(step, false);
  currenTager_ = node;
  pointsAtNode_ = true;
  takeRow(step);
  isInto_ = true;
  isIntoNode_ = true;
  VxNode::setVisible(false);
  makeTips();
}

void Intro::runIntroTagerPoint(std::int32_t step) {
  const std::int32_t current = readCurrenStep();
  if (step < current || (step == current && visible())) return;
  setPosition(CGPoint{0, 0});
  introStepReached() = step;
  saveStep(step, false);
  // The fixed point is no node: a tip of an earlier in-target step is not
  // carried over to it.
  currenTager_.reset();
  pointsAtNode_ = false;
  isIntoNode_ = false;
  takeRow(step);
  addToGame();
  size_ = kFixedSize;
  point_ = kFixedPoint;
  makeTips();
}

void Intro::runIntroTask(std::int32_t step) {
  if (step != kTaskStep) return;
  introTaskStepAllowed() = true;
  runIntroTagerPoint(kTaskStep);
}

void Intro::runIntroUnLockTask(std::int32_t unlockId) {
  if (unlockId != kUnlockId) return;
  cancelUnlock();
  platform::WeakRef<Intro> weak(this);
  unlockTimer_ = platform::RunLoop::main().scheduleTimer(kUnlockDelay, false, [weak] {
    if (Ref<Intro> intro = weak.lock()) {
      intro->unlockTimer_ = 0;
      intro->delayShowUnLockMenuBtnTip(kUnlockButton);
    }
  });
}

void Intro::delayShowUnLockMenuBtnTip(std::int32_t buttonTag) {
  if (VxSimpleButton* button =
          askHook(hudHooks().mainMenuButton, static_cast<VxSimpleButton*>(nullptr), buttonTag))
    runIntroTager(button, kUnlockStep);
}

void Intro::removeCurrenTipsAndNextStep(std::int32_t step) {
  const std::int32_t current = readCurrenStep();
  if ((step == kTaskStep && current != kTaskStep) || (step == kAfterTaskStep && current < kTaskStep)) return;
  if (step == kTaskStep) {
    if (!introTaskStepAllowed()) return;
    introStepReached() = kAfterTaskStep;
    saveStep(kAfterTaskStep, true);
    clearTips();
  } else {
    if (step < current) return;
    introStepReached() = step + 1;
    saveStep(step + 1, true);
  }
  leave();
}

void Intro::removeInCurrenTipsAndNextStep(std::int32_t step) {
  const std::int32_t current = readCurrenStep();
  if (!currenTager() || step < current) return;
  introStepReached() = step + 1;
  saveStep(step + 1, true);
  if (tips_) tips_->removeFromParentAndCleanup(true);
  tips_ = nullptr;
}

void Intro::runBackIntro() {
  const std::int32_t back = readCurrenStep() - 1;
  introStepReached() = back;
  saveStep(back, true);
  leave();
}

// ---- Showing.

void Intro::cancelShow() {
  if (showTimer_ != 0) platform::RunLoop::main().cancelTimer(showTimer_);
  showTimer_ = 0;
}

void Intro::cancelUnlock() {
  if (unlockTimer_ != 0) platform::RunLoop::main().cancelTimer(unlockTimer_);
  unlockTimer_ = 0;
}

void Intro::showCurrenTips() {
  if (visible()) return;
  cancelShow();
  const double delay = GameLoading::isShowing() ? kShowDelayWhileLoading : kShowDelay;
  platform::WeakRef<Intro> weak(this);
  showTimer_ = platform::RunLoop::main().scheduleTimer(delay, false, [weak] {
    if (Ref<Intro> intro = weak.lock()) {
      intro->showTimer_ = 0;
      intro->doShowTips();
    }
  });
}

void Intro::hideCurrenTips() {
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  VxNode::setVisible(false);
  cancelShow();
}

void Intro::doShowTips() {
  const bool show = isLogo_ ? introMainMenuOpen() || isIntoNode_ : introWindowOpen() || isIntoNode_;
  if (show) VxNode::setVisible(true);
}

void Intro::clearTips() {
  if (tips_) tips_->removeFromParentAndCleanup(true);
  tips_ = nullptr;
  finger_ = nullptr;
  fingerDrop_.reset();
  fire_ = nullptr;
  removeAllChildrenWithCleanup(true);
}

Ref<VxSprite> Intro::makeBubble() {
  // A bubble beside a control of a window keeps clear of the window's other
  // controls (its close and rule buttons, its caption): when the row's side
  // would hide one at any point of the bob, the first other side that hides
  // none and stays on the screen takes it; with none, the row's side.
  const std::vector<CGRect> others = isIntoNode_ ? std::vector<CGRect>{} : otherWindowControls();
  const std::int32_t sides[] = {dir_, kDirAbove, kDirBelow, kDirLeft, kDirRight};
  Ref<VxSprite> bubble;
  CGPoint place{0, 0};
  CGPoint first{0, 0};
  for (const std::int32_t side : sides) {
    if (side == dir_ && bubble) continue;
    CGPoint at{0, 0};
    CGPoint bob{0, 0};
    Ref<VxSprite> made = makeBubbleFacing(side, at, bob);
    if (!made) continue;
    if (!bubble) {
      bubble = made;
      place = at;
      first = bob;
    }
    if (others.empty()) break;
    if (bubbleClears(made->contentSize(), at, bob, others)) {
      bubble = made;
      place = at;
      first = bob;
      break;
    }
  }
  if (!bubble) return nullptr;
  tipsPlace_ = place;
  tipsBob_ = first;
  const CGPoint second{-first.x, -first.y};
  bubble->runAction(VxRepeatForever::actionWithAction(VxSequence::actionOne(
      VxMoveBy::actionWithDuration(kBobTime, first), VxMoveBy::actionWithDuration(kBobTime, second))));
  return bubble;
}

std::vector<CGRect> Intro::otherWindowControls() const {
  std::vector<CGRect> out;
  VxNode* target = currenTager();
  gameui::WindowComponent* window = nullptr;
  for (VxNode* n = target; n && !window; n = n->parent()) window = dynamic_cast<gameui::WindowComponent*>(n);
  if (!window) return out;
  const auto holds = [](VxNode* ancestor, VxNode* node) {
    for (VxNode* n = node; n; n = n->parent()) {
      if (n == ancestor) return true;
    }
    return false;
  };
  const auto shown = [window](VxNode* node) {
    for (VxNode* n = node; n && n != window->parent(); n = n->parent()) {
      if (!n->visible()) return false;
    }
    return true;
  };
  const auto add = [&](VxNode* node) {
    if (!node || !shown(node) || holds(node, target) || holds(target, node)) return;
    const CGSize size = node->contentSize();
    const CGPoint a = node->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
    out.push_back(CGRect{CGPoint{std::min(a.x, b.x), std::min(a.y, b.y)},
                         CGSize{std::abs(b.x - a.x), std::abs(b.y - a.y)}});
  };
  add(window->caption());
  std::vector<VxNode*> pending{window};
  while (!pending.empty()) {
    VxNode* node = pending.back();
    pending.pop_back();
    if (!node->visible()) continue;
    if (dynamic_cast<VxSimpleButton*>(node) || dynamic_cast<VxMenuItem*>(node)) {
      add(node);
      continue;
    }
    if (const VxArray* kids = node->children()) {
      for (std::uint32_t i = 0; i < kids->count(); ++i) {
        if (auto* kid = dynamic_cast<VxNode*>(kids->objectAtIndex(i))) pending.push_back(kid);
      }
    }
  }
  return out;
}

bool Intro::bubbleClears(CGSize bubble, CGPoint place, CGPoint bob, const std::vector<CGRect>& others) {
  // From its rest to the far end of its bob, in the layer's space (the
  // scene's).
  const float x0 = place.x - bubble.width / 2 + std::min(0.0f, bob.x);
  const float x1 = place.x + bubble.width / 2 + std::max(0.0f, bob.x);
  const float y0 = place.y - bubble.height / 2 + std::min(0.0f, bob.y);
  const float y1 = place.y + bubble.height / 2 + std::max(0.0f, bob.y);
  const CGSize screen = gameui::windowSize();
  if (x0 < -1 || y0 < -1 || x1 > screen.width + 1 || y1 > screen.height + 1) return false;
  for (const CGRect& r : others) {
    const float w = std::min(x1, r.origin.x + r.size.width) - std::max(x0, r.origin.x);
    const float h = std::min(y1, r.origin.y + r.size.height) - std::max(y0, r.origin.y);
    if (w > 0 && h > 0 && w * h >= kControlShareHidden * r.size.width * r.size.height) return false;
  }
  return true;
}

Ref<VxSprite> Intro::makeBubbleFacing(std::int32_t dir, CGPoint& place, CGPoint& first) {
  const bool pad = gameui::onPad();
  const char* image = dir == kDirAbove                       ? kBubbleUpImage
                      : dir == kDirBelow                     ? kBubbleDownImage
                      : dir == kDirRight || dir == kDirLeft ? kBubbleSideImage
                                                              : nullptr;
  if (!image) return nullptr;
  Ref<VxSprite> bubble = VxSprite::spriteWithFile(image);
  if (!bubble) return nullptr;
  if (dir == kDirRight) bubble->setFlipX(true);
  const float w = bubble->contentSize().width;
  const float h = bubble->contentSize().height;

  // An in-target bubble is placed in its node's own space, around the
  // node's middle; any other around the target's place on the screen.
  CGPoint at = point_;
  CGSize target = size_;
  if (isIntoNode_) {
    if (VxNode* node = currenTager()) {
      target = node->contentSize();
      at = CGPoint{target.width / 2, target.height / 2};
    }
  }
  const float X = at.x, Y = at.y, W = target.width, H = target.height;

  Ref<VxLabelTTF> text = VxLabelTTF::labelWithString(content_, kFont, kFontSize);
  const float textScale = pad ? 1.0f : kPhoneTextScale;
  if (text) {
    text->setColor(_vxColor3B{49, 18, 7});
    text->setScale(textScale);
  }
  const float textHeight = text ? text->contentSize().height * textScale : 0;
  const float step = pad ? 10 : 5;
  CGPoint textAt{w / 2, h / 2};
  place = CGPoint{X, Y};
  first = CGPoint{0, 0};
  switch (dir) {
    case kDirAbove:
      textAt = CGPoint{w / 2, h / 2 - textHeight / 2};
      place = CGPoint{X, Y - H - (pad ? 30.0f : 15.0f)};
      first = CGPoint{0, pad ? 20.0f : -10.0f};
      break;
    case kDirBelow:
      textAt = CGPoint{w / 2, h / 2 + step};
      place = CGPoint{X - (pad ? 30.0f : 15.0f), Y + H};
      first = CGPoint{0, pad ? -20.0f : -10.0f};
      break;
    case kDirRight:
      textAt = CGPoint{w / 2 + step, h / 2};
      place = pad ? CGPoint{X + W / 2 + w / 2, Y} : CGPoint{X + w / 2 + 20, Y};
      first = CGPoint{pad ? 20.0f : 10.0f, 0};
      break;
    default:  // kDirLeft
      textAt = CGPoint{w / 2 - step, h / 2};
      place = CGPoint{X - W / 2 - w / 2, Y};
      first = CGPoint{pad ? -20.0f : 10.0f, 0};
      break;
  }
  // A bubble on the screen (not inside its target) that would stick out past
  // an edge slides along it back onto the screen: its text stays whole and
  // its point still faces the target. It bobs across that axis, not along it.
  if (!isIntoNode_) {
    const CGSize screen = gameui::windowSize();
    const auto onScreen = [](float along, float half, float length) {
      return length < 2 * half ? along : std::clamp(along, half, length - half);
    };
    if (dir == kDirAbove || dir == kDirBelow) {
      place.x = onScreen(place.x, w / 2, screen.width);
    } else {
      place.y = onScreen(place.y, h / 2, screen.height);
    }
  }
  if (text) {
    text->setPosition(textAt);
    bubble->addChild(text);
  }
  bubble->setPosition(place);
  return bubble;
}

void Intro::makeTips() {
  // The tip of the step before goes, wherever its bubble was.
  if (tips_) tips_->removeFromParentAndCleanup(true);
  tips_ = nullptr;
  finger_ = nullptr;
  fingerDrop_.reset();
  if (fire_) fire_->removeFromParentAndCleanup(true);
  fire_ = nullptr;

  showCurrenTips();
  if (isLogo_) {
    if (!askHook(hudHooks().isOpenMainMenu, false) || !askHook(hudHooks().isShowUI, false)) {
      hideCurrenTips();
      return;
    }
    Ref<AnimationViewer> fire = AnimationViewer::node();
    if (fire) {
      fire->playAnimation(gameui::AnimationPlayer::loadFileByFileFullPath(kFireFolder, kFireFrameName));
      fire->setPosition(point_);
      addChild(fire);
      fire_ = fire;
    }
  }
  Ref<VxSprite> bubble = type_ == 1 ? makeBubble() : nullptr;
  if (dropPos_) {
    if (bubble) bubble->setVisible(false);
    Ref<VxSprite> finger = VxSprite::spriteWithFile(kFingerImage);
    if (finger) {
      finger->setScale(kFingerScale);
      finger->setAnchorPoint(CGPoint{0, 1});
      finger->setPosition(point_);
      finger->runAction(VxRepeatForever::actionWithAction(VxSequence::actionOne(
          VxDelayTime::actionWithDuration(kFingerWait),
          VxSequence::actionOne(VxMoveTo::actionWithDuration(kFingerMove, *dropPos_),
                                VxSequence::actionOne(VxDelayTime::actionWithDuration(kFingerWait),
                                                      VxPlace::actionWithPosition(point_))))));
      addChild(finger);
      finger_ = finger;
      fingerDrop_ = dropPos_;
    }
    dropPos_.reset();
  }
  if (!bubble) return;
  tips_ = bubble;
  VxNode* target = isIntoNode_ ? currenTager() : nullptr;
  if (target) {
    target->addChild(bubble, std::numeric_limits<int>::max());
  } else {
    addChild(bubble);
  }
}
