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
#include "engine/input/vxDrawnBox.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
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
  if (!show) return;
  // The controls around the target may still have been sliding into place
  // when the tip was made (the function bar fanning out): the bubble takes
  // its place anew as it shows.
  if (tips_ && !isIntoNode_ && tips_->parent() == this) {
    const bool shown = tips_->visible();
    tips_->removeFromParentAndCleanup(true);
    tips_ = makeBubble();
    if (tips_) {
      tips_->setVisible(shown);
      addChild(tips_);
    }
  }
  VxNode::setVisible(true);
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
  // A bubble beside a control of a window or of the HUD keeps clear of the
  // other controls there (a window's close and rule buttons and caption, the
  // function bar's neighbouring buttons): when the row's side would hide one
  // at any point of the bob, the bubble slides along that side, the least it
  // can, with its pointer kept on the target; when no slide clears them, the
  // first other side that does, slid the same way; with none, the row's side
  // where the rules put it.
  const std::vector<CGRect> others = isIntoNode_ ? std::vector<CGRect>{} : otherControls();
  const std::int32_t sides[] = {dir_, kDirAbove, kDirBelow, kDirLeft, kDirRight};
  Ref<VxSprite> bubble;
  std::int32_t side = 0;
  CGPoint place{0, 0};
  CGPoint first{0, 0};
  for (const std::int32_t candidate : sides) {
    if (candidate == dir_ && bubble) continue;
    CGPoint at{0, 0};
    CGPoint bob{0, 0};
    Ref<VxSprite> made = makeBubbleFacing(candidate, at, bob);
    if (!made) continue;
    if (!bubble) {
      bubble = made;
      side = candidate;
      place = at;
      first = bob;
    }
    if (others.empty()) break;
    if (const std::optional<CGPoint> slid = clearPlace(made->contentSize(), candidate, at, bob, others)) {
      bubble = made;
      side = candidate;
      place = *slid;
      first = bob;
      break;
    }
  }
  if (!bubble) return nullptr;
  bubble->setPosition(place);
  tipsPlace_ = place;
  tipsBob_ = first;
  tipsPointer_ = pointTailAtTarget(bubble.get(), side, place);
  const CGPoint second{-first.x, -first.y};
  bubble->runAction(VxRepeatForever::actionWithAction(VxSequence::actionOne(
      VxMoveBy::actionWithDuration(kBobTime, first), VxMoveBy::actionWithDuration(kBobTime, second))));
  return bubble;
}

namespace {

// The pointer of the up and down pictures, in units of a 110th of the
// picture's width (a point on the phone, two on the pad): it hangs 9 units
// past the body, stands in the middle (up) or 15 units right of it (down),
// and with its rim takes 9 units either side; the rounded corners take 9
// units at each end of the body, whose columns between are all alike.
constexpr float kTailUnitsAcross = 110;
constexpr float kTailDepth = 9;
constexpr float kTailHalfBand = 9;
constexpr float kTailCornerBand = 9;
constexpr float kTailDownShift = 15;

struct IntroTail {
  float unit = 0;
  float home = 0;  // where the picture's own pointer stands, from the left
  float low = 0;   // the range the pointer may stand in, clear of the corners
  float high = 0;
};

IntroTail introTailOf(std::int32_t dir, CGSize picture) {
  IntroTail tail;
  tail.unit = picture.width / kTailUnitsAcross;
  tail.home = picture.width / 2 + (dir == Intro::kDirBelow ? kTailDownShift * tail.unit : 0.0f);
  tail.low = (kTailCornerBand + kTailHalfBand) * tail.unit;
  tail.high = picture.width - tail.low;
  return tail;
}

bool introTailMoves(std::int32_t dir) { return dir == Intro::kDirAbove || dir == Intro::kDirBelow; }

// Where along the bubble (from its left) the pointer stands for a target at
// `targetX`, the bubble resting at `placeX`.
float introTailAt(const IntroTail& tail, CGSize picture, float placeX, float targetX) {
  return std::clamp(targetX - (placeX - picture.width / 2), tail.low, tail.high);
}

}  // namespace

