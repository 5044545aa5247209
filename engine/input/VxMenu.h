#pragma once
// A layer of menu items. While it runs it is a targeted, swallowing touch
// handler (priority kVxMenuTouchPriority): a touch that begins on an item
// selects it, the item under the finger follows the touch, and the item under
// the finger when the touch ends is activated. It also lays its items out in a
// column, a row, or a grid by rows or by columns.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/input/VxLayerRGBA.h"
#include "engine/input/VxMenuItem.h"

// The touch priority of a new menu.
inline constexpr std::int32_t kVxMenuTouchPriority = -128;

// What a menu is doing with touches.
enum VxMenuState : std::int32_t {
  kVxMenuStateWaiting = 0,
  kVxMenuStateTrackingTouch = 1,
};

class VxMenu : public VxLayerRGBA {
 public:
  using Items = std::vector<Ref<VxMenuItem>>;

  VxMenu() = default;

  // An empty menu.
  static Ref<VxMenu> node();
  static Ref<VxMenu> menuWithArray(const Items& items);
  // The items up to the first null one (none when the first is null).
  static Ref<VxMenu> menuWithItems(std::initializer_list<Ref<VxMenuItem>> items);

  bool init() override;
  // A window-sized menu whose origin is the window's centre, holding the
  // items with z-orders 0, 1, 2 ... in order. Null items are skipped.
  virtual bool initWithArray(const Items& items);

  // Leaves a tracked touch (the selected item is unselected), then the layer's onExit.
  void onExit() override;

  // Moves the menu's handler in the director's touch dispatcher; the menu's
  // touchPriority stays, and is used again when the menu re-enters the scene.
  // Not to be called from inside a touch callback.
  void setHandlerPriority(std::int32_t priority);

  // The first visible, enabled item (in children order) whose activeArea, in
  // its own node space, contains the touch; null when none does.
  virtual VxMenuItem* itemForTouch(VxTouch* touch);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // A column centred on the origin, first child on top (padding 5 by default).
  void alignItemsVertically();
  void alignItemsVerticallyWithPadding(float padding);
  // A row centred on the origin, first child on the left (padding 5 by default).
  void alignItemsHorizontally();
  void alignItemsHorizontallyWithPadding(float padding);
  // Rows of the given numbers of items, spread over the window's width. The
  // numbers must be non-zero and account for every child exactly; otherwise
  // nothing moves and the answer is false.
  bool alignItemsInColumns(std::initializer_list<std::uint32_t> columns);
  bool alignItemsInColumnsWithArray(const std::vector<std::uint32_t>& columns);
  // Columns of the given numbers of items, centred on the window's height;
  // the same rule for the numbers.
  bool alignItemsInRows(std::initializer_list<std::uint32_t> rows);
  bool alignItemsInRowsWithArray(const std::vector<std::uint32_t>& rows);

  bool enabled() const { return enabled_; }
  // Stores only: a touch already tracked goes on.
  void setEnabled(bool enabled) { enabled_ = enabled; }

  std::int32_t state() const { return state_; }
  // The item under the tracked touch (left set after the touch ends), or
  // null. Not held: an item that has left the menu is no longer answered.
  VxMenuItem* selectedItem() const;

 protected:
  // Whether the menu and all its ancestors are visible.
  bool isVisibleInTree() const;
  // The menu items among the children, in children order.
  std::vector<VxMenuItem*> items() const;
  static bool rectContainsPoint(const CGRect& rect, const CGPoint& point);

  // Fields in the order of the data model.
  std::int32_t state_ = kVxMenuStateWaiting;
  VxMenuItem* selectedItem_ = nullptr;  // not retained
  bool enabled_ = true;
};
