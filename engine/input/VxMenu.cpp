/*
 * Turns a touch into selecting and activating menu items, and places the children in simple
 * layouts. A touch that begins on an item moves the state from waiting to tracking; the other
 * touch handlers return at once unless the state is tracking, and ending or cancelling brings it
 * back to waiting. The selected item is a bare pointer, so the handlers reach it through
 * selectedItem(), which checks that it is still a child, and hold a reference while its callbacks
 * run. The layouts compute positions once from the current sizes, so they must be called again
 * after children change.
 */
#include "engine/input/VxMenu.h"

#include <algorithm>
#include <numeric>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/support/VxArray.h"

namespace {

// The padding of alignItemsVertically and alignItemsHorizontally.
constexpr float kDefaultPadding = 5;
// The gaps of the grid layouts.
constexpr int kRowGap = 5;
constexpr int kColumnGap = 10;

// Non-zero numbers that add up to exactly `count` children.
bool countsCover(const std::vector<std::uint32_t>& numbers, std::size_t count) {
  // Summed in 64 bits so that large numbers cannot wrap round to a match: 4294967295 and 2 would
  // add up to 1 in 32 bits. No numbers for no children counts as covered.
  std::uint64_t total = 0;
  for (auto n : numbers) {
    if (n == 0) return false;
    total += n;
  }
  return total == count;
}

// Copies the children into a list of their own, leaving out null entries and objects that are not
// nodes, so the layouts count and place the same set.
std::vector<VxNode*> childNodes(const VxNode* node) {
  std::vector<VxNode*> nodes;
  if (auto* children = node->children()) {
    for (auto* child : *children) {
      if (auto* childNode = dynamic_cast<VxNode*>(child)) nodes.push_back(childNode);
    }
  }
  return nodes;
}

}  // namespace

Ref<VxMenu> VxMenu::node() { return makeNode<VxMenu>(); }

Ref<VxMenu> VxMenu::menuWithArray(const Items& items) {
  auto menu = make<VxMenu>();
  return menu->initWithArray(items) ? menu : nullptr;
}

Ref<VxMenu> VxMenu::menuWithItems(std::initializer_list<Ref<VxMenuItem>> items) {
  Items list;
  for (const auto& item : items) {
    if (!item) break;
    list.push_back(item);
  }
  return menuWithArray(list);
}

bool VxMenu::init() { return initWithArray({}); }

bool VxMenu::initWithArray(const Items& items) {
  if (!VxLayerRGBA::init()) return false;
  setTouchPriority(kVxMenuTouchPriority);
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchEnabled(true);
  enabled_ = true;

  // With the anchor ignored, the position places the lower-left corner, so a child at (0, 0)
  // appears in the middle of the window. In a 480 by 320 window the menu sits at (240, 160). The
  // layouts rely on this and centre their positions on zero.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  CGSize winSize{};
  if (auto* director = VxDirector::sharedDirector()) winSize = director->winSize();
  setContentSize(winSize);
  // The platform shows no status bar, so the visible window is the whole window.
  const float statusBarHeight = 0;
  setPosition(CGPoint{winSize.width / 2, (winSize.height - statusBarHeight) / 2});

  int z = 0;
  for (const auto& item : items) {
    if (!item) continue;
    addChild(item, z);
    // Counts only the items added, so a skipped null leaves no gap in the z-orders.
    ++z;
  }

  selectedItem_ = nullptr;
  state_ = kVxMenuStateWaiting;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

VxMenuItem* VxMenu::selectedItem() const {
  // Compared by address only: an item that left the menu is never touched.
  if (!selectedItem_ || !children_ || !children_->containsObject(selectedItem_)) return nullptr;
  return selectedItem_;
}

void VxMenu::onExit() {
  if (state_ == kVxMenuStateTrackingTouch) {
    if (Ref<VxMenuItem> item = selectedItem()) item->unselected();
    // Left in the tracking state, the menu would refuse every new touch after entering a scene
    // again.
    state_ = kVxMenuStateWaiting;
    selectedItem_ = nullptr;
  }
  VxLayerRGBA::onExit();
}

void VxMenu::setHandlerPriority(std::int32_t priority) {
  auto* director = VxDirector::sharedDirector();
  if (auto* dispatcher = director ? director->touchDispatcher() : nullptr)
    dispatcher->setPriority(priority, this);
}

// Accepts negative sizes by sorting the edges, and counts the lower edge as inside but the upper
// one as outside, so touching rectangles never share a point. An origin of 10 with a width of -4
// covers 6 up to, but not including, 10.
bool VxMenu::rectContainsPoint(const CGRect& rect, const CGPoint& point) {
  const float minX = std::min(rect.origin.x, rect.origin.x + rect.size.width);
  const float maxX = std::max(rect.origin.x, rect.origin.x + rect.size.width);
  const float minY = std::min(rect.origin.y, rect.origin.y + rect.size.height);
  const float maxY = std::max(rect.origin.y, rect.origin.y + rect.size.height);
  return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
}

std::vector<VxMenuItem*> VxMenu::items() const {
  std::vector<VxMenuItem*> found;
  for (auto* child : childNodes(this)) {
    if (auto* item = dynamic_cast<VxMenuItem*>(child)) found.push_back(item);
  }
  return found;
}

VxMenuItem* VxMenu::itemForTouch(VxTouch* touch) {
  if (!touch) return nullptr;
  const CGPoint location = touch->locationInGL();
  for (auto* item : items()) {
    if (!item->visible() || !item->isEnabled()) continue;
    // Where active areas overlap, the item earlier in children order takes the touch.
    if (rectContainsPoint(item->activeArea(), item->convertToNodeSpace(location))) return item;
  }
  return nullptr;
}

bool VxMenu::isVisibleInTree() const {
  for (const VxNode* node = this; node; node = node->parent()) {
    if (!node->visible()) return false;
  }
  return true;
}

bool VxMenu::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // A second finger is refused while one touch is tracked, so the selection belongs to a single
  // touch.
  if (state_ != kVxMenuStateWaiting || !isVisibleInTree() || !enabled_) return false;
  selectedItem_ = itemForTouch(touch);
  if (!selectedItem_) return false;
  // Keeps the item alive should its selected callback remove it from the menu. The state is set
  // before that callback, so an onExit it causes finds the tracked touch and resets it.
  Ref<VxMenuItem> item(selectedItem_);
  state_ = kVxMenuStateTrackingTouch;
  item->selected();
  return true;
}

