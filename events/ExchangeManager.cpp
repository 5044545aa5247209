/*
 * Shows the package cells on one tall canvas layer that moves behind a fixed, clipped view. A
 * touch inside the view sets state 1, its first sufficient move turns that into state 3 and drags
 * the canvas, and its end decides between a tap and a spring back before the state returns to 0. A
 * tap is converted to canvas coordinates, matched against the cells and reported through the
 * select call. Canvas positions are zero or negative while the content is within its limits,
 * because the canvas is at least as tall as the view.
 */
#include "events/ExchangeManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxArray.h"
#include "events/ExchangeItem.h"
#include "ui/uiDevice.h"

namespace {

float exchangeListSize(float padSize) { return gameui::onPad() ? padSize : padSize / 2; }

}  // namespace

Ref<ExchangeManager> ExchangeManager::initWithSize(CGSize size) {
  Ref<ExchangeManager> view = makeNode<ExchangeManager>();
  // The size has to be set before setContentLayer, which aligns the canvas with the view's height.
  if (view) view->setContentSize(size);
  return view;
}

Ref<ExchangeManager> ExchangeManager::buildList(const platform::List& goods, bool firstPurchaseOpen,
                                                std::int32_t* selected) {
  // No packages give no list, and *selected is left as it was.
  if (goods.empty()) return nullptr;
  const float margin = exchangeListSize(kMargin);
  const float spacing = exchangeListSize(kSpacing);
  const float cellHeight = exchangeListSize(kCellHeight);
  const CGSize view{exchangeListSize(kViewWidth), exchangeListSize(kViewHeight)};
  const auto n = static_cast<float>(goods.size());
  // On a pad six packages need 26 + 516 + 40 = 582 points; five need 26 + 430 + 32 = 488, just
  // under the view's 489.
  const float contentHeight = 2 * margin + n * cellHeight + (n - 1) * spacing;

  Ref<VxLayer> canvas = VxLayer::node();
  // Never lower than the view, so a short list still hangs from the top and the two limits in
  // restingPoint cannot contradict each other.
  canvas->setContentSize(CGSize{view.width, std::max(contentHeight, view.height)});
  const float top = canvas->contentSize().height;
  for (std::size_t i = 0; i < goods.size(); ++i) {
    const platform::Value& package = goods[i];
    const std::int32_t gid = platform::intValue(platform::get(package, "id"));
    const std::int64_t coins = platform::int64Value(platform::get(package, "coin"));
    Ref<ExchangeItem> cell = ExchangeItem::node();
    // The values are filled in before addChild, since the cell reads level, name and count when it
    // first enters.
    cell->setGid(gid);
    cell->setLevel(ExchangeItem::levelForCoins(coins));
    cell->setName(platform::stringValue(platform::get(package, "name")));
    cell->setCount(coins);
    cell->setIsFirstExchange(firstPurchaseOpen);
    cell->setFreeCount(platform::intValue(platform::get(package, "freeCoin")));
    cell->setIsSelected(i == 0);
    const auto at = static_cast<float>(i);
    // y grows upwards, so the cells are placed down from the top by their lower edges. With a
    // height of 582 the first is at 582 - 13 - 86 = 483, the second at 389 and the sixth at 13,
    // which leaves the bottom margin.
    cell->setPosition(CGPoint{margin, top - margin - spacing * at - cellHeight * (at + 1)});
    // canvasTapped gets the package id back by subtracting the same base from the tag.
    canvas->addChild(cell, 0, gid + ExchangeItem::kCellTagBase);
    if (i == 0 && selected) *selected = gid;
  }

  Ref<ExchangeManager> list = initWithSize(view);
  list->setTag(kListTag);
  list->setContentLayer(canvas);
  return list;
}

ExchangeManager::~ExchangeManager() {
  if (canvas_) canvas_->removeFromParentAndCleanup(true);
}

void ExchangeManager::setContentLayer(const Ref<VxLayer>& layer) {
  if (!layer) return;
  if (canvas_) canvas_->removeFromParentAndCleanup(true);
  canvas_ = layer;
  // A canvas of 582 in a view of 489 starts at y = -93: its top meets the view's top and the rest
  // hangs below.
  canvas_->setPosition(CGPoint{0, contentSize().height - canvas_->contentSize().height});
  addChild(canvas_);
}

std::vector<ExchangeItem*> ExchangeManager::cells() const {
  std::vector<ExchangeItem*> found;
  if (!canvas_) return found;
  const VxArray* children = canvas_->children();
  if (!children) return found;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    // Children of another class are skipped. The pointers are borrowed from the canvas and hold no
    // reference of their own.
    if (auto* cell = dynamic_cast<ExchangeItem*>(children->objectAtIndex(i))) found.push_back(cell);
  }
  return found;
}

void ExchangeManager::updateListWithStatus(bool firstPurchaseOpen) {
  for (ExchangeItem* cell : cells()) cell->setIsFirstExchange(firstPurchaseOpen);
}

void ExchangeManager::onEnter() {
  VxLayer::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kTouchPriority, true);
}

void ExchangeManager::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  // A drag cut short by leaving is forgotten, so the next entry starts with no touch and state 0.
  scrollTouch_ = nullptr;
  state_ = 0;
  VxLayer::onExit();
}

