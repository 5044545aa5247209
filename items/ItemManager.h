#pragma once
// The bag view: the player's possessions as pages of 4 rows x 3 columns of
// bag slots, one page at a time inside a clipped rectangle, with the page
// indicator (PageDot) under it. The player swipes between pages, taps a slot
// for its description, holds a slot 0.2 s to drag it (an equipment piece onto
// the hero panel's worn slot, a jewel onto the open jewel window), and in
// batch-sell mode taps slots to select them. The owner picks what is shown
// with a filter code:
//
//   0 all: unworn pieces (1), unworn fates (2), every item stack (3)
//   1 equipment: unworn pieces (1), chip stacks (item type 3) (3)
//   2 expendables: stacks of item types 2, 4, 5, 7 (3)
//   3 fates: unworn fates (2)
//   4 materials: stacks of item type 1 (3)
//   5 jewels: jewels not inlaid (6)
//
// in the order of PlayerDataHelper's lists; any other code shows nothing.
// The strip holds at most 5 + VIP pages; what does not fit (jewels take no
// bag slot, and rewards may pass the bag's capacity) is not shown, and the
// indicator's band says how many entries that is ("+n" at its right end).
//
// `shared()` is the view made last, weak: it answers null once that view is
// gone, and a view going away clears it only when it is the one named. A view
// and its strip talk to each other directly, never through `shared()`.
//
// Touches: a targeted handler at priority -170 that swallows, one touch at a
// time. Main thread only.

#include <cstdint>

#include "engine/core/VxTouch.h"
#include "engine/input/VxLayer.h"
#include "items/ItemTray.h"
#include "platform/foundation/Value.h"

class ItemCanvas;
namespace gameui {
class PageDot;
}

class ItemManager : public VxLayer {
 public:
  static constexpr int kPageDotTag = 2033;
  static constexpr int kPageDotZ = 1;
  // The note of the entries not shown, in the indicator's band.
  static constexpr int kHiddenNoteTag = 2034;
  static constexpr int kHiddenNoteZ = 3;
  static constexpr int kCanvasZ = 2;
  static constexpr std::int32_t kTouchPriority = -170;
  static constexpr float kHoldSeconds = 0.2f;
  // z of the view in its parent during and after a drag.
  static constexpr int kDraggingZ = 32767;
  static constexpr int kDroppedZ = 32757;
  // z of the held slot in its page during and after a drag.
  static constexpr int kHeldTrayZ = 20;
  static constexpr int kRestingTrayZ = 10;

  // Touch states.
  enum State : std::int32_t { kIdle = 0, kPressed = 1, kHeld = 2, kSwiping = 3, kDragging = 4 };

  static Ref<ItemManager> node() { return makeNode<ItemManager>(); }
  // The bag view made last; null once it is gone.
  static ItemManager* shared();
  // A new bag view of this dimension (page area), made the shared one.
  static Ref<ItemManager> create(CGSize dimension);

  // Content size: the dimension, 17.5 (35 on the pad) taller for the
  // indicator; becomes the shared view.
  bool initWithDimension(CGSize dimension);

  // Registers the touch handler; batch-sell mode off; the indicator once.
  void onEnter() override;
  // Removes the touch handler; a touch still tracked is dropped as if
  // cancelled, so that the view takes touches again when it comes back.
  void onExit() override;
  // Clips the children to the view's rectangle unless a slot is dragged.
  void visit() override;

  static bool checkIn(CGPoint point, CGPoint start, CGPoint end);
  // The hold time has passed: the slot under the touch is picked.
  void checkTrayEvent(float dt = 0);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // Deselects every marked slot (they leave the batch-sale selection).
  void freeSelect();
  bool isMarkModel() const { return isMarkModel_; }
  // Batch-sell mode, handed to every filled slot.
  void openMarketModel(bool on);
  // From the strip: the indicator's index (ignored outside its dots) and
  // its dot count.
  void updatePageDotIndex(std::int32_t index);
  void updatePageDotCount(std::int32_t count);
  // Removes the held slot from its page, then the strip; nothing shown.
  void deleteAllContainer();
  // Empties the first slot, in page and tag order, holding exactly this
  // record and returns it; null when none or nothing is shown.
  ItemTray* eventForDeleteItemTray(std::int32_t id, std::int32_t type);
  // A jewel entry into the first free slot (type 6) under codes 0 and 5.
  void eventForAddJewel(const platform::Value& jewel);
  // An equipment entry into the first free slot (type 1) under codes 0
  // and 1.
  void eventForAddEquipment(const platform::Value& equipment);
  // Fills `tray` (a slot returned by eventForDeleteItemTray) with the entry;
  // nothing for a null tray.
  static void addItem(ItemTray* tray, const platform::Value& entry, std::int32_t type);
  // Shows filter code `code` on a new strip, page 0, batch-sell mode off.
  void updateContainerWithType(std::int32_t code);
  void showJewel();
  void showAll();
  void showFate();
  void showFodder();
  void showExpendable();
  void showEquipment();
  std::int32_t getContainerAmount() const { return 0; }
  // Entries of the filter shown that found no slot (the pages were full).
  std::int32_t hiddenCount() const { return hiddenCount_; }

  std::int32_t showType() const { return showType_; }
  void setShowType(std::int32_t code) { showType_ = code; }
  CGPoint touchSwipe() const { return touchSwipe_; }
  void setTouchSwipe(CGPoint point) { touchSwipe_ = point; }
  gameui::PageDot* pageDot() const { return pageDot_; }
  void setPageDot(gameui::PageDot* dot) { pageDot_ = dot; }
  ItemCanvas* canvas() const { return canvas_; }
  std::int32_t state() const { return state_; }
  ItemTray* heldTray() const { return itemTray_.get(); }
  // The clip rectangle in world points (whole points), or false while the
  // view does not clip (a slot is dragged).
  bool clipRect(CGRect& out) const;

 private:
  // A new strip of one page for the current code, at (0, 17.5).
  ItemCanvas* newCanvas();
  // The page indicator, made once (1 dot, index 0) and kept.
  gameui::PageDot* ensurePageDot();
  // The indicator shows the strip's page count and focus page.
  void syncPageDot();
  // The drag ends at `point`: the piece or jewel is offered to the window
  // that takes it, and the icon goes back to its cell.
  void dropHeldTray(CGPoint point);
  void cancelTracking();
  // Puts an entry into the strip, counting it as hidden when no slot is left.
  void offer(const platform::Value& entry, std::int32_t type);
  // The note of the hidden entries: shown with their count, or removed.
  void updateHiddenNote();

  Ref<VxTouch> scrollTouch_;
  CGPoint touchSwipe_{0, 0};
  CGPoint layerSwipe_{0, 0};
  std::int32_t state_ = kIdle;
  Ref<ItemTray> itemTray_;
  ItemCanvas* canvas_ = nullptr;
  gameui::PageDot* pageDot_ = nullptr;
  std::int32_t showType_ = -1;
  bool isMarkModel_ = false;
  CGSize dimension_{0, 0};
  std::int32_t hiddenCount_ = 0;
};
