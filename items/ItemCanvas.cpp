/*
 * Lays bag pages side by side, finds free or matching slots across them and slides the strip to
 * the focused page. Creation sets the page limit and the place of the next page, then adds the
 * first pages; later ones are made when a slot is asked for and no page has one. The page list
 * holds plain pointers, kept valid by the pages being children of the strip, so the two must
 * change together. The owner is held weakly and locked for each use, so its reports are skipped
 * when it is gone.
 */
#include "items/ItemCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/GameConfigure.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "items/ItemManager.h"
#include "items/ItemTray.h"
#include "items/ItemTrayContainer.h"

namespace {

// The base page limit of a strip; the player's VIP level adds to it.
constexpr std::int64_t kItemCanvasBasePages = 5;

}  // namespace

Ref<ItemCanvas> ItemCanvas::createCanvas(std::int32_t pages, ItemManager* owner) {
  Ref<ItemCanvas> canvas = node();
  if (!canvas || !canvas->initWithCapacity(pages, owner)) return nullptr;
  return canvas;
}

ItemCanvas::~ItemCanvas() = default;

bool ItemCanvas::initWithCapacity(std::int32_t pages, ItemManager* owner) {
  owner_ = owner;
  // The sum is made in 64 bits and clamped before it is narrowed: VIP level 3 gives 8 pages, and a
  // level of -9 would still give 1.
  const std::int64_t limit = kItemCanvasBasePages + GameConfigure::shared().getPlayerVipLevel();
  maxCount_ = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(limit, 1, std::numeric_limits<std::int32_t>::max()));
  paintX_ = 0;
  paintY_ = 0;
  startIndex_ = 0;
  setContentSize(CGSize{0, 0});
  for (std::int32_t i = 0; i < std::max(pages, 1); ++i) capacity();
  return true;
}

ItemTrayContainer* ItemCanvas::capacity() {
  Ref<ItemTrayContainer> page = ItemTrayContainer::initWithIndex(kRows, kColumns, startIndex_);
  if (!page) return nullptr;
  // The strip takes the page as a child first; the plain pointer stored below outlives the local
  // reference only because of that.
  addChild(page, kPageZ);
  eachSize_ = page->contentSize();
  page->setPosition(CGPoint{paintX_, paintY_});
  // With pages 300 wide, the third lies at x 600, has tags from 24 and brings the strip to a width
  // of 900.
  paintX_ += eachSize_.width;
  startIndex_ += kPageSlots;
  setContentSize(sizeAdd(contentSize(), eachSize_));
  pages_.push_back(page.get());
  // Told last, so that the count includes the new page.
  if (Ref<ItemManager> owner = owner_.lock()) owner->updatePageDotCount(pageCount());
  return page.get();
}

CGSize ItemCanvas::sizeAdd(CGSize a, CGSize b) { return CGSize{a.width + b.width, std::max(a.height, b.height)}; }

std::int32_t ItemCanvas::pageCount() const { return static_cast<std::int32_t>(pages_.size()); }

ItemTrayContainer* ItemCanvas::pageAt(std::int32_t k) const {
  if (k < 0 || k >= pageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(k)];
}

void ItemCanvas::openMarketModel(bool on) {
  for (ItemTrayContainer* page : pages_) page->openMarketModel(on);
}

ItemTray* ItemCanvas::addItem(const platform::Value& entry, std::int32_t type) {
  ItemTray* tray = getFreeItemTray();
  if (tray) tray->addItem(entry, type);
  return tray;
}

// Goes by the focus at the time of the call. A later setFocusIndex changes no page's visibility,
// so call this or openAll again after it.
void ItemCanvas::hideOther() {
  for (std::int32_t k = 0; k < pageCount(); ++k) pages_[static_cast<std::size_t>(k)]->setVisible(k == focusIndex_);
}

void ItemCanvas::openAll() {
  for (ItemTrayContainer* page : pages_) page->setVisible(true);
}

// Pages are asked in order, so a slot freed on an early page is filled before a later one.
ItemTray* ItemCanvas::getFreeItemTray() {
  for (ItemTrayContainer* page : pages_) {
    if (ItemTray* tray = page->getFreeTray()) return tray;
  }
  if (pageCount() < maxCount_) {
    if (ItemTrayContainer* page = capacity()) return page->getFreeTray();
  }
  return nullptr;
}

void ItemCanvas::freeAllSelect() {
  for (ItemTrayContainer* page : pages_) page->freeAllSelect();
}

ItemTray* ItemCanvas::removeItemTrayWith(std::int32_t id, std::int32_t type) {
  for (ItemTrayContainer* page : pages_) {
    if (ItemTray* tray = page->removeItemTrayWith(id, type)) return tray;
  }
  return nullptr;
}

ItemTray* ItemCanvas::getEventTray(VxTouch* touch) {
  // Null for a strip without pages, where focus 0 is out of range.
  ItemTrayContainer* page = pageAt(focusIndex_);
  return page ? page->getEventTray(touch) : nullptr;
}

void ItemCanvas::setFocusIndex(std::int32_t index) {
  lastIndex_ = focusIndex_;
  // The indicator hears the page the strip settles on: an index past the
  // ends would leave its marker on a page the strip no longer shows.
  focusIndex_ = std::clamp(index, 0, std::max(pageCount() - 1, 0));
  if (Ref<ItemManager> owner = owner_.lock()) owner->updatePageDotIndex(focusIndex_);
  const CGPoint target{-(eachSize_.width * static_cast<float>(focusIndex_)), position().y};
  const float distance = std::fabs(position().x - target.x);
  // One second per page width, capped: 150 points off at width 300 takes 0.5 s. The width test
  // avoids a division by zero.
  const float duration =
      eachSize_.width > 0 ? std::min(kMaxSnapSeconds, distance / eachSize_.width) : 0.0f;
  // Stops an earlier snap before either way of moving, or it would go on pulling the strip to its
  // old target.
  stopAllActions();
  if (duration <= 0) {
    setPosition(target);
    return;
  }
  runAction(VxEaseBackOut::actionWithAction(VxMoveTo::actionWithDuration(duration, target)));
}

void ItemCanvas::visit() {
  if (!visible()) return;
  Ref<ItemManager> owner = owner_.lock();
  CGRect clip{};
  if (!owner || pages_.empty() || !owner->clipRect(clip)) {
    VxLayer::visit();
    return;
  }
  // The pages' extent in world points along x; pages wholly outside the
  // clip are hidden for this visit only.
  const float originX = convertToWorldSpace(CGPoint{0, 0}).x;
  // Measured from a second converted point, so the scale of the strip and its parents is counted.
  const float pageWidth = convertToWorldSpace(CGPoint{eachSize_.width, 0}).x - originX;
  const float clipLeft = clip.origin.x;
  const float clipRight = clip.origin.x + clip.size.width;
  culled_.clear();
  for (std::size_t k = 0; k < pages_.size(); ++k) {
    ItemTrayContainer* page = pages_[k];
    // Pages hidden by hideOther stay out of culled_, or the loop after drawing would show them.
    if (!page->visible()) continue;
    const float a = originX + pageWidth * static_cast<float>(k);
    const float b = a + pageWidth;
    if (std::max(a, b) <= clipLeft || std::min(a, b) >= clipRight) {
      page->setVisible(false);
      culled_.push_back(page);
    }
  }
  VxLayer::visit();
  for (ItemTrayContainer* page : culled_) page->setVisible(true);
  culled_.clear();
}
