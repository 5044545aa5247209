/*
 * Builds a modal alert out of colour layers and labels, shows it and reports the tapped button.
 * Making an alert only stores its texts and delegate; show() lays it out for the current window,
 * lists it among the shown alerts and adds it to the running scene, and entering the scene
 * registers it for touches. A touch that begins and ends on the same button reports the click and
 * then dismisses. shown_ and the list change together, whether the alert is dismissed or taken off
 * the scene from outside.
 */
#include "ui/VxAlertView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"

namespace {

constexpr _vxColor4B kDim{0, 0, 0, 110};
constexpr _vxColor4B kBox{28, 34, 52, 235};
constexpr _vxColor4B kButton{70, 88, 130, 255};
constexpr const char* kFont = "Verdana-Bold";

// The pointers keep nothing alive, so each way off the screen has to erase its alert here or the
// list would dangle.
std::vector<VxAlertView*>& shownAlerts() {
  static std::vector<VxAlertView*> alerts;
  return alerts;
}

bool contains(const CGRect& rect, CGPoint point) {
  return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y <= rect.origin.y + rect.size.height;
}

// A centred label wrapped to the width, as tall as its lines.
Ref<VxLabelTTF> wrappedLabel(const std::string& text, float size, float width) {
  // No label is made for an empty text, and layout() then counts its height as 0.
  if (text.empty()) return nullptr;
  auto line = VxLabelTTF::labelWithString(text, kFont, size);
  if (!line) return nullptr;
  const float measured = line->contentSize().width;
  if (measured <= width && text.find('\n') == std::string::npos) return line;
  const auto breaks = static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  // The height is estimated from the unwrapped width: 700 points in a width of 300 give 3 lines,
  // one line break makes 4, and at size 27 the label is 4 * 27 * 1.3 = 140.4 high.
  const float lines = std::ceil(measured / width) + breaks;
  return VxLabelTTF::labelWithString(text, kFont, size, CGSize{width, lines * size * 1.3f}, 1);
}

}  // namespace

Ref<VxAlertView> VxAlertView::alertWithTitle(const std::string& title, const std::string& message,
                                             platform::Object* delegate,
                                             const std::optional<std::string>& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
  auto alert = makeNode<VxAlertView>();
  if (!alert) return nullptr;
  alert->title_ = title;
  alert->message_ = message;
  alert->delegate_ = delegate;
  // The cancel title goes in first to get index 0. Without one, the other buttons start at 0
  // instead of 1 and cancelButtonIndex() is -1.
  if (cancelButtonTitle) {
    alert->hasCancel_ = true;
    alert->buttons_.push_back(*cancelButtonTitle);
  }
  for (const auto& other : otherButtonTitles) alert->buttons_.push_back(other);
  return alert;
}

const std::string& VxAlertView::buttonTitleAtIndex(std::int32_t index) const {
  // The result is a reference, so the empty title for an index out of range has to outlive the
  // call.
  static const std::string none;
  if (index < 0 || index >= numberOfButtons()) return none;
  return buttons_[static_cast<std::size_t>(index)];
}

