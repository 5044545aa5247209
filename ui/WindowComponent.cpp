#include "ui/WindowComponent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxSprite.h"
#include "ui/NodeCentring.h"
#include "ui/RuleButton.h"
#include "ui/ScreenCover.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace gameui {

namespace {

constexpr const char* kPhoneFrame = "images/ui/wback/fun_bg.jpg";

// Frame on a pad, caption and rule button type of each window type that has
// a component panel.
struct TypeLook {
  int type;
  const char* padFrame;  // null: no frame on a pad
  const char* caption;   // null: no caption
  int ruleType;          // 0: no rule button
};

constexpr TypeLook kLooks[] = {
    {2, "images/ui/panel/character_panel/bg.png", "images/ui/panel/t8.png", 0},
    {4, "images/ui/panel/p5.png", "images/ui/panel/t16.png", 0},
    {5, "images/ui/panel/p5.png", "images/ui/panel/t10.png", 43},
    {6, "images/ui/panel/p4.png", "images/ui/panel/t18.png", 47},
    {7, "images/ui/panel/p5.png", "images/ui/panel/t2.png", 46},
    {8, "images/ui/panel/p5.png", "images/ui/panel/t5.png", 48},
    {9, "images/ui/panel/GXRBack.jpg", "images/ui/panel/t73.png", 42},
    {10, "images/ui/panel/p4.png", "images/ui/panel/t3.png", 23},
    {11, "images/ui/panel/p5.png", "images/ui/panel/t4.png", 24},
    {12, "images/ui/panel/p4.png", "images/ui/panel/t7.png", 41},
    {13, "images/ui/panel/p5.png", "images/ui/panel/t14.png", 50},
    {14, "images/ui/panel/p3.png", "images/ui/panel/t17.png", 0},
    {17, "images/ui/panel/p5.png", "images/ui/panel/t71.png", 0},
    {19, "images/ui/panel/p5.png", "images/ui/panel/t11.png", 49},
    {20, "images/ui/panel/p4.png", "images/ui/panel/t13.png", 25},
    {21, "images/ui/panel/p5.png", "images/ui/panel/t15.png", 0},
    {22, "images/ui/panel/p5.png", "images/ui/union/title.png", 12},
    {23, "images/ui/panel/p4.png", "images/ui/panel/t66.png", 0},
    {24, "images/ui/panel/p1.png", "images/ui/car/title.png", 33},
    {26, "images/ui/panel/p5.png", "images/ui/panel/t67.png", 0},
    {27, "images/ui/panel/p5.png", "images/ui/panel/t6.png", 0},
    {30, "images/ui/panel/p2.png", nullptr, 0},
    {32, "images/ui/panel/p5.png", "images/ui/union/title-cat.png", 0},
    {35, "images/ui/panel/p5.png", "images/ui/panel/t75.png", 0},
    {38, "images/ui/panel/p5.png", "images/ui/panel/t74.png", 52},
    {39, "images/ui/panel/p4.png", "images/ui/panel/t13.png", 0},
    // The event notice has a frame (and so a close button) on a pad too: a
    // window without one could never be closed, and while it is open the map
    // takes no touches.
    {41, "images/ui/panel/p5.png", nullptr, 0},
};

const TypeLook* lookOf(int type) {
  const auto* look = std::find_if(std::begin(kLooks), std::end(kLooks),
                                  [type](const TypeLook& l) { return l.type == type; });
  return look == std::end(kLooks) ? nullptr : look;
}

void drop(Ref<VxNode> node) {
  if (node) node->removeFromParentAndCleanup(true);
}

// Moves a child of the component down or in, as little as it takes, so that
// its box lies on the screen: a caption standing above a frame as tall as
// the screen.
void keepOnScreen(VxNode& child, float componentScale) {
  const CGSize window = windowSize();
  if (window.width <= 0 || window.height <= 0 || componentScale <= 0) return;
  const CGSize size = child.contentSize();
  const CGPoint a = child.convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = child.convertToWorldSpace(CGPoint{size.width, size.height});
  const auto shift = [](float low, float high, float limit) {
    if (low < 0) return -low;
    if (high > limit) return std::max(limit - high, -low);
    return 0.0f;
  };
  const float dx = shift(std::min(a.x, b.x), std::max(a.x, b.x), window.width);
  const float dy = shift(std::min(a.y, b.y), std::max(a.y, b.y), window.height);
  if (dx == 0 && dy == 0) return;
  const CGPoint at = child.position();
  child.setPosition(CGPoint{at.x + dx / componentScale, at.y + dy / componentScale});
}

}  // namespace

Ref<WindowComponent> WindowComponent::node() { return makeNode<WindowComponent>(); }

WindowComponent::WindowComponent() = default;
WindowComponent::~WindowComponent() = default;

