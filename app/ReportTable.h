#pragma once
// A scrolling table of the ticket screens: rows laid out from the top of a
// clipped panel, each row a node of its own height; a tap on a row (a touch
// that ends without a drag) tells `onSelect` the row's index. It registers
// at the priority it is given, so that it serves its touches before the
// modal screen that holds it.

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/VxPanel.h"

class ReportTable : public VxPanel {
 public:
  static Ref<ReportTable> tableWithView(CGPoint viewPosition, CGSize viewSize, std::int32_t priority);

  // Replaces the rows; the content keeps its top in view.
  void setRows(const std::vector<Ref<VxNode>>& rows);
  std::size_t rowCount() const { return rows_.size(); }
  VxNode* rowAt(std::size_t index) const { return index < rows_.size() ? rows_[index].get() : nullptr; }
  // The content's top (or its end, the last row) in view.
  void scrollToTop();
  void scrollToEnd();

  void setOnSelect(std::function<void(std::int32_t)> onSelect) { onSelect_ = std::move(onSelect); }
  // The centre of a row in GL points, for a tap; (0, 0) out of range.
  CGPoint rowCenter(std::size_t index);

  void registerWithTouchDispatcher() override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  std::int32_t priority_ = kPriority;
  CGSize view_{};
  Ref<VxNode> content_;
  std::vector<Ref<VxNode>> rows_;
  std::function<void(std::int32_t)> onSelect_;
};