CGPoint VxAlertView::buttonCenter(std::int32_t index) const {
  // The rectangles come from layout(), so before the first show() every index is out of range
  // here.
  if (index < 0 || index >= static_cast<std::int32_t>(buttonRects_.size())) return CGPoint{0, 0};
  const CGRect& rect = buttonRects_[static_cast<std::size_t>(index)];
  return CGPoint{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

VxAlertViewDelegate* VxAlertView::delegate() const {
  return dynamic_cast<VxAlertViewDelegate*>(delegate_.lock().get());
}

// Returns a copy, so a caller can dismiss alerts while walking through it.
std::vector<VxAlertView*> VxAlertView::visibleAlerts() { return shownAlerts(); }

bool VxAlertView::show() {
  if (shown_) return true;
  VxScene* scene = VxDirector::sharedDirector()->runningScene();
  if (!scene) return false;
  layout();
  shown_ = true;
  shownAlerts().push_back(this);
  scene->addChild(this, kZ);
  return true;
}

void VxAlertView::layout() {
  // Starts from nothing, so an alert shown again after a dismissal fits the present window and has
  // no doubled buttons.
  removeAllChildrenWithCleanup(true);
  buttonRects_.clear();
  const CGSize win = VxDirector::sharedDirector()->winSize();
  const bool small = win.width < 700;
  const float scale = small ? 0.5f : 1.0f;
  setColor(_vxColor3B{kDim.r, kDim.g, kDim.b});
  setOpacity(kDim.a);
  setContentSize(win);
  setPosition(CGPointZero);

  // A window 480 wide has scale 0.5: the box is min(460, 320) = 320 wide, the padding 12, the
  // title size 19, the message size 15 and a button 36 high. At 1024 the box is min(1004, 600) =
  // 600 wide.
  const float boxWidth = std::min(win.width - 20, 560 * scale + 40);
  const float pad = 24 * scale;
  const float titleSize = 30 * scale + 4;
  const float messageSize = 24 * scale + 3;
  const float buttonHeight = 56 * scale + 8;
  const float textWidth = boxWidth - 2 * pad;

  auto titleLabel = wrappedLabel(title_, titleSize, textWidth);
  auto messageLabel = wrappedLabel(message_, messageSize, textWidth);
  const float titleHeight = title_.empty() || !titleLabel ? 0 : titleLabel->contentSize().height;
  const float messageHeight = message_.empty() || !messageLabel ? 0 : messageLabel->contentSize().height;
  const float buttonsHeight = buttons_.empty() ? 0 : buttonHeight + pad;
  // With padding 12, a title 25 high, a message 40 high and buttons of 36, this is 12 + 25 + 6 +
  // 40 + 12 + 48 = 143.
  const float boxHeight =
      pad + titleHeight + (titleHeight > 0 ? pad / 2 : 0) + messageHeight + pad + buttonsHeight;

  auto box = VxLayerColor::layerWithColor(kBox, boxWidth, boxHeight);
  const CGPoint origin{(win.width - boxWidth) / 2, (win.height - boxHeight) / 2};
  box->setPosition(origin);
  addChild(box, 1);

  // y runs down from the top of the box; the labels are anchored at their top edge, so each hangs
  // from y.
  float y = boxHeight - pad;
  if (titleHeight > 0) {
    titleLabel->setAnchorPoint(CGPoint{0.5f, 1});
    titleLabel->setPosition(CGPoint{boxWidth / 2, y});
    titleLabel->setColor(_vxColor3B{255, 220, 120});
    box->addChild(titleLabel, 1);
    y -= titleHeight + pad / 2;
  }
  if (messageHeight > 0) {
    messageLabel->setAnchorPoint(CGPoint{0.5f, 1});
    messageLabel->setPosition(CGPoint{boxWidth / 2, y});
    box->addChild(messageLabel, 1);
  }

  // Buttons side by side along the bottom, the cancel button first.
  const auto count = static_cast<float>(buttons_.size());
  if (count > 0) {
    const float gap = pad / 2;
    // Two buttons in a box 320 wide, with padding 12 and gap 6, are (320 - 24 - 6) / 2 = 145 wide.
    // They start at 12 and 163, and the second ends at 308, one padding from the edge.
    const float width = (boxWidth - 2 * pad - (count - 1) * gap) / count;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const CGPoint at{pad + static_cast<float>(i) * (width + gap), pad};
      auto button = VxLayerColor::layerWithColor(kButton, width, buttonHeight);
      button->setPosition(at);
      box->addChild(button, 1);
      if (auto caption = VxLabelTTF::labelWithString(buttons_[i], kFont, messageSize)) {
        caption->setPosition(CGPoint{width / 2, buttonHeight / 2});
        button->addChild(caption, 1);
      }
      // Stored in window coordinates, box origin included, because touches are compared in GL
      // points. The order matches buttons_, so a rectangle's index is the button's index.
      buttonRects_.push_back(CGRect{{origin.x + at.x, origin.y + at.y}, {width, buttonHeight}});
    }
  }
}

void VxAlertView::dismissWithClickedButtonIndex(std::int32_t buttonIndex, bool /*animated*/) {
  // Leaving the parent may drop the last other reference, and the alert is still passed to the
  // delegate afterwards.
  Ref<VxAlertView> keep(this);
  if (!shown_) return;
  // Cleared before the removal, so onExit() skips its own clean-up and a repeated dismissal
  // returns early.
  shown_ = false;
  auto& alerts = shownAlerts();
  alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
  if (parent()) removeFromParentAndCleanup(true);
  if (VxAlertViewDelegate* target = delegate()) target->alertView(this, buttonIndex);
}

void VxAlertView::onEnter() {
  VxLayerColor::onEnter();
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->addTargetedDelegate(this, kPriority, true);
}

void VxAlertView::onExit() {
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->removeDelegate(this);
  // Only a removal that did not go through a dismissal gets here with shown_ set; the delegate is
  // not told of it.
  if (shown_) {
    // Taken off the screen by someone else: it no longer shows.
    shown_ = false;
    auto& alerts = shownAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
  }
  VxLayerColor::onExit();
}

std::int32_t VxAlertView::buttonAt(CGPoint gl) const {
  for (std::size_t i = 0; i < buttonRects_.size(); ++i) {
    if (contains(buttonRects_[i], gl)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool VxAlertView::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  pressed_ = touch ? buttonAt(touch->locationInGL()) : -1;
  return true;  // modal: every touch is ours
}

void VxAlertView::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  const std::int32_t index = touch ? buttonAt(touch->locationInGL()) : -1;
  // A press on button 0 released on button 1 does nothing. The test for 0 or more is needed
  // because a press and a release that both miss the buttons are equal too, at -1.
  const bool tapped = index >= 0 && index == pressed_;
  pressed_ = -1;
  if (!tapped) return;
  Ref<VxAlertView> keep(this);
  if (VxAlertViewDelegate* target = delegate()) target->alertViewClickedButtonAtIndex(this, index);
  // If the delegate has already dismissed the alert in its click handler, this call finds shown_
  // false and does nothing.
  dismissWithClickedButtonIndex(index, true);
}
