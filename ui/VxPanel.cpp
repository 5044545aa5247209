/*
 * Runs a scrolling panel from touch-down to coasting. A touch-down inside the panel is tracked in
 * scrollTouch_, and phases of other touches are ignored. The first move that is long enough
 * anchors a drag through beginDrag; further moves place the content relative to that anchor and
 * slide the bars. The end either lets the content coast or has the clip layer bring it back into
 * range. The content sits in content_, which is made on demand; until then the calls passed on to
 * it do nothing.
 */
#include "ui/VxPanel.h"

#include "ui/uiDevice.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/WeakRef.h"
#include "ui/StretchingImg.h"

using gameui::ClipLayer;

namespace {

// Truncation toward zero to a whole number of points, as an integer (the
// values are screen distances, far inside the int range).
int whole(float v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

Ref<VxPanel> VxPanel::panelWithContent(const Ref<VxNode>& node, CGSize viewSize) {
  return panelWithContent(node, CGPoint{0, 0}, viewSize);
}

Ref<VxPanel> VxPanel::panelWithContent(const Ref<VxNode>& node, CGPoint viewPosition, CGSize viewSize) {
  auto panel = makeNode<VxPanel>();
  if (!panel) return nullptr;
  panel->setView(viewPosition, viewSize);
  panel->addContent(node);
  return panel;
}

// Walks the children with a running offset, cut to whole points after each one. In a column with
// gap 5, heights 30.5 and 20 put the children at y 0 and 35, and the node becomes 60 high. Without
// children the node shrinks to zero.
void VxPanel::makeNodeQueue(VxNode* node, bool vertical, bool ascending, std::int32_t gap) {
  if (!node) return;
  VxArray* children = node->children();
  // Reverses the list in place, so a second ascending call on the same children brings the old
  // order back.
  if (ascending && children) children->reverseObjects();
  if (!children || children->count() == 0) {
    node->setContentSize(CGSize{0, 0});
    return;
  }
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
    if (!child) continue;
    const CGSize size = child->contentSize();
    if (vertical) {
      child->setPosition(CGPoint{0, static_cast<float>(y)});
      y = whole(static_cast<float>(y + gap) + size.height);
      w = whole(size.width);
    } else {
      child->setPosition(CGPoint{static_cast<float>(x), 0});
      x = whole(static_cast<float>(x + gap) + size.width);
      h = whole(size.height);
    }
  }
  node->setContentSize(vertical ? CGSize{static_cast<float>(w), static_cast<float>(y)}
                                : CGSize{static_cast<float>(x), static_cast<float>(h)});
}

void VxPanel::takeTouch(platform::Object* owner, VxTouch* touch) {
  VxTouchDispatcher* touches = gameui::touchDispatcher();
  if (!touches || !touch) return;
  // A cancelled handler may let go of the touch; this keeps it valid to the end of the loop.
  const Ref<VxTouch> held(touch);
  // The list does not change during a dispatch (changes wait for its end);
  // its length is read anew anyway, and each handler is held through its call.
  const auto& handlers = touches->targetedHandlers();
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    const Ref<VxTargetedTouchHandler> handler = handlers[i];
    VxTouchSet* claimed = handler->claimedTouches();
    if (handler->delegate() == owner) {
      if (!claimed->containsObject(touch)) claimed->addObject(touch);
    } else if (claimed->containsObject(touch)) {
      // The handler still has the touch in its set during its cancel. One that takes no cancels
      // loses the touch without being told.
      if (handler->enabledSelectors() & kVxTouchSelectorCancelledBit) {
        handler->touchDelegate()->vxTouchCancelled(touch, nullptr);
      }
      claimed->removeObject(touch);
    }
  }
}

void VxPanel::createContent() {
  content_ = ClipLayer::node();
  if (content_) addChild(content_, kContentZ);
}

