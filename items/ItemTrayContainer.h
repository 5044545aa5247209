#pragma once
// One page of the bag view: rows x columns bag slots (ItemTray), each at z 1
// with the tag first tag + columns x row + column (rows counted from the top),
// centred in its cell. The page remembers when its last search found no
// empty slot (isFull) so that full pages are passed over quickly; emptying a
// slot clears that.

#include <cstdint>

#include "engine/input/VxLayer.h"

class ItemTray;
class VxTouch;

class ItemTrayContainer : public VxLayer {
 public:
  static constexpr int kTrayZ = 1;

  static Ref<ItemTrayContainer> node() { return makeNode<ItemTrayContainer>(); }
  // A page of rows x columns cells of 46 x 46 (92 x 92 on the pad) whose
  // first slot has the tag `firstTag`.
  static Ref<ItemTrayContainer> initWithIndex(std::int32_t rows, std::int32_t columns, std::int32_t firstTag);
  // The same with first tag 0, with the default or the given cell.
  static Ref<ItemTrayContainer> initWith(std::int32_t rows, std::int32_t columns);
  static Ref<ItemTrayContainer> initWith(std::int32_t rows, std::int32_t columns, CGSize cell);

  // Content size (cell width x columns, cell height x rows), then the slots.
  bool initWithRowColumn(std::int32_t rows, std::int32_t columns, CGSize cell, std::int32_t firstTag);
  void fillItemTray();

  // Deselects every filled slot whose model is 1.
  void freeAllSelect();
  // Empties the first slot holding exactly (id, type) and returns it; the
  // page is no longer full. Null when none holds it.
  ItemTray* removeItemTrayWith(std::int32_t id, std::int32_t type);
  // The first slot, in child order, under the touch; null when none.
  ItemTray* getEventTray(VxTouch* touch);
  // setModel 1 or 0 on every filled slot.
  void openMarketModel(bool on);
  // The first empty slot in child order; null (and full) when there is none.
  ItemTray* getFreeTray();

  // The slots in child order.
  template <class F>
  void forEachTray(F&& f) const;

  std::int32_t row() const { return row_; }
  void setRow(std::int32_t row) { row_ = row; }
  std::int32_t column() const { return column_; }
  void setColumn(std::int32_t column) { column_ = column; }
  std::int32_t startIndex() const { return startIndex_; }
  void setStartIndex(std::int32_t index) { startIndex_ = index; }
  bool isActivate() const { return isActivate_; }
  void setIsActivate(bool activate) { isActivate_ = activate; }
  bool isFull() const { return isFull_; }
  void setIsFull(bool full) { isFull_ = full; }
  CGSize cell() const { return cell_; }

 private:
  std::int32_t row_ = 0;
  std::int32_t column_ = 0;
  std::int32_t startIndex_ = 0;
  bool isActivate_ = false;
  bool isFull_ = false;
  CGSize cell_{0, 0};
};

#include "engine/support/VxArray.h"
#include "items/ItemTray.h"

template <class F>
void ItemTrayContainer::forEachTray(F&& f) const {
  VxArray* kids = children();
  if (!kids) return;
  for (std::uint32_t i = 0; i < kids->count(); ++i) {
    if (auto* tray = dynamic_cast<ItemTray*>(kids->objectAtIndex(i))) f(tray);
  }
}
