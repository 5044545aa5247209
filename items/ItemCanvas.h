#pragma once
// The horizontal strip of bag pages (ItemTrayContainer of 4 rows x 3
// columns) inside the bag view. Pages lie side by side from x = 0; page k
// starts at x = k x page width and its slots have the tags 12 k to 12 k + 11.
// The strip adds pages on demand up to 5 + the player's VIP level, and
// reports its page count and focus page to the bag view that owns it (its
// `owner`, not whichever view was made last).
//
// Drawing visits only the pages that overlap the owner's clip rectangle, so
// a strip of many pages costs a frame no more than the one or two in view.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayer.h"
#include "items/ItemManager.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class ItemTray;
class ItemTrayContainer;
class VxTouch;

class ItemCanvas : public VxLayer {
 public:
  static constexpr std::int32_t kRows = 4;
  static constexpr std::int32_t kColumns = 3;
  static constexpr std::int32_t kPageSlots = kRows * kColumns;
  static constexpr int kPageZ = 1;
  static constexpr float kMaxSnapSeconds = 1.0f;

  static Ref<ItemCanvas> node() { return makeNode<ItemCanvas>(); }
  // A strip of max(n, 1) pages reporting to `owner` (may be null).
  static Ref<ItemCanvas> createCanvas(std::int32_t pages, ItemManager* owner = nullptr);

  // Page limit 5 + VIP; next page at (0, 0), first tag 0; adds max(n, 1)
  // pages.
  bool initWithCapacity(std::int32_t pages, ItemManager* owner = nullptr);
  ~ItemCanvas() override;
  // Adds one page at the next place and returns it; tells the owner the new
  // page count.
  ItemTrayContainer* capacity();
  static CGSize sizeAdd(CGSize a, CGSize b);

  void openMarketModel(bool on);
  // Fills the first free slot (a new page when the shown ones are full and
  // the limit allows); when the strip is full the entry is not shown.
  // Answers the slot filled, or null.
  ItemTray* addItem(const platform::Value& entry, std::int32_t type);
  // Hides every page but the focus page; shows them all.
  void hideOther();
  void openAll();
  ItemTray* getFreeItemTray();
  void freeAllSelect();
  // Empties the first slot, in page order, holding exactly (id, type).
  ItemTray* removeItemTrayWith(std::int32_t id, std::int32_t type);
  // The slot under the touch on the focus page only, or null.
  ItemTray* getEventTray(VxTouch* touch);

  // Moves to page i (clamped to the pages there are) with a back-out ease of
  // at most 1 s; the owner's indicator follows the clamped page.
  void setFocusIndex(std::int32_t index);
  std::int32_t focusIndex() const { return focusIndex_; }
  std::int32_t lastIndex() const { return lastIndex_; }
  std::int32_t maxCount() const { return maxCount_; }
  std::int32_t pageCount() const;
  // Page k (0-based) or null.
  ItemTrayContainer* pageAt(std::int32_t k) const;

  CGSize eachSize() const { return eachSize_; }
  void setEachSize(CGSize size) { eachSize_ = size; }

  // Visits only the pages overlapping the owner's clip (all of them while
  // the owner does not clip).
  void visit() override;

 private:
  platform::WeakRef<ItemManager> owner_;
  float paintX_ = 0;
  float paintY_ = 0;
  std::int32_t startIndex_ = 0;
  std::int32_t maxCount_ = 0;
  std::int32_t focusIndex_ = 0;
  std::int32_t lastIndex_ = 0;
  CGSize eachSize_{0, 0};
  // The pages in order (children of the strip).
  std::vector<ItemTrayContainer*> pages_;
  // Pages hidden for one visit because they lie outside the clip.
  std::vector<ItemTrayContainer*> culled_;
};