void VxPanel::setView(CGPoint position, CGSize size) {
  ensureContent();
  if (!content_) return;
  content_->setPosition(position);
  content_->setContentSize(size);
  // A view of 300 x 200 at (10, 20) makes the panel 320 x 240.
  setContentSize(CGSize{size.width + 2 * position.x, size.height + 2 * position.y});
}

void VxPanel::addContent(const Ref<VxNode>& node) {
  ensureContent();
  if (content_) content_->addContent(node);
}

VxNode* VxPanel::getContent() const { return content_ ? content_->getContent() : nullptr; }

void VxPanel::revisionSwipe() {
  if (content_) content_->revisionSwipe();
}

void VxPanel::updateContent() {
  if (content_) content_->updateContent();
}

void VxPanel::updateContentToBottom() {
  if (content_) content_->setContentToBottom();
}

void VxPanel::updateContentToTop(float offset) {
  if (content_) content_->setContentToTop(offset);
}

void VxPanel::updateContentToTop() {
  // moveBars runs only on touch moves, so the bar is placed here directly: a panel 400 high with a
  // bar of 80 puts it at y 320.
  if (scrollbar_) {
    scrollbar_->setPosition(
        CGPoint{contentSize().width, contentSize().height - scrollbar_->contentSize().height});
  }
  if (content_) content_->setContentToTop();
}

void VxPanel::updateContentToTopAndSetAligning(std::int32_t /*aligning*/) {
  if (content_) content_->setAligning(1);
  updateContentToTop();
}

void VxPanel::showScrollBar(const std::string& file) { showBar(scrollbar_, file, true); }

void VxPanel::showHorzScrollBar(const std::string& file) { showBar(scrollHorzbar_, file, false); }

// The bar is to the side as the side is to the content: a side of 400 and content of 1000 give
// 160. Content of 200 would give 800, which the vertical bar cuts back to 400. The old bar goes
// first, so the slot stays null if no new one can be made.
void VxPanel::showBar(Ref<VxNode>& slot, const std::string& file, bool vertical) {
  if (slot) {
    slot->stopAllActions();
    removeChild(slot, true);
    slot = nullptr;
  }
  auto probe = VxSprite::spriteWithFile(file);
  const float s = probe ? probe->contentSize().height : 0;
  const float side = vertical ? contentSize().height : contentSize().width;
  VxNode* content = getContent();
  const float contentSide = !content   ? 0
                            : vertical ? content->contentSize().height
                                       : content->contentSize().width;
  // Without content (or with none of any length) the whole side is in view.
  float length = contentSide > 0 ? side / contentSide * side : side;
  // Only the vertical bar is kept within the panel's side.
  if (vertical && length > side) length = side;
  // With an image 12 high, a computed length of 8 becomes 13, so very long content does not shrink
  // the bar below its image.
  if (length < s) length = s + 1;
  auto bar = StretchingImg::stretchingImg(file, vertical ? 2 : 1, whole(length), 0, whole(s * 0.5f));
  if (!bar) return;
  bar->setAnchorPoint(CGPoint{0.5f, 0});
  if (vertical) {
    // Centred on the right edge, from the bottom.
    bar->setPosition(CGPoint{contentSize().width, 0});
  } else {
    // Turned clockwise: along the bottom edge from the left.
    bar->setPosition(CGPoint{0, 0});
    // The anchor is the middle of the bar's lower end, so the turn swings its length to the right
    // from the corner.
    bar->setRotation(90);
  }
  addChild(bar, kBarZ);
  slot = bar;
  bar->stopAllActions();
  bar->runAction(VxFadeOut::actionWithDuration(2.0f));
}

void VxPanel::cutOffTouch(VxTouch* touch) { takeTouch(this, touch); }

bool VxPanel::checkIn(CGPoint point, CGPoint start, CGPoint end) {
  return start.x <= point.x && point.x <= end.x && start.y <= point.y && point.y <= end.y;
}

void VxPanel::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kPriority, false);
}