bool WindowComponent::init() {
  if (!VxNode::init()) return false;
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  touchEnabled_ = false;
  touchPriority_ = 0;
  closePy_ = kDefaultClosePriority;
  return true;
}

void WindowComponent::onEnter() {
  VxNode::onEnter();
  const CGSize size = windowSize();
  setPosition(CGPoint{size.width / 2, size.height / 2});
  freeWindow();
  initBackground();
  // A frame that covers the view hides the HUD and the map under it.
  if (background_ && !covering_) {
    const CGSize frame = contentSize();
    if (coversView(CGSize{frame.width * scale(), frame.height * scale()}, size)) {
      beginScreenCover();
      covering_ = true;
    }
  }
}

void WindowComponent::onExit() {
  if (covering_) endScreenCover();
  covering_ = false;
  freeWindow();
  if (touchEnabled_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  }
  VxNode::onExit();
}

void WindowComponent::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  VxTouchDispatcher* touches = gameui::touchDispatcher();
  if (!touches) return;
  if (enabled) {
    touches->addTargetedDelegate(this, touchPriority_, true);
  } else {
    touches->removeDelegate(this);
  }
}

void WindowComponent::setTouchPriority(std::int32_t priority) {
  if (priority == touchPriority_) return;
  touchPriority_ = priority;
  if (!touchEnabled_) return;
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->removeDelegate(this);
    touches->addTargetedDelegate(this, touchPriority_, true);
  }
}

bool WindowComponent::vxTouchBegan(VxTouch*, VxEvent*) { return true; }

void WindowComponent::closeWindow() {
  if (Window* host = Window::shared()) host->removeWindow(windowType_);
}

void WindowComponent::freeWindow() {
  drop(std::exchange(background_, nullptr));
  drop(std::exchange(caption_, nullptr));
  drop(std::exchange(closeBnt_, nullptr));
  drop(std::exchange(ruleButton_, nullptr));
}

std::optional<std::string> WindowComponent::getBackgroundPath() const {
  if (onPad()) {
    const TypeLook* look = lookOf(windowType_);
    if (!look || !look->padFrame) return std::nullopt;
    return std::string(look->padFrame);
  }
  switch (windowType_) {
    case 9:
      return std::string("images/ui/wback/GXRBack.jpg");
    case 21:
      return std::string("images/ui/panel/p5.png");
    case 30:
      return std::string("images/ui/wback/p2.png");
    default:
      return std::string(kPhoneFrame);
  }
}

std::optional<std::string> WindowComponent::getCaptionPath() const {
  const TypeLook* look = lookOf(windowType_);
  if (!look || !look->caption) return std::nullopt;
  return std::string(look->caption);
}

Ref<VxSprite> WindowComponent::getBackground(const std::string& path) {
  return VxSprite::spriteWithFile(path);
}

CGPoint WindowComponent::getCaptionPosition() const {
  const CGSize size = contentSize();
  return CGPoint{size.width / 2, size.height - (onPad() ? 10.0f : 18.0f)};
}

CGPoint WindowComponent::getClosePosition() const {
  const CGSize size = contentSize();
  if (onPad()) return CGPoint{size.width - 44, size.height - 42};
  CGSize button{};
  float buttonScaleX = 1;
  float buttonScaleY = 1;
  if (closeBnt_) {
    button = closeBnt_->contentSize();
    buttonScaleX = closeBnt_->scaleX();
    buttonScaleY = closeBnt_->scaleY();
  }
  // In the component's own space (the button is its child, so the scale that
  // fits the frame to the screen applies to both): flush with the frame's
  // upper-right corner, which fitFrameToWindow keeps on the screen.
  return CGPoint{size.width - button.width * buttonScaleX / 2,
                 size.height - button.height * buttonScaleY / 2};
}

float WindowComponent::fitScale(CGSize frame, CGSize window) {
  if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) return 1;
  return std::min({1.0f, window.width / frame.width, window.height / frame.height});
}

void WindowComponent::centreFrameOn(const CGRect& content) {
  if (!background_) return;
  const CGSize size = contentSize();
  const CGPoint already{background_->position().x - size.width / 2,
                        background_->position().y - size.height / 2};
  // Whole points, so that the frame's edges stay on the pixel grid.
  CGPoint shift{std::round(content.origin.x + content.size.width / 2 - size.width / 2),
                std::round(content.origin.y + content.size.height / 2 - size.height / 2)};
  // The phone's caption hangs inside the frame's top edge, and the phone
  // layouts keep their height under it: there the content is centred across
  // only.
  if (!onPad()) {
    shift.y = already.y;
    liftCaptionOff(content);
  }
  const CGPoint move{shift.x - already.x, shift.y - already.y};
  if (move.x == 0 && move.y == 0) return;
  for (VxNode* part : {static_cast<VxNode*>(background_.get()), static_cast<VxNode*>(caption_.get()),
                       static_cast<VxNode*>(closeBnt_.get()), static_cast<VxNode*>(ruleButton_.get())}) {
    if (part) part->setPosition(CGPoint{part->position().x + move.x, part->position().y + move.y});
  }
  // The component's anchor is its middle: moving it by the shift (in the
  // parent's points) puts the frame back where it stood.
  const CGPoint at = position();
  setPosition(CGPoint{at.x - move.x * scaleX(), at.y - move.y * scaleY()});
}

