/*
 * Arranges a list's children in a line or a grid, sizes the list around them and turns a
 * touch-down into a selection. Each arrangement measures the items first, because positions
 * counted from the far edge need the finished list size. The setters only store their values, so a
 * change shows at the next _layout(), which runs on entering the scene and after each added child.
 * A touch passes through itemForTouch() to setSelected(), which tells the delegate of the
 * selection before the touch itself is reported.
 */
#include "ui/VxLayerList.h"

#include "ui/uiDevice.h"

#include <algorithm>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/support/VxArray.h"

namespace {

std::vector<VxNode*> childNodes(const VxNode* node) {
  std::vector<VxNode*> nodes;
  // A node may have no child array at all; the result is then empty.
  if (VxArray* children = node->children()) {
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) nodes.push_back(child);
    }
  }
  return nodes;
}

// The item's size for the layout (content size times scale), an item of no
// size first taking the size of its children.
CGSize measured(VxNode* item) {
  // One missing side is enough to replace both. The size is written to the item, so later layouts
  // find it set.
  if (item->contentSize().width == 0 || item->contentSize().height == 0) {
    item->setContentSize(VxLayerList::calItemSize(item));
  }
  return CGSize{item->contentSize().width * item->scaleX(), item->contentSize().height * item->scaleY()};
}

}  // namespace

Ref<VxLayerList> VxLayerList::listWith(std::int32_t layout, CGPoint start, float paddingX, float paddingY) {
  auto list = make<VxLayerList>();
  return list->create(layout, start, paddingX, paddingY) ? list : nullptr;
}

Ref<VxLayerList> VxLayerList::meshlist(std::int32_t rows, std::int32_t cols, CGPoint start, float paddingX,
                                       float paddingY) {
  auto list = listWith(kGrid, start, paddingX, paddingY);
  if (!list) return nullptr;
  // A negative count is no count.
  list->setRow(static_cast<std::uint32_t>(std::max(rows, 0)));
  // Without the clamp, -1 would turn into 4294967295 columns. Zero columns switch the grid layout
  // off.
  list->setCol(static_cast<std::uint32_t>(std::max(cols, 0)));
  return list;
}

bool VxLayerList::create(std::int32_t layout, CGPoint start, float paddingX, float paddingY) {
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, 20, 20)) return false;
  paddingX_ = paddingX;
  paddingY_ = paddingY;
  startPos_ = start;
  layout_ = layout;
  setTouchEnabled(true);
  isForce_ = true;
  return true;
}

bool VxLayerList::addChild(const Ref<VxNode>& child, int z, int tag) {
  // The child has to be in the list before the layout, or it would be neither measured nor placed.
  const bool added = VxLayerColor::addChild(child, z, tag);
  _layout();
  return added;
}

void VxLayerList::_layout() {
  switch (layout_) {
    case kRow:
      Hlayout();
      break;
    case kColumn:
      Vlayout();
      break;
    case kGrid:
      Glayout();
      break;
    default:
      break;
  }
}

CGSize VxLayerList::calItemSize(VxNode* node) {
  CGSize size{2, 2};
  if (!node) return size;
  for (VxNode* child : childNodes(node)) {
    // Takes the largest child on each axis and ignores where the children stand: 30 x 10 and 20 x
    // 40 give 30 x 40.
    size.width = std::max(size.width, child->contentSize().width * child->scaleX());
    size.height = std::max(size.height, child->contentSize().height * child->scaleY());
  }
  return size;
}

void VxLayerList::Hlayout() { lineLayout(true); }

void VxLayerList::Vlayout() { lineLayout(false); }

void VxLayerList::lineLayout(bool horizontal) {
  // Sizes and points taken apart along the line and across it.
  const auto along = [horizontal](CGSize size) { return horizontal ? size.width : size.height; };
  const auto across = [horizontal](CGSize size) { return horizontal ? size.height : size.width; };
  const auto point = [horizontal](float onLine, float acrossLine) {
    return horizontal ? CGPoint{onLine, acrossLine} : CGPoint{acrossLine, onLine};
  };
  // From here on one piece of code serves rows and columns; only these choices and the helpers
  // above know the direction.
  const float padding = horizontal ? paddingX_ : paddingY_;
  const float startAlong = horizontal ? startPos_.x : startPos_.y;
  const float startAcross = horizontal ? startPos_.y : startPos_.x;
  // Rows run right to left when asked, columns downward when asked.
  const bool backward = horizontal ? isRight2Left_ : isDownward_;

  const auto items = childNodes(this);
  std::vector<CGSize> sizes;
  float total = 0;
  float thickest = 0;
  for (VxNode* item : items) {
    sizes.push_back(measured(item));
    total += along(sizes.back());
    thickest = std::max(thickest, across(sizes.back()));
  }
  // n items have n - 1 gaps. The size is unsigned, so for an empty list the subtraction would wrap
  // to a huge number.
  if (!items.empty()) total += static_cast<float>(items.size() - 1) * padding;
  // The margin counts on both sides: a row of three 40 x 30 items with gap 10 and start (5, 4)
  // totals 140 and makes a list of 150 x 38.
  const CGPoint extent = point(total + 2 * startAlong, thickest + 2 * startAcross);
  setContentSize(CGSize{extent.x, extent.y});
  const CGSize list = contentSize();
  // The edge the next item starts from: its near edge, or its far one.
  float edge = backward ? along(list) - startAlong : startAlong;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float length = along(sizes[i]);
    items[i]->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // In that row the edges are 5, 55 and 105, so the centres lie at 25, 75 and 125. Right to
    // left, the edge starts at 145 and the centres are 125, 75 and 25. Every item sits at half the
    // list's height, 19.
    items[i]->setPosition(point(backward ? edge - length / 2 : edge + length / 2, across(list) / 2));
    edge += backward ? -(length + padding) : length + padding;
  }
}

