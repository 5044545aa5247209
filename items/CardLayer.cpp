/*
 * Lays cards out as pages side by side in one wide list, and shows one page at a time by sliding
 * that list behind a clip rectangle. initPage or initPageWithCount settles the page count, and
 * buildGrid then makes the list, the cards and the page dots. Touches drag the list, and on
 * release updatePageWithMovePos picks the page that setPageIndex slides to. cutRect_ ties these
 * together: it is the clip, the touch area and, by its width, the distance between pages. Cards
 * near the current page are made visible, which lets them build their deferred pictures.
 */
#include "items/CardLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/Clock.h"
#include "ui/PageDot.h"
#include "ui/uiDevice.h"

namespace {

// The card grid's gap between cards and around them.
float cardGridSpacing() { return gameui::onPad() ? 8.0f : 4.0f; }

// All four edges count as inside, unlike touchInCut, which leaves out the right and top ones: with
// x from 0 to 300, a point at 300 passes here but not there.
bool cardRectHolds(const CGRect& rect, CGPoint p) {
  return p.x >= rect.origin.x && p.x <= rect.origin.x + rect.size.width && p.y >= rect.origin.y &&
         p.y <= rect.origin.y + rect.size.height;
}

}  // namespace

Ref<CardLayer> CardLayer::create() {
  auto layer = make<CardLayer>();
  const CGSize window = gameui::windowSize();
  if (!layer->initWithColor(_vxColor4B{0, 0, 0, 0}, window.width, window.height)) return nullptr;
  return layer;
}

// Every entry puts the grid back to 4 rows of 3 on one page, so other sizes have to be set after
// entering and before initPage. onExit drops the cards, so a layer that enters again needs its
// grid built again.
void CardLayer::onEnter() {
  VxLayerColor::onEnter();
  row_ = 4;
  column_ = 3;
  capacity_ = 12;
  pagesCount_ = 1;
  touchStartTime_ = -1;
  cutRect_ = CGRect{{0, 0}, contentSize()};
  setTouchEnabled(true);
}

void CardLayer::onExit() {
  removeAllChildrenWithCleanup(true);
  cards_.reset();
  VxLayerColor::onExit();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
}

// Jumps without a slide. The index is clamped to the existing pages, and page 2 of a 300 wide cut
// puts the list at x -600.
void CardLayer::startPageIndex(std::int32_t index) {
  pageIndex_ = std::clamp(index, 0, std::max(pagesCount_ - 1, 0));
  if (auto* dots = dynamic_cast<gameui::PageDot*>(getChildByTag(kPageDotTag))) {
    dots->setIndex(static_cast<std::uint32_t>(pageIndex_));
  }
  showPages(pageIndex_ - 1, pageIndex_ + 1);
  if (Ref<VxLayerList> list = cards_.lock()) {
    list->setPosition(CGPoint{-static_cast<float>(pageIndex_) * cutRect_.size.width, list->position().y});
  }
}

// Slides to a page. Giving the current index is useful too: it brings a half-dragged list back
// into place.
void CardLayer::setPageIndex(std::int32_t index) {
  const std::int32_t from = pageIndex_;
  pageIndex_ = std::clamp(index, 0, std::max(pagesCount_ - 1, 0));
  if (auto* dots = dynamic_cast<gameui::PageDot*>(getChildByTag(kPageDotTag))) {
    dots->setIndex(static_cast<std::uint32_t>(pageIndex_));
  }
  // The pages the slide passes show on the way.
  showPages(std::min(from, pageIndex_) - 1, std::max(from, pageIndex_) + 1);
  Ref<VxLayerList> list = cards_.lock();
  if (!list) return;
  // A slide still running would pull against the new one; the new slide starts from wherever the
  // list has got to.
  list->stopAllActions();
  const CGPoint to{-static_cast<float>(pageIndex_) * cutRect_.size.width, list->position().y};
  list->runAction(VxSequence::actions(VxMoveTo::actionWithDuration(kPageSlideTime, to),
                                      VxCallBlock::actionWithBlock([] {})));
}

