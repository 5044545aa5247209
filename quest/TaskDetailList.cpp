/*
 * Shows the quests of one type as a scrolling column of items and keeps the highlighted one in
 * step with the detail pane. showTaskList() fetches the quests and showList() rebuilds the items,
 * selects the first and puts them in a panel. A touch is claimed inside the view's bounds, matched
 * to an item when it ends, and passed to selected(), which moves the highlight and hands the quest
 * to detail_. The detail pane is optional and is tested before each use.
 */
#include "quest/TaskDetailList.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "quest/Task.h"
#include "quest/TaskDetail.h"
#include "quest/TaskList.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/taskPanelState.h"
#include "ui/VxPanel.h"
#include "ui/uiDevice.h"

bool TaskDetailList::init() {
  const bool pad = gameui::onPad();
  // The heights, 488 and 274, are the same as those of TaskDetail.
  return VxLayerColor::initWithColor(TaskList::kFill, pad ? 191 : 114, pad ? 488 : 274);
}

void TaskDetailList::draw() {
  VxLayerColor::draw();
  glLineWidth(1);
  vxPrimSetColorF(TaskList::kOutline.r, TaskList::kOutline.g, TaskList::kOutline.b, TaskList::kOutline.a);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void TaskDetailList::onEnter() {
  VxLayerColor::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

void TaskDetailList::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxLayerColor::onExit();
}

VxPanel* TaskDetailList::panel() const { return dynamic_cast<VxPanel*>(getChildByTag(kPanelTag)); }

void TaskDetailList::showTaskList(int type) {
  TaskManager* manager = TaskManager::shared();
  std::vector<Ref<Task>> quests;
  // Without a manager the list stays empty, and showList() then clears the old items and hides the
  // details.
  if (manager) {
    for (const auto& task : manager->getTaskListByType(type)) quests.push_back(task);
  }
  showList(quests, type);
}

void TaskDetailList::showList(const std::vector<Ref<Task>>& quests, int /*type*/) {
  // Panel, items and content go together, so after an empty list vxTouchEnded() finds no content_
  // and returns.
  if (VxNode* old = getChildByTag(kPanelTag)) old->removeFromParentAndCleanup(true);
  items_.clear();
  content_ = nullptr;
  if (quests.empty()) {
    if (detail_) detail_->setTask(nullptr);
    return;
  }
  const bool pad = gameui::onPad();
  for (std::size_t index = 0; index < quests.size(); ++index) {
    Task* task = quests[index].get();
    if (!task || task->status() == 2) continue;
    Ref<TaskDetailMenuItem> item = TaskDetailMenuItem::node();
    if (!item) continue;
    // The tag is the place in quests, not in items_: if the first quest is skipped, the first item
    // has tag 1.
    item->setTag(static_cast<int>(index));
    if (!pad) {
      if (gameui::onTallPhone()) {
        item->setScaleY(1.13f);
      } else {
        item->setScale(1.13f);
      }
    }
    item->setTask(task);
    items_.push_back(item);
  }
  if (!items_.empty()) {
    items_.front()->setMenuSelected(true);
    if (detail_) detail_->setTask(items_.front()->getTask());
  } else if (detail_) {
    // Every quest given is done: nothing to show.
    detail_->setTask(nullptr);
  }
  const CGSize size = contentSize();
  // The bounding box includes the scale, so the items must be scaled before this. An item 50 high
  // scaled by 1.13 gives 56.5 + 10 = 66.5.
  const float pitch = items_.empty() ? 0 : items_.front()->boundingBox().size.height + 10;
  // The content is at least as tall as the panel, so a short list starts at the top: on a phone
  // three items need 199.5 and get 272, while six need and get 399.
  const float contentHeight = std::max(size.height - 2, static_cast<float>(items_.size()) * pitch);
  content_ = VxNode::node();
  content_->setContentSize(CGSize{size.width, contentHeight});
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Places are counted from the top edge: with 272 and a pitch of 66.5, the first two items
    // stand at 205.5 and 139.
    items_[i]->setPosition(CGPoint{pad ? 14.0f : 16.0f, contentHeight - static_cast<float>(i + 1) * pitch});
    content_->addChild(items_[i]);
  }
  // Two units less in height and an offset of 1 keep the panel inside the outline at top and
  // bottom.
  Ref<VxPanel> scroll = VxPanel::panelWithContent(content_, CGSize{size.width, size.height - 2});
  if (!scroll) return;
  scroll->setPosition(CGPoint{0, 1});
  addChild(scroll, 0, kPanelTag);
  scroll->updateContentToTop();
}

void TaskDetailList::selected(const std::vector<Ref<TaskDetailMenuItem>>& items, TaskDetailMenuItem* item) {
  if (questwindow::taskPanelBusy() || !item) return;
  questwindow::setTaskPanelBusy(true);
  // Every highlight is cleared before one is set, so at most one item stays selected, whichever
  // was before.
  for (const Ref<TaskDetailMenuItem>& each : items) each->setMenuSelected(false);
  item->setMenuSelected(true);
  if (detail_) detail_->setTask(item->getTask());
  questwindow::setTaskPanelBusy(false);
}

bool TaskDetailList::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!visible() || !touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  // The left and bottom edges belong to the view, the right and top edges do not: with a width of
  // 114, x 113.9 is inside and 114 is not.
  return at.x >= 0 && at.y >= 0 && at.x < size.width && at.y < size.height;
}

void TaskDetailList::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!content_ || !touch) return;
  // Items are placed in content_, which the panel moves when it scrolls, so the touch is converted
  // to that node's space and not to this view's. A touch in the gap between two items selects
  // nothing.
  const CGPoint at = content_->convertTouchToNodeSpace(touch);
  for (const Ref<TaskDetailMenuItem>& item : items_) {
    const CGRect box = item->boundingBox();
    if (at.x >= box.origin.x && at.y >= box.origin.y && at.x <= box.origin.x + box.size.width &&
        at.y <= box.origin.y + box.size.height) {
      // The items may go while the selection is shown: keep the list alive.
      const std::vector<Ref<TaskDetailMenuItem>> items = items_;
      selected(items, item.get());
      return;
    }
  }
}