void VxMenu::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateTrackingTouch) return;
  // Held from here on because the unselected callback below could otherwise release the new item.
  Ref<VxMenuItem> current(itemForTouch(touch));
  // Moving within the same item calls nothing. Sliding off all items makes the current one null:
  // the previous item is unselected, tracking goes on, and sliding back onto an item selects it.
  if (current.get() == selectedItem_) return;
  if (Ref<VxMenuItem> previous = selectedItem()) previous->unselected();
  selectedItem_ = current.get();
  // The callbacks above may have taken the new item out of the menu.
  if (Ref<VxMenuItem> item = selectedItem()) item->selected();
}

// Activates the item chosen by the last began or moved call; where the touch ends is not looked at
// again.
void VxMenu::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateTrackingTouch) return;
  // Back to waiting before the callbacks run, so an onExit they cause does not unselect the item a
  // second time.
  state_ = kVxMenuStateWaiting;
  // The callbacks may drop the last other reference to the menu, which is still used after
  // unselected returns.
  Ref<VxMenu> self(this);
  if (Ref<VxMenuItem> item = selectedItem()) {
    item->unselected();
    // unselected may have removed it: an item that left the menu is not activated.
    if (selectedItem() == item.get()) item->activate();
  }
}

void VxMenu::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateTrackingTouch) return;
  state_ = kVxMenuStateWaiting;
  // A cancelled touch unselects without activating.
  if (Ref<VxMenuItem> item = selectedItem()) item->unselected();
}

// ---- Layouts ----

void VxMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void VxMenu::alignItemsVerticallyWithPadding(float padding) {
  const auto nodes = childNodes(this);
  // Starting at minus one padding cancels the extra one that the loop adds. Heights 40 and 20 with
  // padding 5 give 65, so y starts at 32.5 and the children are placed at 12.5 and -22.5. These
  // are the middles of the children, which suits an anchor of (0.5, 0.5).
  float height = -padding;
  for (auto* child : nodes) height += child->contentSize().height * child->scaleY() + padding;
  float y = height / 2.0f;
  for (auto* child : nodes) {
    const float childHeight = child->contentSize().height * child->scaleY();
    child->setPosition(CGPoint{0, y - childHeight / 2.0f});
    y -= childHeight + padding;
  }
}

void VxMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void VxMenu::alignItemsHorizontallyWithPadding(float padding) {
  const auto nodes = childNodes(this);
  // The same sum as for the column, but running upwards from the left edge: widths 40 and 20 with
  // padding 5 start at -32.5 and place the children at -12.5 and 22.5.
  float width = -padding;
  for (auto* child : nodes) width += child->contentSize().width * child->scaleX() + padding;
  float x = -width / 2.0f;
  for (auto* child : nodes) {
    const float childWidth = child->contentSize().width * child->scaleX();
    child->setPosition(CGPoint{x + childWidth / 2.0f, 0});
    x += childWidth + padding;
  }
}

bool VxMenu::alignItemsInColumns(std::initializer_list<std::uint32_t> columns) {
  return alignItemsInColumnsWithArray(std::vector<std::uint32_t>(columns));
}