std::vector<CGRect> Intro::bubbleBoxes(CGSize bubble, std::int32_t dir, CGPoint place, CGPoint target) {
  const CGRect whole{CGPoint{place.x - bubble.width / 2, place.y - bubble.height / 2}, bubble};
  if (!introTailMoves(dir)) return {whole};
  const IntroTail tail = introTailOf(dir, bubble);
  const float at = introTailAt(tail, bubble, place.x, target.x);
  if (std::abs(at - tail.home) < 0.5f) return {whole};
  // The body without its pointer, and the pointer's band.
  const float depth = kTailDepth * tail.unit;
  const float bodyY = dir == kDirAbove ? whole.origin.y : whole.origin.y + depth;
  const float band = kTailHalfBand * tail.unit;
  return {CGRect{CGPoint{whole.origin.x, bodyY}, CGSize{bubble.width, bubble.height - depth}},
          CGRect{CGPoint{whole.origin.x + at - band, whole.origin.y}, CGSize{2 * band, bubble.height}}};
}

std::optional<CGPoint> Intro::clearPlace(CGSize bubble, std::int32_t dir, CGPoint place, CGPoint bob,
                                         const std::vector<CGRect>& others) const {
  const auto clears = [&](CGPoint at) { return bubbleClears(bubbleBoxes(bubble, dir, at, point_), bob, others); };
  if (clears(place)) return place;
  if (!introTailMoves(dir)) return std::nullopt;
  // Along its side, a point at a time either way, while the pointer can
  // still stand on the target and the bubble on the screen.
  const IntroTail tail = introTailOf(dir, bubble);
  const float leftmost = point_.x - tail.high + bubble.width / 2;
  const float rightmost = point_.x - tail.low + bubble.width / 2;
  for (float by = 1; by <= bubble.width; by += 1) {
    for (const float x : {place.x - by, place.x + by}) {
      if (x < leftmost - 0.5f || x > rightmost + 0.5f) continue;
      if (clears(CGPoint{x, place.y})) return CGPoint{x, place.y};
    }
  }
  return std::nullopt;
}

CGPoint Intro::pointTailAtTarget(VxSprite* bubble, std::int32_t dir, CGPoint place) {
  const CGSize size = bubble->contentSize();
  const float w = size.width, h = size.height;
  if (!introTailMoves(dir)) {
    // The side picture points right; mirrored, left.
    return CGPoint{place.x + (bubble->flipX() ? -w / 2 : w / 2), place.y};
  }
  const IntroTail tail = introTailOf(dir, size);
  const float at = introTailAt(tail, size, place.x, point_.x);
  const CGPoint tip{place.x - w / 2 + at, dir == kDirAbove ? place.y + h / 2 : place.y - h / 2};
  if (std::abs(at - tail.home) < 0.5f) return tip;
  // The picture is drawn in pieces: its ends, its pointer moved to stand
  // on the target, and a column of the body stretched between them; the
  // bubble itself draws nothing of it.
  VxTexture2D* texture = bubble->texture();
  if (!texture) return tip;
  const float u = tail.unit;
  const float depth = kTailDepth * u, band = kTailHalfBand * u, corner = kTailCornerBand * u;
  // Rows of the picture (from its top) that hold the body, and where their
  // middle comes in the bubble (from its bottom).
  const float bodyTop = dir == kDirAbove ? depth : 0.0f;
  const float bodyMiddle = dir == kDirAbove ? (h - depth) / 2 : depth + (h - depth) / 2;
  const Ref<VxTexture2D> picture(texture);
  const auto piece = [&](float from, float to, float top, float rows, float x0, float x1, float y) {
    if (x1 - x0 <= 0.01f) return;
    Ref<VxSprite> part = VxSprite::spriteWithTexture(picture, CGRect{CGPoint{from, top}, CGSize{to - from, rows}});
    if (!part) return;
    part->setScaleX((x1 - x0) / (to - from));
    part->setPosition(CGPoint{(x0 + x1) / 2, y});
    bubble->addChild(part, -1);
  };
  piece(0, corner, bodyTop, h - depth, 0, corner, bodyMiddle);
  piece(corner, corner + u, bodyTop, h - depth, corner, at - band, bodyMiddle);
  piece(tail.home - band, tail.home + band, 0, h, at - band, at + band, h / 2);
  piece(w - corner - u, w - corner, bodyTop, h - depth, at + band, w - corner, bodyMiddle);
  piece(w - corner, w, bodyTop, h - depth, w - corner, w, bodyMiddle);
  bubble->setTextureRect(CGRect{CGPoint{0, 0}, CGSize{0, 0}}, false, size);
  return tip;
}