// Children are stored row by row across all pages, not page by page. With 3 columns and 2 pages a
// list row holds 6 cards, so index 10 is place 4 of its row and belongs to page 1.
std::int32_t CardLayer::pageOfIndex(std::size_t index) const {
  const auto listColumns = static_cast<std::size_t>(std::max(column_, 1)) * std::max(pagesCount_, 1);
  return static_cast<std::int32_t>((index % listColumns) / static_cast<std::size_t>(std::max(column_, 1)));
}

void CardLayer::showNeighPage() { showPages(pageIndex_ - 1, pageIndex_ + 1); }

void CardLayer::showPages(std::int32_t first, std::int32_t last) {
  const std::vector<Card*> all = getLayerItemArray();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::int32_t page = pageOfIndex(i);
    all[i]->setVisible(page >= first && page <= last);
  }
}

void CardLayer::hideOtherPage() {
  const std::vector<Card*> all = getLayerItemArray();
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->setVisible(pageOfIndex(i) == pageIndex_);
}

bool CardLayer::checkPosIsInNowPage(CGPoint worldPoint) {
  return cardRectHolds(cutRect_, convertToNodeSpace(worldPoint));
}

bool CardLayer::checkIsInNowPage(Card* card) {
  Ref<VxLayerList> list = cards_.lock();
  if (!card || !list) return false;
  // The card's position is relative to the list, so the list's slide is added to bring it into the
  // layer's space. That one point decides, not the card's whole box.
  const CGPoint p{card->position().x + list->position().x, card->position().y + list->position().y};
  return cardRectHolds(cutRect_, p);
}

std::vector<Card*> CardLayer::getLayerItemArray() const {
  std::vector<Card*> all;
  Ref<VxLayerList> list = cards_.lock();
  if (!list || !list->children()) return all;
  VxArray* children = list->children();
  all.reserve(children->count());
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    if (auto* card = dynamic_cast<Card*>(children->objectAtIndex(i))) all.push_back(card);
  }
  return all;
}

void CardLayer::initPage() {
  // A grid of no rows or columns holds nothing; it still has one page.
  const std::int64_t perPage = static_cast<std::int64_t>(std::max(row_, 0)) * std::max(column_, 0);
  // Rounds up to full pages: capacity 13 at 12 a page gives 2 pages, and capacity_ becomes 24. The
  // clamp keeps at least one page and keeps the new capacity within 32 bits.
  std::int64_t pages = perPage > 0 ? (static_cast<std::int64_t>(capacity_) + perPage - 1) / perPage : 1;
  pages = std::clamp<std::int64_t>(pages, 1, INT32_MAX / std::max<std::int64_t>(perPage, 1));
  pagesCount_ = static_cast<std::int32_t>(pages);
  capacity_ = static_cast<std::int32_t>(pages * perPage);
  fillFrom_ = 0;
  buildGrid(true);
  startPageIndex(0);
}

void CardLayer::initPageWithCount(std::int32_t pages) {
  // The old list and dots go first, because buildGrid adds new ones without looking for earlier
  // ones. The capacity then comes from the page count, whatever it was before.
  removeAllChildrenWithCleanup(true);
  cards_.reset();
  const std::int64_t perPage = static_cast<std::int64_t>(std::max(row_, 0)) * std::max(column_, 0);
  pagesCount_ = std::clamp<std::int32_t>(
      pages, 1, static_cast<std::int32_t>(INT32_MAX / std::max<std::int64_t>(perPage, 1)));
  capacity_ = static_cast<std::int32_t>(pagesCount_ * perPage);
  fillFrom_ = 0;
  buildGrid(false);
  setPageIndex(0);
}

