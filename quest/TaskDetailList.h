#pragma once
// The quest window's list: a dark outlined layer with a scroll panel of the
// shown type's quests that are not done, the first one selected and shown in
// the details. A tap (a touch that ends without a drag of the panel) selects
// the quest under it.

#include <vector>

#include "engine/input/VxLayerColor.h"
#include "quest/TaskDetailMenuItem.h"

class Task;
class TaskDetail;
class VxPanel;

class TaskDetailList : public VxLayerColor {
 public:
  static constexpr int kPanelTag = 123;
  static constexpr std::int32_t kTouchPriority = -1;

  static Ref<TaskDetailList> node() { return makeNode<TaskDetailList>(); }

  bool init() override;
  void draw() override;
  void onEnter() override;
  void onExit() override;

  // The manager's quests of that type.
  void showTaskList(int type);
  // Lists the quests that are not done, in the order given.
  void showList(const std::vector<Ref<Task>>& quests, int type);
  // Ignored while the window is busy; selects the item and shows its quest.
  void selected(const std::vector<Ref<TaskDetailMenuItem>>& items, TaskDetailMenuItem* item);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  const std::vector<Ref<TaskDetailMenuItem>>& items() const { return items_; }
  VxPanel* panel() const;
  // The details the list shows its selection in; not held.
  void setDetail(TaskDetail* detail) { detail_ = detail; }

 private:
  std::vector<Ref<TaskDetailMenuItem>> items_;
  Ref<VxNode> content_;
  TaskDetail* detail_ = nullptr;
};
