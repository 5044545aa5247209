/*
 * Derives page numbers from the content's position and size on each call, so there is no page
 * index to keep in step. pageTurning takes the place where a drag left the strip, picks a resting
 * x and runs an eased move there. The only stored state is the receiver and its selector, told
 * once the move is over.
 */
#include "ui/ClipPageLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"

namespace gameui {

namespace {

// A whole number of pages as an int; ratios that are not finite, or beyond
// the int range, count as none.
std::int32_t wholePages(float ratio) {
  const float cut = std::trunc(ratio);
  // The limit is the largest float below 2 to the 31st; casting a larger value to a 32-bit int
  // would be undefined.
  if (!std::isfinite(cut) || std::fabs(cut) > 2147483520.0f) return 0;
  return static_cast<std::int32_t>(cut);
}

}  // namespace

Ref<ClipPageLayer> ClipPageLayer::node() { return makeNode<ClipPageLayer>(); }

float ClipPageLayer::getPageDimension(bool horizontal) const {
  return horizontal ? contentSize().width : contentSize().height;
}

std::int32_t ClipPageLayer::getPageCount(bool horizontal) const {
  VxNode* content = getContent();
  if (!content) return -1;
  const float page = getPageDimension(horizontal);
  if (page <= 0) return 0;
  return wholePages((horizontal ? content->contentSize().width : content->contentSize().height) / page);
}

std::int32_t ClipPageLayer::getCurrentPageCount(bool horizontal) const {
  VxNode* content = getContent();
  const float page = getPageDimension(true);
  if (!horizontal || !content || page <= 0) return 0;
  // Scrolling forward makes x negative, hence the absolute value: x -650 with pages 320 wide gives
  // 2.
  return std::abs(wholePages(content->position().x / page));
}

void ClipPageLayer::updateContentPositionWithPage(CGPoint point) {
  VxNode* content = getContent();
  if (!content) return;
  const CGSize c = content->contentSize();
  const CGSize v = contentSize();
  if (c.width <= v.width) point.x = (v.width - c.width) * 0.5f;
  if (c.height <= v.height) point.y = (v.height - c.height) * 0.5f;
  content->setPosition(point);
}

void ClipPageLayer::pageTurning(std::int32_t direction) {
  VxNode* content = getContent();
  if (!content || (direction != 1 && direction != 2)) return;
  const float b = content->position().x;
  const float c = getPageDimension(true);
  // The x that shows the last page: a strip of 960 with a page of 320 gives -640.
  const float last = -(content->contentSize().width - c);
  float target = 0;
  if (b > 0) {
    target = 0;
  } else if (b < last) {
    target = last;
  } else if (c > 0) {
    const float f = static_cast<float>(wholePages(b / c));
    if (direction == 1) {
      // Going back, left is the page being left. With pages of 320, a drag from -320 to -200
      // covers 120, more than a third, and lands on 0; stopping at -250 returns to -320.
      const float left = c * (f - 1);
      target = std::fabs(b - left) > c / 3 ? std::min(c * f, 0.0f) : left;
    } else {
      // Going forward, left is the page the drag began on: x -120 moves on to -320, while x -50
      // returns to 0.
      const float left = c * f;
      target = std::fabs(b - left) > c / 3 ? std::max(left - c, last) : left;
    }
  }
  auto move = VxEaseBackOut::actionWithAction(
      VxMoveTo::actionWithDuration(0.5f, CGPoint{target, content->position().y}));
  if (pageTarget_.expired() || !pageCall_) {
    content->runAction(move);
    return;
  }
  // The block holds copies of the weak reference and the selector, and locks only when it runs,
  // since the receiver may be gone by the end of the half second.
  auto told = VxCallBlock::actionWithBlock([target = pageTarget_, call = pageCall_] {
    if (auto receiver = target.lock()) call(receiver.get());
  });
  content->runAction(VxSequence::actionOne(move, told));
}

}  // namespace gameui