void CardLayer::buildGrid(bool rounded) {
  const bool pad = gameui::onPad();
  const float s = cardGridSpacing();
  Ref<VxLayerList> list = VxLayerList::meshlist(row_, column_ * pagesCount_, CGPoint{s, s}, s, s);
  if (!list) return;
  list->setIsDownward(true);
  list->setDelegate(this);
  list->setIsForce(false);
  // The cards go in without a layout each; the list lays them out once it
  // is added (and has their sizes). A card makes its pictures when its page
  // comes near: the others are clipped away.
  for (std::int32_t i = 0; i < capacity_; ++i) {
    Ref<Card> card = Card::node();
    card->setDefersPictures(true);
    list->VxLayerColor::addChild(card, 0, 0);
  }
  list->setPosition(CGPoint{0, 0});
  addChild(list);
  // Needs the list added first: a card takes its size from the empty frame, which it sets in its
  // onEnter.
  list->_layout();
  cards_ = list;
  setContentSize(list->contentSize());
  const float w = contentSize().width / static_cast<float>(pagesCount_);
  cutRect_ = CGRect{{0, 0}, {w, contentSize().height}};

  Ref<gameui::PageDot> dots = gameui::PageDot::node();
  if (dots) {
    addChild(dots, kPageDotZ, kPageDotTag);
    dots->setDotCount(static_cast<std::uint32_t>(pagesCount_));
    if (rounded) {
      pad ? dots->setSize(w, 26) : dots->setSize(w / 2, 13);
    } else {
      pad ? dots->setSize(w / 2, 26) : dots->setSize(w, 13);
    }
    dots->setIndex(0);
    dots->setPosition(CGPoint{w / 2, pad ? -13.0f : -6.0f});
    const float d = dots->contentSize().height;
    // Extends the clip downward by the height of the dots, which sit below y 0 and would otherwise
    // be cut off. The width stays, so the page step does not change.
    cutRect_ = CGRect{{0, -d}, {w, contentSize().height + d}};
  }
}

// Turns a place counted page by page, then row by row, into the list's child index. With 4 rows, 3
// columns and 2 pages, place 13 is page 1, row 0, column 1, so index 1 + 3 * (1 + 0) = 4; place 4
// is page 0, row 1, column 1, so index 7.
Card* CardLayer::cardAtWalkPlace(std::size_t place) const {
  Ref<VxLayerList> list = cards_.lock();
  if (!list || !list->children() || row_ < 1 || column_ < 1) return nullptr;
  const auto columns = static_cast<std::size_t>(column_);
  const std::size_t perPage = static_cast<std::size_t>(row_) * columns;
  const std::size_t p = place / perPage;
  const std::size_t r = place % perPage / columns;
  const std::size_t c = place % columns;
  const std::size_t index = c + columns * (p + r * static_cast<std::size_t>(pagesCount_));
  if (index >= list->children()->count()) return nullptr;
  return dynamic_cast<Card*>(list->children()->objectAtIndex(static_cast<std::uint32_t>(index)));
}

bool CardLayer::addItemWithDict(const platform::Dict& dict) {
  // fillFrom_ lets a run of adds skip the places already found taken. That holds until some card
  // is emptied, so a changed count starts the walk over; a card emptied in another grid costs just
  // one extra walk.
  if (fillFromEmptied_ != Card::emptiedCount()) {
    fillFrom_ = 0;
    fillFromEmptied_ = Card::emptiedCount();
  }
  const std::size_t places = static_cast<std::size_t>(std::max(capacity_, 0));
  for (std::size_t place = fillFrom_; place < places; ++place) {
    Card* card = cardAtWalkPlace(place);
    if (!card || card->isOwnItem()) continue;
    card->changeItemWithDict(dict);
    // A dictionary without an object leaves the card free.
    fillFrom_ = card->isOwnItem() ? place + 1 : place;
    fillFromEmptied_ = Card::emptiedCount();
    // True means a free card was found, even if the dictionary held no object to load; false means
    // the grid is full.
    return true;
  }
  fillFrom_ = places;
  return false;
}

void CardLayer::removeItemWithID(std::int32_t id) {
  for (Card* card : getLayerItemArray()) {
    if (card->getItemID() == id) card->removeItem();
  }
}

void CardLayer::removeAllItem() {
  for (Card* card : getLayerItemArray()) {
    // Skipping free cards also keeps them from raising the emptied count.
    if (card->isOwnItem()) card->removeItem();
  }
}

void CardLayer::setBatSale(bool on) {
  for (Card* card : getLayerItemArray()) {
    if (!card->isOwnItem()) continue;
    // showItemSelected first makes a card's deferred pictures, so switching this on builds them
    // for owned cards on far pages as well. Either way an earlier choice is cleared.
    on ? card->showItemSelected() : card->hideItemSelected();
  }
}

