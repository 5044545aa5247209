/*
 * Moves the target node opposite to a followed node, so that the followed position lands at the
 * window's centre. Initialisation reads the window size and, given a world rectangle, turns it
 * into limits for the target's position; step then applies these on each call. The action is done
 * once the followed node stops running.
 */
#include "engine/actions/VxFollow.h"

#include "engine/core/VxDirector.h"
#include "engine/support/vxPointExtension.h"

Ref<VxFollow> VxFollow::actionWithTarget(VxNode* followedNode) {
  auto follow = make<VxFollow>();
  return follow->initWithTarget(followedNode) ? follow : nullptr;
}

Ref<VxFollow> VxFollow::actionWithTarget(VxNode* followedNode, const CGRect& worldBoundary) {
  auto follow = make<VxFollow>();
  return follow->initWithTarget(followedNode, worldBoundary) ? follow : nullptr;
}

bool VxFollow::initWithTarget(VxNode* followedNode) {
  if (!followedNode || !VxAction::init()) return false;
  followedNode_ = Ref<VxNode>(followedNode);
  boundarySet_ = false;
  boundaryFullyCovered_ = false;
  VxDirector* director = VxDirector::sharedDirector();
  // The size is read once, so a later window resize does not reach this action.
  const CGSize winSize = director ? director->winSize() : CGSize{};
  fullScreenSize_ = CGPoint{winSize.width, winSize.height};
  halfScreenSize_ = CGPoint{winSize.width * 0.5f, winSize.height * 0.5f};
  return true;
}

bool VxFollow::initWithTarget(VxNode* followedNode, const CGRect& worldBoundary) {
  // This must come first: it resets the boundary flags and fills fullScreenSize_, which the limits
  // below are computed from.
  if (!initWithTarget(followedNode)) return false;
  boundarySet_ = true;
  const float x = worldBoundary.origin.x;
  const float y = worldBoundary.origin.y;
  const float w = worldBoundary.size.width;
  const float h = worldBoundary.size.height;
  // With a window 480 wide and a world from 0 to 1000, the target's x may range from 480 - 1000 =
  // -520 to 0.
  leftBoundary_ = fullScreenSize_.x - (x + w);
  rightBoundary_ = -x;
  topBoundary_ = -y;
  bottomBoundary_ = fullScreenSize_.y - (y + h);
  // A world narrower (lower) than the window: the target stays centred on that axis.
  if (rightBoundary_ < leftBoundary_) {
    // A world 400 wide gives left 80 and right 0, so both become 40.
    rightBoundary_ = leftBoundary_ = (leftBoundary_ + rightBoundary_) * 0.5f;
  }
  if (topBoundary_ < bottomBoundary_) {
    topBoundary_ = bottomBoundary_ = (topBoundary_ + bottomBoundary_) * 0.5f;
  }
  if (topBoundary_ == bottomBoundary_ && leftBoundary_ == rightBoundary_) boundaryFullyCovered_ = true;
  return true;
}

Ref<VxAction> VxFollow::copy() const {
  auto copy = make<VxFollow>();
  copy->init();
  copy->setTag(tag_);
  return copy;
}

void VxFollow::step(float) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  const CGPoint followed = followedNode_ ? followedNode_->position() : CGPoint{0.0f, 0.0f};
  if (boundarySet_) {
    if (boundaryFullyCovered_) return;
    // With those limits of -520 to 0, a followed x of 300 gives 240 - 300 = -60, while 900 gives
    // -660, held at -520.
    node->setPosition(CGPoint{vxClampFloat(halfScreenSize_.x - followed.x, leftBoundary_, rightBoundary_),
                              vxClampFloat(halfScreenSize_.y - followed.y, bottomBoundary_, topBoundary_)});
  } else {
    node->setPosition(CGPoint{halfScreenSize_.x - followed.x, halfScreenSize_.y - followed.y});
  }
}

bool VxFollow::isDone() const { return !followedNode_ || !followedNode_->isRunning(); }

void VxFollow::stop() {
  target_ = nullptr;
  VxAction::stop();
}