void ExchangeManager::visit() {
  if (!visible()) return;
  const CGSize size = contentSize();
  const CGPoint at = position();
  // The position is in the parent's space while the clip needs world coordinates, so the parent
  // converts it.
  const CGPoint corner = parent() ? parent()->convertToWorldSpace(at) : at;
  const CGRect rect{{std::trunc(corner.x), std::trunc(corner.y)}, {std::trunc(size.width), std::trunc(size.height)}};
  // Push and pop have to stay paired around the drawing; a missing pop would leave the clip on
  // whatever is drawn next.
  VxScissorStack::push(rect);
  VxLayer::visit();
  VxScissorStack::pop();
}

// All four edges count as inside. The start has to be the lower left corner and the end the upper
// right one, or nothing matches.
bool ExchangeManager::checkIn(CGPoint point, CGPoint start, CGPoint end) {
  return point.x >= start.x && point.x <= end.x && point.y >= start.y && point.y <= end.y;
}

bool ExchangeManager::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || !touchBeganAt(touch->locationInGL())) return false;
  // Later moves and the end count only for this touch; other fingers are ignored there.
  scrollTouch_ = touch;
  return true;
}

void ExchangeManager::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (touch && touch == scrollTouch_) touchMovedTo(touch->locationInGL());
}

void ExchangeManager::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (touch && touch == scrollTouch_) touchEndedAt(touch->locationInGL());
}

void ExchangeManager::vxTouchCancelled(VxTouch* touch, VxEvent* /*event*/) {
  // A cancelled touch selects nothing.
  if (touch == scrollTouch_) {
    scrollTouch_ = nullptr;
    state_ = 0;
  }
}

bool ExchangeManager::touchBeganAt(CGPoint point) {
  const CGPoint corner = parent() ? parent()->convertToWorldSpace(position()) : position();
  const CGSize size = contentSize();
  if (!checkIn(point, corner, CGPoint{corner.x + size.width, corner.y + size.height})) return false;
  touchSwipe_ = point;
  state_ = 1;
  moveDis_ = 0;
  return true;
}

void ExchangeManager::touchMovedTo(CGPoint point) {
  // The minimum length is 0 as declared, so the first move event already starts the drag.
  if (state_ == 1 && (std::fabs(point.x - touchSwipe_.x) >= minimumTouchLengthToSlide_ ||
                      std::fabs(point.y - touchSwipe_.y) >= minimumTouchLengthToSlide_)) {
    state_ = 3;
    // The drag is measured from here and not from the touch's start, so the content does not jump
    // by the distance already moved.
    touchSwipe_ = point;
    if (canvas_) {
      // A running spring back is stopped before the position is read; otherwise it would go on
      // moving the canvas against the finger.
      canvas_->stopAllActions();
      layerSwipe_ = canvas_->position();
    }
  }
  if (state_ != 3) return;
  const float dy = point.y - touchSwipe_.y;
  if (canvas_) canvas_->setPosition(CGPoint{layerSwipe_.x, layerSwipe_.y + dy});
  // Adds the offset from the drag's start at every move, not the step since the last one: offsets
  // of 2, 4 and 5 gather 11, which on a pad is no longer a tap.
  moveDis_ += std::fabs(dy);
}

void ExchangeManager::touchEndedAt(CGPoint point) {
  scrollTouch_ = nullptr;
  if (state_ == 1) {
    canvasTapped(point);
  } else if (state_ == 3) {
    if (moveDis_ < exchangeListSize(10)) canvasTapped(point);
    revisionSwipe();
  }
  state_ = 0;
}

void ExchangeManager::canvasTapped(CGPoint point) {
  if (!canvas_) return;
  // The canvas's own space already accounts for scrolling, and the cells' boxes are in that space
  // too.
  const CGPoint inside = canvas_->convertToNodeSpace(point);
  const std::vector<ExchangeItem*> all = cells();
  ExchangeItem* hit = nullptr;
  for (ExchangeItem* cell : all) {
    const CGRect box = cell->boundingBox();
    if (checkIn(inside, box.origin, CGPoint{box.origin.x + box.size.width, box.origin.y + box.size.height})) {
      hit = cell;
      break;
    }
  }
  if (!hit) return;
  // The window may drop this list from inside the call.
  const Ref<ExchangeManager> keep(this);
  // The cells change before the call, so the owner finds the new selection in place.
  for (ExchangeItem* cell : all) cell->setIsSelected(cell == hit);
  if (selectCall_) selectCall_(hit->tag() - ExchangeItem::kCellTagBase);
}

CGPoint ExchangeManager::restingPoint() const {
  if (!canvas_) return CGPoint{0, 0};
  const CGPoint at = canvas_->position();
  const float viewHeight = contentSize().height;
  const float layerHeight = canvas_->contentSize().height;
  // With a view of 489 and a canvas of 582, y may lie between -93 and 0. At 20 the bottom has been
  // pulled too high and the result is 0; at -120 the top ends at 462, short of 489, and the result
  // is -93.
  if (at.y > 0) return CGPoint{0, 0};
  if (at.y + layerHeight < viewHeight) return CGPoint{0, viewHeight - layerHeight};
  return at;
}

void ExchangeManager::revisionSwipe() {
  if (!canvas_) return;
  const CGPoint at = canvas_->position();
  const CGPoint target = restingPoint();
  // The exact comparison works because restingPoint returns the position unchanged when it is
  // within the limits.
  if (target.x == at.x && target.y == at.y) return;
  canvas_->stopAllActions();
  canvas_->runAction(VxEaseElasticOut::actionWithAction(VxMoveTo::actionWithDuration(1.0f, target), 0.8f));
}