void CardLayer::visit() {
  // Leaves before the push, so that each push keeps its pop.
  if (!visible()) return;
  // The clip rectangle's corners in the window, so that a scaled parent
  // scales the clip with the cards.
  const CGPoint corner = convertToWorldSpace(cutRect_.origin);
  const CGPoint far = convertToWorldSpace(
      CGPoint{cutRect_.origin.x + cutRect_.size.width, cutRect_.origin.y + cutRect_.size.height});
  const CGRect clip{{std::trunc(std::min(corner.x, far.x)), std::trunc(std::min(corner.y, far.y))},
                    {std::trunc(std::abs(far.x - corner.x)), std::trunc(std::abs(far.y - corner.y))}};
  VxScissorStack::push(clip);
  VxLayerColor::visit();
  VxScissorStack::pop();
}

void CardLayer::selectedEvent(VxLayerList* /*list*/, VxListItem* /*item*/) {}

void CardLayer::callbackTouch(VxLayerList* /*list*/, VxListItem* /*item*/, VxTouch* /*touch*/) {}

void CardLayer::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

bool CardLayer::touchInCut(CGPoint p) const {
  return p.x >= cutRect_.origin.x && p.x < cutRect_.origin.x + cutRect_.size.width &&
         p.y >= cutRect_.origin.y && p.y < cutRect_.origin.y + cutRect_.size.height;
}

bool CardLayer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return false;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  if (!touchInCut(p)) return false;
  touchStartTime_ = platform::Clock::shared().now();
  // Two starting points: startMovePos_ follows the finger to give each step, while
  // pageStartMovePos_ stays put to give the whole drag on release.
  startMovePos_ = pageStartMovePos_ = p;
  showNeighPage();
  return true;
}

void CardLayer::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  touchStartTime_ = -1;
  if (!touch) return;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  // Outside the cut the list stays still and startMovePos_ is kept, so a finger coming back makes
  // up the missed distance in one step.
  if (!touchInCut(p)) return;
  const float dx = p.x - startMovePos_.x;
  // One step longer than kSwipeStep marks the drag as a flick, which turns the page however short
  // the whole drag is.
  if (std::fabs(std::trunc(dx)) > kSwipeStep) isMovePage_ = true;
  if (Ref<VxLayerList> list = cards_.lock()) {
    list->setPosition(CGPoint{list->position().x + dx, list->position().y});
  }
  startMovePos_ = p;
}

void CardLayer::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  updatePageWithMovePos(CGPoint{p.x - pageStartMovePos_.x, p.y - pageStartMovePos_.y});
}

// Ends a touch according to the drag flags. With neither set it was a tap, replayed on the list as
// a began and an ended; a page drag settles the page and needs a non-null touch. False means an
// item is being dragged and its drop is left to the caller.
bool CardLayer::endTapOrPageDrag(VxTouch* touch, VxEvent* event) {
  if (!isMoveItem_ && !isMovePackage_) {
    if (Ref<VxLayerList> list = cards_.lock()) {
      list->vxTouchBegan(touch, event);
      list->vxTouchEnded(touch, event);
    }
    return true;
  }
  if (isMovePackage_) {
    const CGPoint p = convertToNodeSpace(touch->locationInGL());
    updatePageWithMovePos(CGPoint{p.x - pageStartMovePos_.x, p.y - pageStartMovePos_.y});
    return true;
  }
  return false;
}

void CardLayer::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // The drag is dropped: the cards go back to the page they were on.
  touchStartTime_ = -1;
  isMovePage_ = false;
  setPageIndex(pageIndex_);
}

void CardLayer::updatePageWithMovePos(CGPoint move) {
  const float distance = std::fabs(std::trunc(move.x));
  // Without a flick the drag must pass half the width: on a 300 wide cut 151 points turn the page,
  // while 150.9 is cut to 150 and slides back. Dragging left goes to the next page; past the first
  // or last page setPageIndex clamps, and the list returns.
  const bool far = distance > cutRect_.size.width / 2 || isMovePage_;
  if (move.x < 0 && far) {
    setPageIndex(pageIndex_ + 1);
  } else if (move.x > 0 && far) {
    setPageIndex(pageIndex_ - 1);
  } else {
    setPageIndex(pageIndex_);
  }
  // Cleared for the next drag, which would otherwise count as a flick from its start.
  isMovePage_ = false;
}
