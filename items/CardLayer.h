#pragma once
// A paged grid of cards: `row` x `column` cards a page, the pages side by
// side in one grid list behind a clip rectangle, a row of page dots under the
// grid, and horizontal drag paging. The card at page p, row r (from the top)
// and column c has list index c + column x (p + r x pagesCount); every walk
// over the cards goes page by page, then row by row, then column by column.
//
// Owners make it with create(), add it to a running parent (which writes the
// defaults: 4 x 3, capacity 12), set row, column, capacity and target, build
// it with reload() or initPageWithCount(), and fill it with addItemWithDict.
// Subclasses get the list's callbacks (empty here).
//
// Touches: a targeted, swallowing handler at priority -127 (ahead of its own
// list) claims every touch that begins inside the clip rectangle. A move of
// more than 30 points in one event marks a swipe; on release the grid turns
// a page for a swipe or a drag past half a page and springs back otherwise.
// A cancelled touch springs back to the current page.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "items/Card.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxLayerList.h"

class CardLayer : public VxLayerColor, public VxListDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -127;
  static constexpr int kPageDotTag = 88;
  static constexpr int kPageDotZ = 3;
  // A move of more than this in one event is a swipe (both devices).
  static constexpr float kSwipeStep = 30;
  static constexpr float kPageSlideTime = 0.5f;

  // A transparent layer of the window's size.
  static Ref<CardLayer> create();

  void reload() { initPage(); }
  void onEnter() override;
  void onExit() override;
  // Forgets the list without letting it go (the owner removes the children).
  void setCardsIsNil() { cards_.reset(); }
  VxLayerList* cards() const { return cards_.lock().get(); }

  std::int32_t getPagesCount() const { return pagesCount_; }
  // Jumps to the page (clamped).
  void startPageIndex(std::int32_t index);
  // Slides to the page (clamped) in 0.5 s.
  void setPageIndex(std::int32_t index);
  // The cards of the current page and its two neighbours visible, the
  // others not (also on every page change; a slide shows the pages it
  // passes); only the current page's. Cards make their pictures when they
  // first draw, so pages out of sight cost nothing.
  void showNeighPage();
  void hideOtherPage();
  // The world point lies in the clip rectangle (edges included).
  bool checkPosIsInNowPage(CGPoint worldPoint);
  // The card's place in the list, moved by the list's position, lies in the
  // clip rectangle (edges included).
  bool checkIsInNowPage(Card* card);
  // Every card, in list order.
  std::vector<Card*> getLayerItemArray() const;

  // Builds the grid: capacity rounded up to whole pages (at least one).
  void initPage();
  // Replaces everything by a grid of `pages` pages, sliding to page 0.
  void initPageWithCount(std::int32_t pages);

  // Loads the dictionary into the first card without an object; false when
  // every card holds one (the object is dropped).
  bool addItemWithDict(const platform::Dict& dict);
  void removeItemWithID(std::int32_t id);
  void removeAllItem();
  // Shows (or hides) the batch-sale check mark on every card with an object.
  void setBatSale(bool on);

  void visit() override;

  void selectedEvent(VxLayerList* list, VxListItem* item) override;
  void callbackTouch(VxLayerList* list, VxListItem* item, VxTouch* touch) override;

  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  // Chooses the page at the end of a drag of (dx, dy) points.
  void updatePageWithMovePos(CGPoint move);

  std::int32_t row() const { return row_; }
  void setRow(std::int32_t rows) { row_ = rows; }
  std::int32_t column() const { return column_; }
  void setColumn(std::int32_t columns) { column_ = columns; }
  std::int32_t capacity() const { return capacity_; }
  void setCapacity(std::int32_t capacity) { capacity_ = capacity; }
  std::int32_t capacityMax() const { return capacityMax_; }
  void setCapacityMax(std::int32_t capacity) { capacityMax_ = capacity; }
  CGRect cutRect() const { return cutRect_; }
  void setCutRect(const CGRect& rect) { cutRect_ = rect; }
  std::int32_t pageIndex() const { return pageIndex_; }
  bool isMovePage() const { return isMovePage_; }
  // The clock's time at the touch's start (seconds, kept whole in a double:
  // a float of today's clock is only good to a minute), -1 while no touch is
  // timed.
  double touchStartTime() const { return touchStartTime_; }
  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = target; }

 protected:
  // Builds the list of the current shape and adds it; `rounded` is initPage.
  void buildGrid(bool rounded);
  // Cards of pages first to last visible, the others not.
  void showPages(std::int32_t first, std::int32_t last);
  // The card at a place in walking order, or null.
  Card* cardAtWalkPlace(std::size_t place) const;
  // The page of the card at list index i.
  std::int32_t pageOfIndex(std::size_t index) const;
  bool touchInCut(CGPoint local) const;
  // The end of a touch that was a tap (the list selects the card under it
  // and calls back) or a page drag (the grid settles on a page): true when
  // it was either, false for an item drag, which the grid ends itself.
  bool endTapOrPageDrag(VxTouch* touch, VxEvent* event);

  platform::WeakRef<VxLayerList> cards_;
  std::int32_t row_ = 4;
  std::int32_t column_ = 3;
  std::int32_t capacity_ = 12;
  std::int32_t capacityMax_ = 0;
  CGRect cutRect_{};
  std::int32_t pagesCount_ = 1;
  CGPoint startMovePos_{};
  CGPoint pageStartMovePos_{};
  std::int32_t pageIndex_ = 0;
  bool isMovePage_ = false;
  platform::WeakRef<platform::Object> target_;
  double touchStartTime_ = -1;
  bool isMoveItem_ = false;
  bool isMovePackage_ = false;
  bool isMoveTouch_ = false;
  // Cards before this place in walking order hold objects, as long as no
  // card has been emptied since (Card::emptiedCount was then this).
  std::size_t fillFrom_ = 0;
  std::uint64_t fillFromEmptied_ = 0;
};