void VxLayerList::Glayout() {
  // Without columns there is no row to fill.
  if (nCol_ == 0) return;
  const auto items = childNodes(this);
  float cellW = 0;
  float cellH = 0;
  for (VxNode* item : items) {
    const CGSize size = measured(item);
    // All cells share one size, the largest width and the largest height, which may come from
    // different items.
    cellW = std::max(cellW, size.width);
    cellH = std::max(cellH, size.height);
  }
  const auto cols = static_cast<float>(nCol_);
  const auto rows = static_cast<float>(nRow_);
  // Each cell brings its gap, and the one after the last is taken off: 4 columns of 50 with gap 10
  // give 4 * 60 - 10 = 230, plus the margins. The height follows the set row count, not the number
  // of items.
  setContentSize(CGSize{cols * (cellW + paddingX_) - paddingX_ + 2 * startPos_.x,
                        rows * (cellH + paddingY_) - paddingY_ + 2 * startPos_.y});
  const CGSize list = contentSize();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Items fill one row after the other: with 3 columns, item 7 goes to row 2, column 1, both
    // counted from 0.
    const auto row = static_cast<float>(i / nCol_);
    const auto col = static_cast<float>(i % nCol_);
    const float x = startPos_.x + col * (cellW + paddingX_) + cellW / 2;
    // Downward, row 0 hangs from the top margin; otherwise it stands on the bottom one and later
    // rows go up.
    const float y = isDownward_ ? list.height - startPos_.y - row * (cellH + paddingY_) - cellH / 2
                                : startPos_.y + row * (cellH + paddingY_) + cellH / 2;
    items[i]->setAnchorPoint(CGPoint{0.5f, 0.5f});
    items[i]->setPosition(CGPoint{x, y});
  }
}

VxListItem* VxLayerList::itemForTouch(VxTouch* touch) {
  if (!touch) return nullptr;
  const CGPoint location = touch->locationInGL();
  for (VxNode* child : childNodes(this)) {
    auto* item = dynamic_cast<VxListItem*>(child);
    if (!item || !item->visible() || !item->isEnabled()) continue;
    const CGSize size = item->rect().size;
    // The touch is taken into the item's own space, where the item's corner is (0, 0), so only the
    // size has to be compared.
    const CGPoint p = item->convertToNodeSpace(location);
    if (p.x >= 0 && p.x < size.width && p.y >= 0 && p.y < size.height) return item;
  }
  return nullptr;
}

void VxLayerList::setSelected(VxListItem* item) {
  const Ref<VxLayerList> self(this);  // the delegate may let go of the list
  const Ref<VxListItem> chosen(item);
  // The children as they are now; the delegate may change them.
  std::vector<Ref<VxNode>> children;
  for (VxNode* child : childNodes(this)) children.emplace_back(child);
  for (const auto& child : children) {
    auto* cell = dynamic_cast<VxListItem*>(child.get());
    if (!cell) continue;
    // A null item matches no cell, so it clears the whole selection. The delegate is told in the
    // middle of the walk, before the cells after the chosen one are unselected.
    if (cell == item) {
      cell->setIsSelect(true);
      // The strong reference keeps the delegate alive until its call returns.
      if (auto held = delegate_.lock()) {
        if (auto* told = dynamic_cast<VxListDelegate*>(held.get())) told->selectedEvent(this, cell);
      }
    } else {
      cell->setIsSelect(false);
    }
  }
}

VxListDelegate* VxLayerList::delegate() const {
  auto held = delegate_.lock();
  return held ? dynamic_cast<VxListDelegate*>(held.get()) : nullptr;
}

void VxLayerList::setDelegate(VxListDelegate* delegate) {
  // The delegate interface is not itself a platform::Object, so the class behind it has to be
  // both; otherwise null is stored.
  delegate_ = dynamic_cast<platform::Object*>(delegate);
}

void VxLayerList::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kPriority, true);
}

void VxLayerList::onEnter() {
  VxLayerColor::onEnter();
  _layout();
}

void VxLayerList::onExit() {
  VxLayerColor::onExit();
  delegate_.reset();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
}

bool VxLayerList::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // A hidden ancestor hides the list while the list's own flag stays set, so the whole chain is
  // checked.
  for (const VxNode* node = this; node; node = node->parent()) {
    if (!node->visible()) return false;
  }
  const Ref<VxLayerList> self(this);
  // The item is held because the delegate may remove it from the list during either call, and it
  // is still used after them.
  const Ref<VxListItem> item(itemForTouch(touch));
  if (!item) return false;
  setSelected(item.get());
  // Locked again, as selectedEvent may have replaced or released the delegate.
  if (auto held = delegate_.lock()) {
    if (auto* told = dynamic_cast<VxListDelegate*>(held.get())) told->callbackTouch(this, item.get(), touch);
  }
  // Leaves the touched item selected even if a delegate call has changed the selection.
  item->setIsSelect(true);
  return isForce_;
}