std::vector<CGRect> Intro::otherControls() const {
  std::vector<CGRect> out;
  VxNode* target = currenTager();
  // The window holding the target; else what holds it on the scene (the
  // HUD for a function bar's button).
  VxNode* window = nullptr;
  for (VxNode* n = target; n && !window; n = n->parent()) {
    if (dynamic_cast<gameui::WindowComponent*>(n)) window = n;
  }
  for (VxNode* n = target; n && !window; n = n->parent()) {
    if (n->parent() && !n->parent()->parent()) window = n;
  }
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
    // What the control draws (a button through its pictures); a control
    // that draws nothing yet, its box.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool drawn = false;
    std::vector<VxNode*> parts{node};
    while (!parts.empty()) {
      VxNode* part = parts.back();
      parts.pop_back();
      if (!part->visible()) continue;
      const CGRect box = vxDrawnBox(*part);
      if (box.size.width > 0 && box.size.height > 0) {
        const float bx1 = box.origin.x + box.size.width, by1 = box.origin.y + box.size.height;
        x0 = drawn ? std::min(x0, box.origin.x) : box.origin.x;
        y0 = drawn ? std::min(y0, box.origin.y) : box.origin.y;
        x1 = drawn ? std::max(x1, bx1) : bx1;
        y1 = drawn ? std::max(y1, by1) : by1;
        drawn = true;
      }
      if (const VxArray* kids = part->children()) {
        for (std::uint32_t i = 0; i < kids->count(); ++i) {
          if (auto* kid = dynamic_cast<VxNode*>(kids->objectAtIndex(i))) parts.push_back(kid);
        }
      }
    }
    if (!drawn) {
      const CGSize size = node->contentSize();
      const CGPoint a = node->convertToWorldSpace(CGPoint{0, 0});
      const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
      x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    }
    out.push_back(CGRect{CGPoint{x0, y0}, CGSize{x1 - x0, y1 - y0}});
  };
  if (auto* framed = dynamic_cast<gameui::WindowComponent*>(window)) add(framed->caption());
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

bool Intro::bubbleClears(const std::vector<CGRect>& pieces, CGPoint bob, const std::vector<CGRect>& others) {
  // Each drawn piece from its rest to the far end of its bob, in the layer's
  // space (the scene's); what a control has under them all adds up.
  const CGSize screen = gameui::windowSize();
  std::vector<float> hidden(others.size(), 0.0f);
  for (const CGRect& piece : pieces) {
    const float x0 = piece.origin.x + std::min(0.0f, bob.x);
    const float x1 = piece.origin.x + piece.size.width + std::max(0.0f, bob.x);
    const float y0 = piece.origin.y + std::min(0.0f, bob.y);
    const float y1 = piece.origin.y + piece.size.height + std::max(0.0f, bob.y);
    if (x0 < -1 || y0 < -1 || x1 > screen.width + 1 || y1 > screen.height + 1) return false;
    for (std::size_t i = 0; i < others.size(); ++i) {
      const CGRect& r = others[i];
      const float w = std::min(x1, r.origin.x + r.size.width) - std::max(x0, r.origin.x);
      const float h = std::min(y1, r.origin.y + r.size.height) - std::max(y0, r.origin.y);
      if (w > 0 && h > 0) hidden[i] += w * h;
    }
  }
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (hidden[i] >= kControlShareHidden * others[i].size.width * others[i].size.height) return false;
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