bool VxMenu::alignItemsInColumnsWithArray(const std::vector<std::uint32_t>& columns) {
  const auto nodes = childNodes(this);
  // Checked before anything moves. It also keeps columns[row] in range below, since the row index
  // passes the last number only after the last child.
  if (!countsCover(columns, nodes.size())) return false;

  // Row heights (in whole points, as the layout has always measured them).
  int height = -kRowGap;
  {
    std::uint32_t rowHeight = 0, occupied = 0;
    std::size_t row = 0;
    for (auto* child : nodes) {
      // A row is as high as its tallest child, with fractions cut off.
      rowHeight = std::max(rowHeight, static_cast<std::uint32_t>(child->contentSize().height));
      if (++occupied >= columns[row]) {
        height += static_cast<int>(rowHeight) + kRowGap;
        occupied = rowHeight = 0;
        ++row;
      }
    }
  }

  CGSize winSize{};
  if (auto* director = VxDirector::sharedDirector()) winSize = director->winSize();
  // A whole-number division: rows of 30 and 20 make a height of -5 + 35 + 25 = 55, and y starts at
  // 27.
  float y = static_cast<float>(height / 2);
  std::uint32_t rowHeight = 0, occupied = 0, rowColumns = 0;
  std::size_t row = 0;
  float w = 0, x = 0;
  for (auto* child : nodes) {
    // Zero marks the start of a row. The window's width is cut into one part more than there are
    // columns: 480 with three columns gives steps of 120, and so x positions of -120, 0 and 120
    // once half the width is taken off.
    if (rowColumns == 0) {
      rowColumns = columns[row];
      w = winSize.width / static_cast<float>(1 + rowColumns);
      x = w;
    }
    rowHeight = std::max(rowHeight, static_cast<std::uint32_t>(child->contentSize().height));
    // Lowered by half its own height, a child with a centred anchor hangs from the row's top line,
    // whatever the height of its neighbours.
    child->setPosition(CGPoint{x - winSize.width / 2, y - child->contentSize().height / 2});
    x += w;
    if (++occupied >= rowColumns) {
      y -= static_cast<float>(rowHeight + kRowGap);
      occupied = rowColumns = rowHeight = 0;
      ++row;
    }
  }
  return true;
}

bool VxMenu::alignItemsInRows(std::initializer_list<std::uint32_t> rows) {
  return alignItemsInRowsWithArray(std::vector<std::uint32_t>(rows));
}

bool VxMenu::alignItemsInRowsWithArray(const std::vector<std::uint32_t>& rows) {
  const auto nodes = childNodes(this);
  if (!countsCover(rows, nodes.size())) return false;

  // Column widths and heights (in whole points).
  std::vector<std::uint32_t> columnWidths;
  // Measured in a pass of their own, because placing the first child of a column already needs the
  // width and height of the whole column.
  std::vector<int> columnHeights;
  int width = -kColumnGap;
  {
    // Starts at minus one gap, since each child adds one: heights 40 and 30 give -5 + 45 + 35 =
    // 75.
    int columnHeight = -kRowGap;
    std::uint32_t columnWidth = 0, occupied = 0;
    std::size_t column = 0;
    for (auto* child : nodes) {
      columnWidth = std::max(columnWidth, static_cast<std::uint32_t>(child->contentSize().width));
      columnHeight += static_cast<int>(child->contentSize().height + kRowGap);
      if (++occupied >= rows[column]) {
        columnWidths.push_back(columnWidth);
        columnHeights.push_back(columnHeight);
        width += static_cast<int>(columnWidth) + kColumnGap;
        occupied = columnWidth = 0;
        columnHeight = -kRowGap;
        ++column;
      }
    }
  }

  CGSize winSize{};
  if (auto* director = VxDirector::sharedDirector()) winSize = director->winSize();
  float x = static_cast<float>(-width / 2);
  float y = 0;
  std::uint32_t columnWidth = 0, occupied = 0, columnRows = 0;
  std::size_t column = 0;
  for (auto* child : nodes) {
    if (columnRows == 0) {
      columnRows = rows[column];
      // Half the window's height is taken off again in setPosition, so a column of height 75
      // starts 37.5 above the menu's origin in any window.
      y = (static_cast<float>(columnHeights[column]) + winSize.height) / 2;
    }
    columnWidth = std::max(columnWidth, static_cast<std::uint32_t>(child->contentSize().width));
    // The children of a column share one x, half the width of its widest child from the column's
    // left edge; the halving is in whole numbers, so 45 gives 22.
    child->setPosition(CGPoint{x + static_cast<float>(columnWidths[column] / 2), y - winSize.height / 2});
    y -= child->contentSize().height + kColumnGap;
    if (++occupied >= columnRows) {
      x += static_cast<float>(columnWidth + kRowGap);
      occupied = columnRows = columnWidth = 0;
      ++column;
    }
  }
  return true;
}