void VxPanel::onEnter() {
  VxLayerColor::onEnter();
  setIgnoreAnchorPointForPosition(true);
  setTouchEnabled(true);
  // This and the swipe direction are overwritten on each entry, so a caller's own choice has to be
  // set after the panel has entered the scene.
  setStealTouches(true);
  setSwipeDir(0);
}

void VxPanel::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  // Unregistered, the panel will hear nothing more of that touch; keeping it
  // would make the panel refuse every touch once it is back on the scene.
  scrollTouch_ = nullptr;
  VxLayerColor::onExit();
}

CGPoint VxPanel::glLocation(const VxTouch* touch) { return touch->locationInGL(); }

double VxPanel::nowMilliseconds() { return platform::Clock::shared().timeOfDay() * 1000.0; }

void VxPanel::fadeInBar(VxNode* bar) {
  bar->stopAllActions();
  bar->runAction(VxFadeIn::actionWithDuration(0.2f));
  isRunAct_ = true;
}

void VxPanel::fadeOutBar(VxNode* bar) {
  bar->stopAllActions();
  bar->runAction(VxFadeOut::actionWithDuration(1.0f));
  isRunAct_ = false;
}

bool VxPanel::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // One finger at a time: a second touch, or one while locked, is refused without changing
  // isTouchValid_.
  if (isLock_ || scrollTouch_ || !touch) return false;
  scrollTouch_ = touch;
  const CGPoint location = glLocation(touch);
  // The position is the lower-left corner, since onEnter has the anchor ignored. It is converted
  // to world space to be compared with the touch.
  const CGPoint corner = parent() ? parent()->convertToWorldSpace(position()) : position();
  const CGSize size = contentSize();
  if (!checkIn(location, corner, CGPoint{corner.x + size.width, corner.y + size.height})) {
    isTouchValid_ = false;
    scrollTouch_ = nullptr;
    return false;
  }
  touchSwipe_ = location;
  // Stays at the touch-down point to measure the whole drag, while touchSwipe_ moves to where the
  // drag starts.
  beginTouch_ = location;
  // Stops a coast still running from the last drag, so the finger catches the content.
  if (VxNode* content = getContent()) content->stopAllActions();
  state_ = 0;
  if (scrollbar_ && !isRunAct_) fadeInBar(scrollbar_.get());
  if (scrollHorzbar_ && !isRunAct_) fadeInBar(scrollHorzbar_.get());
  isTouchValid_ = true;
  // Holds the start time until vxTouchEnded turns it into the touch's duration.
  dropDelayTime_ = nowMilliseconds();
  return true;
}

void VxPanel::beginDrag(VxTouch* touch, CGPoint location) {
  state_ = 1;
  // Anchoring anew here keeps the content from jumping by the distance moved before the drag
  // counted.
  touchSwipe_ = location;
  if (content_) {
    // Stopped first, so that the position read next is the one the content rests at.
    content_->stopSwipe();
    layerSwipe_ = content_->getContentPosition();
  }
  if (stealTouches_) cutOffTouch(touch);
}

void VxPanel::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (isLock_ || !touch || touch != scrollTouch_) return;
  const Ref<VxPanel> self(this);  // a cancelled item may let go of the panel
  const CGPoint l = glLocation(touch);
  // The threshold is 0 unless a subclass sets it, and at 0 the first move event starts the drag.
  // From then on state_ 1 keeps the anchor fixed for the rest of the touch.
  if (state_ != 1 && (std::fabs(l.x - touchSwipe_.x) >= minimumTouchLengthToSlide_ ||
                      std::fabs(l.y - touchSwipe_.y) >= minimumTouchLengthToSlide_)) {
    beginDrag(touch, l);
  }
  if (state_ == 1) {
    // Worked out from the anchor each time, so no error adds up between moves: content at y -100
    // and a finger gone from 200 to 230 give -70.
    float x = layerSwipe_.x + (l.x - touchSwipe_.x);
    float y = layerSwipe_.y + (l.y - touchSwipe_.y);
    if (swipeDir_ == 1) x = layerSwipe_.x;
    if (swipeDir_ == 2) y = layerSwipe_.y;
    if (content_) content_->updateContentPosition(CGPoint{x, y});
  }
  moveBars();
}

