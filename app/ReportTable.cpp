/*
 * Stacks row nodes in a scrolling panel and reports the index of a tapped one through onSelect_.
 * tableWithView makes the content node and keeps the view's size, and setRows relies on both.
 */
#include "app/ReportTable.h"

#include <algorithm>

#include "engine/core/VxTouchDispatcher.h"
#include "ui/uiDevice.h"

Ref<ReportTable> ReportTable::tableWithView(CGPoint viewPosition, CGSize viewSize, std::int32_t priority) {
  auto table = makeNode<ReportTable>();
  if (!table) return nullptr;
  table->priority_ = priority;
  table->view_ = viewSize;
  table->content_ = VxNode::node();
  table->content_->setContentSize(viewSize);
  table->setView(viewPosition, viewSize);
  table->addContent(table->content_);
  table->setSwipeDir(1);
  return table;
}

void ReportTable::setRows(const std::vector<Ref<VxNode>>& rows) {
  // Old rows leave the tree first, so a row that is handed in again can be added anew.
  for (const Ref<VxNode>& row : rows_) row->removeFromParentAndCleanup(true);
  rows_ = rows;
  float total = 0;
  for (const Ref<VxNode>& row : rows_) total += row->contentSize().height;
  // At least the view's height, so a short list hangs from the top: rows of 30 and 20 in a view of
  // 100 stand at y 70 and 50.
  const float height = std::max(total, view_.height);
  content_->setContentSize(CGSize{view_.width, height});
  float top = height;
  for (const Ref<VxNode>& row : rows_) {
    top -= row->contentSize().height;
    row->setPosition(CGPoint{0, top});
    content_->addChild(row);
  }
  scrollToTop();
}

// Content of 250 in a view of 100 goes to y -150; at 0 its lower end shows.
void ReportTable::scrollToTop() { content_->setPosition(CGPoint{0, view_.height - content_->contentSize().height}); }

void ReportTable::scrollToEnd() { content_->setPosition(CGPoint{0, 0}); }

CGPoint ReportTable::rowCenter(std::size_t index) {
  VxNode* row = rowAt(index);
  if (!row) return {};
  const CGSize size = row->contentSize();
  return row->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
}

void ReportTable::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, priority_, false);
}

void ReportTable::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  VxPanel::vxTouchEnded(touch, event);
  if (!isTouchValid() || !onSelect_) return;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const CGPoint local = rows_[i]->convertTouchToNodeSpace(touch);
    const CGSize size = rows_[i]->contentSize();
    // The far edges are left out, so a touch on the border of two rows picks one.
    if (local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height) {
      onSelect_(static_cast<std::int32_t>(i));
      return;
    }
  }
}
