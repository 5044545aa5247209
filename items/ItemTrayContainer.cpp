/*
 * Lays out a page of bag slots and answers searches over them. The factories make a node and pass
 * it to initWithRowColumn(), which stores the grid and then creates the slots. Later operations
 * walk the children through forEachTray(), which has no early exit, so searches keep their first
 * match and ignore the rest. A search for an empty slot caches failure in isFull_, which
 * removeItemTrayWith() resets.
 */
#include "items/ItemTrayContainer.h"

#include "ui/uiDevice.h"

namespace {

CGSize itemTrayContainerDefaultCell() {
  const float side = gameui::onPad() ? 92.0f : 46.0f;
  return CGSize{side, side};
}

}  // namespace

Ref<ItemTrayContainer> ItemTrayContainer::initWithIndex(std::int32_t rows, std::int32_t columns,
                                                        std::int32_t firstTag) {
  Ref<ItemTrayContainer> page = node();
  if (!page || !page->initWithRowColumn(rows, columns, itemTrayContainerDefaultCell(), firstTag)) return nullptr;
  return page;
}

Ref<ItemTrayContainer> ItemTrayContainer::initWith(std::int32_t rows, std::int32_t columns) {
  return initWithIndex(rows, columns, 0);
}

// The cell changes only the spacing and the page size; each slot keeps the size it sets in its own
// init().
Ref<ItemTrayContainer> ItemTrayContainer::initWith(std::int32_t rows, std::int32_t columns, CGSize cell) {
  Ref<ItemTrayContainer> page = node();
  if (!page || !page->initWithRowColumn(rows, columns, cell, 0)) return nullptr;
  return page;
}

// Grid members and content size must be set before fillItemTray(), which reads them. Zero rows or
// columns are accepted and give a page without slots.
bool ItemTrayContainer::initWithRowColumn(std::int32_t rows, std::int32_t columns, CGSize cell,
                                          std::int32_t firstTag) {
  if (rows < 0 || columns < 0) return false;
  row_ = rows;
  column_ = columns;
  cell_ = cell;
  startIndex_ = firstTag;
  setContentSize(CGSize{cell.width * static_cast<float>(columns), cell.height * static_cast<float>(rows)});
  fillItemTray();
  return true;
}

// Adds slots without removing earlier ones, so it is meant to run once per page. Rows go down from
// the top: with 4 rows of 46 the page is 184 high, row 0 is centred at y 161 and row 3 at 23. With
// first tag 16 and 4 columns, row 1, column 2 gets tag 22.
void ItemTrayContainer::fillItemTray() {
  // The half cell is rounded down to whole points (a 45 point cell gives 22), while the step
  // between cells keeps the full fraction.
  const auto cellWidth = static_cast<std::int32_t>(cell_.width);
  const auto cellHeight = static_cast<std::int32_t>(cell_.height);
  const float pageHeight = contentSize().height;
  for (std::int32_t r = 0; r < row_; ++r) {
    for (std::int32_t c = 0; c < column_; ++c) {
      Ref<ItemTray> tray = ItemTray::node();
      tray->setPosition(CGPoint{static_cast<float>(cellWidth / 2) + static_cast<float>(c) * cell_.width,
                                pageHeight - static_cast<float>(cellHeight / 2) - static_cast<float>(r) * cell_.height});
      addChild(tray, kTrayZ, startIndex_ + column_ * r + c);
    }
  }
}

// Has to run before openMarketModel(false) if the records are to leave the batch selection, since
// slots with model 0 are skipped here.
void ItemTrayContainer::freeAllSelect() {
  forEachTray([](ItemTray* tray) {
    if (!tray->isNone() && tray->model() == 1) tray->setIsSelect(false);
  });
}

ItemTray* ItemTrayContainer::removeItemTrayWith(std::int32_t id, std::int32_t type) {
  ItemTray* found = nullptr;
  forEachTray([&](ItemTray* tray) {
    if (!found && tray->number() == id && tray->type() == type) found = tray;
  });
  if (!found) return nullptr;
  found->removeItem();
  isFull_ = false;
  return found;
}

// Slot edges count as inside, so a touch on a shared edge matches two slots and the earlier child
// wins.
ItemTray* ItemTrayContainer::getEventTray(VxTouch* touch) {
  ItemTray* found = nullptr;
  forEachTray([&](ItemTray* tray) {
    if (!found && tray->checkEvent(touch)) found = tray;
  });
  return found;
}

void ItemTrayContainer::openMarketModel(bool on) {
  forEachTray([on](ItemTray* tray) {
    if (!tray->isNone()) tray->setModel(on ? 1 : 0);
  });
}

// Does not reserve the slot: until the caller fills it, the next call returns the same one. Code
// that empties a slot directly must also call setIsFull(false), or a page marked full stays passed
// over.
ItemTray* ItemTrayContainer::getFreeTray() {
  if (isFull_) return nullptr;
  ItemTray* found = nullptr;
  forEachTray([&](ItemTray* tray) {
    if (!found && tray->isNone()) found = tray;
  });
  if (!found) isFull_ = true;
  return found;
}