// Content at y 0 puts the bar at the bottom, and the bar rises as the content goes down. With a
// panel of 400, content of 1000 and a bar of 160, y -300 gives 400 / 840 x 300, about 143. At y
// -600 the result is about 286, which is cut to 240 so that the bar ends at the panel's top.
void VxPanel::moveBars() {
  VxNode* content = getContent();
  const CGSize panel = contentSize();
  const CGPoint at = content ? content->position() : CGPoint{0, 0};
  const CGSize extent = content ? content->contentSize() : CGSize{0, 0};
  if (scrollbar_) {
    const float b = scrollbar_->contentSize().height;
    float y = 0;
    // Content no taller than the bar has no travel to show.
    if (at.y < 0 && extent.height - b > 0)
      y = panel.height / (extent.height - b) * std::fabs(std::trunc(at.y));
    if (y + b > panel.height) y = panel.height - b;
    scrollbar_->setPosition(CGPoint{scrollbar_->position().x, y});
  }
  if (scrollHorzbar_) {
    const float bw = scrollHorzbar_->contentSize().width;
    const float bh = scrollHorzbar_->contentSize().height;
    float x = 0;
    if (at.x < 0 && extent.width - bw > 0)
      x = panel.width / (extent.width - bw) * std::fabs(std::trunc(at.x));
    // Turned by 90 degrees, the bar has its height along the panel's width, so the height is what
    // must fit.
    if (x + bh > panel.width) x = panel.width - bh;
    scrollHorzbar_->setPosition(CGPoint{x, scrollHorzbar_->position().y});
  }
}

void VxPanel::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (isLock_ || !touch || touch != scrollTouch_) return;
  if (scrollHorzbar_ && isRunAct_) fadeOutBar(scrollHorzbar_.get());
  if (isRunAct_ && scrollbar_) fadeOutBar(scrollbar_.get());
  dropDelayTime_ = nowMilliseconds() - dropDelayTime_;

  const CGPoint l = glLocation(touch);
  VxNode* content = getContent();
  if (content && content_) {
    const int dy = whole(l.y - beginTouch_.y);
    const int t = whole(static_cast<float>(dy) + content->position().y);
    // Coasts only if the landing point still fills the panel's height and the touch lasted under a
    // second. Content 1000 high, now at y -300 in a panel of 400 after a drag of 80 upwards, would
    // land at -220: that is not above 0, and 780 is at least 400, so it travels on.
    if (t <= 0 && whole(static_cast<float>(t) + content->contentSize().height) >= contentSize().height &&
        dropDelayTime_ < 1000) {
      // The content travels the drag's vertical distance once more, fast at
      // first, then returns to its range.
      platform::WeakRef<ClipLayer> clip(content_);
      auto coast = VxEaseIn::actionWithAction(
          VxMoveBy::actionWithDuration(2.0f, CGPoint{0, static_cast<float>(dy)}), 0.5f);
      // The block refers to the clip layer only weakly, so a pending coast does not prolong the
      // layer's life; if the layer is gone by then, nothing happens.
      auto settle = VxCallBlock::actionWithBlock([clip] {
        if (auto layer = clip.lock()) layer->revisionSwipe();
      });
      content->runAction(VxSequence::actionOne(coast, settle));
    } else {
      content_->revisionSwipe();
    }
  }
  dropDelayTime_ = 0;
  // The panel hears the end before its items do, so an item acting on a tap already reads the
  // answer for this touch.
  isTouchValid_ = state_ == 0;
  scrollTouch_ = nullptr;
}

void VxPanel::vxTouchCancelled(VxTouch* touch, VxEvent* /*event*/) {
  if (touch && touch == scrollTouch_) scrollTouch_ = nullptr;
}