void WindowComponent::liftCaptionOff(const CGRect& content) {
  if (!caption_ || !background_) return;
  const CGRect box = caption_->boundingBox();
  const float contentTop = content.origin.y + content.size.height;
  const float over = contentTop - box.origin.y;
  if (over <= 0) return;
  // Up, no higher than the frame's top edge.
  const CGRect frame = background_->boundingBox();
  const float frameTop = frame.origin.y + frame.size.height;
  const float lift = std::min(over, std::max(frameTop - (box.origin.y + box.size.height), 0.0f));
  const float top = box.origin.y + box.size.height + lift;
  float height = box.size.height;
  // Then smaller, its top kept, down to its picture's own size at most.
  const float scale = caption_->scale();
  if (lift < over && scale > 1 && height > 0) {
    const float smaller = std::max(scale * (top - contentTop) / height, 1.0f);
    if (smaller < scale) {
      caption_->setScale(smaller);
      height *= smaller / scale;
    }
  }
  caption_->setPosition(CGPoint{caption_->position().x, top - height / 2});
}

int WindowComponent::ruleType() const {
  if (windowType_ < 5 || windowType_ > 38) return 0;
  const TypeLook* look = lookOf(windowType_);
  return look ? look->ruleType : 0;
}

void WindowComponent::initBackground() {
  const std::optional<std::string> path = getBackgroundPath();
  if (!path) return;
  Ref<VxSprite> frame = getBackground(*path);
  if (!frame) return;
  const bool pad = onPad();
  setContentSize(frame->contentSize());
  addChildToCenter(*this, frame, -1);
  background_ = frame;
  // The HUD's parts that the frame meets hide while the window is up.
  frame->addChild(HudShade::node());
  // A frame larger than the screen (the phone's full-screen frame on the
  // 480-point phone, a pad-sized frame on a phone) shrinks, with everything
  // on it, until the whole of it shows.
  const float fit = fitScale(contentSize(), windowSize());
  if (fit < 1) setScale(fit);
  // The phone's full-screen frame, shrunk across onto the 480-point phone
  // (or a frame just that screen's width, as the rankings' is), would leave
  // bands above and below it: its picture stretches upright to the screen's
  // full height, and the caption and the buttons move up with its top edge
  // (what the window lays on it keeps its place).
  float rise = 0;
  if (!pad && fit <= 1) {
    const CGSize win = windowSize();
    const CGSize size = contentSize();
    const float full = win.height / fit;
    if (size.width * fit >= win.width && size.height < full && size.height > 0) {
      frame->setScaleY(full / size.height);
      rise = (full - size.height) / 2;
    }
  }

  if (const std::optional<std::string> captionPath = getCaptionPath()) {
    if (Ref<VxSprite> caption = VxSprite::spriteWithFile(*captionPath)) {
      if (!pad) caption->setScale(1.19f);
      const CGPoint at = getCaptionPosition();
      caption->setPosition(CGPoint{at.x, at.y + rise});
      addChild(caption, 10);
      keepOnScreen(*caption, scale());
      caption_ = caption;
    }
  }

  // The button calls closeWindow (virtual) on the component, which it does
  // not hold.
  const VxSimpleButton::Call close("closeWindow", [](platform::Object* target, platform::Object*) {
    if (auto* component = dynamic_cast<WindowComponent*>(target)) component->closeWindow();
  });
  closeBnt_ = VxSimpleButton::spriteWithFile(kCloseImage, "", this, close, closePy_);
  if (closeBnt_) {
    if (!pad) closeBnt_->setScale(0.95f);
    const CGPoint at = getClosePosition();
    closeBnt_->setPosition(CGPoint{at.x, at.y + rise});
    addChild(closeBnt_, 100);
  }

  const int rule = ruleType();
  if (rule != 0) {
    Ref<RuleButton> button = RuleButton::node();
    if (!button) return;
    if (!pad) button->setScale(0.95f);
    const CGPoint closeAt = closeBnt_ ? closeBnt_->position() : getClosePosition();
    const float offset = 60 * button->scale() * (pad ? 1.0f : 0.5f) + (pad ? 6.0f : 3.0f);
    button->setPosition(CGPoint{closeAt.x - offset, closeAt.y});
    button->setType(rule);
    button->setPriority(kRulePriority);
    addChild(button, 100);
    ruleButton_ = button;
  }
}

}  // namespace gameui
