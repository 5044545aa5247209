/*
 * Shows a modal box whose label and buttons are rebuilt on each onEnter from the text and from
 * what the subclass returns by makeButtons. A touch that ends is matched against buttons_, and the
 * chosen action, or tappedOutside, goes through finish, which runs it and then dismisses the
 * alert. finished_ is never reset, so an alert acts on one tap only.
 */
#include "quest/FramedAlert.h"

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/Frame.h"

namespace {

constexpr const char* kFont = "STHeitiTC-Medium";
constexpr float kButtonWidth = 80;
constexpr float kButtonHeight = 28;

// Edges count as inside.
bool contains(const CGRect& rect, CGPoint point) {
  return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y <= rect.origin.y + rect.size.height;
}

VxTouchDispatcher* dispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

}  // namespace

bool FramedAlert::init() {
  if (!GameAlert::init()) return false;
  setContentSize(CGSize{kWidth, kHeight});
  auto frame = gameui::Frame::layerWithColor(_vxColor4B{30, 26, 20, 230}, kWidth, kHeight);
  if (!frame) return false;
  frame->setBoundColor(_vxColor4B{200, 170, 110, 255});
  addChild(frame, -1);
  return true;
}

void FramedAlert::layout() {
  // layout runs on every onEnter, so the earlier label and buttons go first, or they would pile
  // up.
  if (label_) label_->removeFromParentAndCleanup(true);
  for (auto& [button, action] : buttons_) button->removeFromParentAndCleanup(true);
  buttons_.clear();

  label_ = VxLabelTTF::labelWithString(text_, kFont, 14, CGSize{kWidth - 24, kHeight - 56}, 1, 1);
  if (label_) {
    label_->setPosition(CGPoint{kWidth / 2, kHeight / 2 + 16});
    addChild(label_);
  }
  const std::vector<Button> wanted = makeButtons();
  // Dividing by one more than the count spaces the centres evenly: one button sits at 140, two at
  // about 93 and 187.
  const float step = kWidth / static_cast<float>(wanted.size() + 1);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    auto button = gameui::Frame::layerWithColor(_vxColor4B{90, 70, 40, 255}, kButtonWidth, kButtonHeight);
    // A button that could not be made leaves its place in the row empty.
    if (!button) continue;
    button->setBoundColor(_vxColor4B{230, 200, 140, 255});
    button->setIgnoreAnchorPointForPosition(false);
    button->setAnchorPoint(CGPoint{0.5f, 0.5f});
    button->setPosition(CGPoint{step * static_cast<float>(i + 1), 24});
    if (auto title = VxLabelTTF::labelWithString(wanted[i].title, kFont, 14)) {
      title->setPosition(CGPoint{kButtonWidth / 2, kButtonHeight / 2});
      button->addChild(title);
    }
    addChild(button);
    buttons_.emplace_back(button, wanted[i].action);
  }
}

void FramedAlert::onEnter() {
  GameAlert::onEnter();
  // The text is read here, so a later setText shows only after the next onEnter.
  layout();
  if (VxTouchDispatcher* touches = dispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
}

void FramedAlert::onExit() {
  if (VxTouchDispatcher* touches = dispatcher(); touches && registered_) touches->removeDelegate(this);
  // Cleared even without a dispatcher, so that the next onEnter registers again.
  registered_ = false;
  GameAlert::onExit();
}

bool FramedAlert::vxTouchBegan(VxTouch*, VxEvent*) { return !finished_; }

void FramedAlert::vxTouchEnded(VxTouch* touch, VxEvent*) {
  if (finished_) return;
  // The buttons are direct children, so their bounding boxes and this point share the alert's
  // coordinates.
  const CGPoint point = convertTouchToNodeSpace(touch);
  for (const auto& [button, action] : buttons_) {
    if (contains(button->boundingBox(), point)) {
      finish(action);
      // finish may have released the alert, so the loop must not touch buttons_ again.
      return;
    }
  }
  finish([this] { tappedOutside(); });
}

void FramedAlert::finish(const Action& action) {
  // Dismissing may release the alert; it lives until the end of this call.
  Ref<FramedAlert> self(this);
  // Set before the action runs, so that a touch ending meanwhile is ignored.
  finished_ = true;
  if (action) action();
  remove();
}

void FramedAlert::send(const Call& call) const {
  if (platform::Object* receiver = target()) call(receiver);
}

std::vector<VxNode*> FramedAlert::buttons() const {
  std::vector<VxNode*> out;
  // Plain pointers: buttons_ keeps the references, and the next layout drops them.
  for (const auto& [button, action] : buttons_) out.push_back(button.get());
  return out;
}
