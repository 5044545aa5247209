/*
 * Builds the column of quest tabs and turns a tap into a change of what the quest window shows.
 * init() takes each tab's lock from the manager's lists and the player's open functions; the locks
 * are not worked out again here later. Each tab's tag is its quest type, and that ties a tapped
 * item to its tab, its quests and the recorded selection. A tap goes through selectedEvent() to
 * selectItemByTaskType(), which switches between the quest list and the bounty board.
 */
#include "quest/TaskList.h"

#include <GLES2/gl2.h>

#include "data/GameConfigure.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "quest/TaskDetail.h"
#include "quest/TaskDetailList.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/taskPanelState.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

const char* taskTabNameKey(int type) {
  switch (type) {
    case TaskPanel::kMainType:
      return "task_main";
    case TaskPanel::kBranchType:
      return "task_ramus";
    case TaskPanel::kOfferType:
      return "task_offer";
    default:
      // Type 4 ends here, and so would a type without a case of its own.
      return "task_hide";
  }
}

}  // namespace

bool TaskList::init() {
  const bool pad = gameui::onPad();
  if (!VxLayerColor::initWithColor(kFill, pad ? 191 : 114, pad ? 488 : 274)) return false;
  const GameConfigure& store = GameConfigure::shared();
  const bool offerOpen = store.checkPlayerFunction(TaskPanel::kOfferFunction);
  const bool branchOpen = store.checkPlayerFunction(TaskPanel::kBranchFunction);

  layerList_ = VxLayerList::listWith(VxLayerList::kColumn, pad ? CGPoint{0, 10} : CGPoint{0, 7}, 0, 10);
  if (!layerList_) return false;
  layerList_->setIsDownward(true);
  const std::vector<int> order = offerOpen ? std::vector<int>{3, 1, 2, 4} : std::vector<int>{1, 3, 2, 4};
  TaskManager* manager = TaskManager::shared();
  for (int type : order) {
    Ref<TaskMenuItem> item = TaskMenuItem::node();
    if (!item) continue;
    if (!pad) item->setScale(1.19f);
    item->setTag(type);
    item->setLabel(gameui::localizedText(taskTabNameKey(type)));
    const bool hasQuests = manager && !manager->getTaskListByType(type).empty();
    // With quests, only the branch tab can be locked, by its closed function; without quests, only
    // the bounty tab can be open. A missing manager counts as no quests.
    const bool locked = hasQuests ? (type == TaskPanel::kBranchType && !branchOpen)
                                  : !(type == TaskPanel::kOfferType && offerOpen);
    if (locked) item->setIsLock(true);
    layerList_->addChild(item);
    items_.push_back(item);
  }
  layerList_->setDelegate(this);
  const CGSize size = contentSize();
  const CGSize listSize = layerList_->contentSize();
  // On the phone the list is centred and raised by 35: in a layer 274 high, a list 150 high sits
  // at 137 - 75 + 35 = 97.
  layerList_->setPosition(pad ? CGPoint{14, size.height - listSize.height}
                              : CGPoint{9, size.height / 2 - listSize.height / 2 + 35});
  addChild(layerList_);
  return true;
}

void TaskList::draw() {
  VxLayerColor::draw();
  glLineWidth(1);
  vxPrimSetColorF(kOutline.r, kOutline.g, kOutline.b, kOutline.a);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

TaskMenuItem* TaskList::itemOfType(int type) const {
  for (const Ref<TaskMenuItem>& item : items_) {
    if (item->tag() == type) return item.get();
  }
  return nullptr;
}

std::vector<int> TaskList::tabTypes() const {
  std::vector<int> types;
  for (const Ref<TaskMenuItem>& item : items_) types.push_back(item->tag());
  return types;
}

void TaskList::selectedEvent(VxLayerList* /*list*/, VxListItem* item) {
  if (questwindow::taskPanelBusy() || !item) return;
  // Comes before the lock test, so a tap on a locked tab ends the tutorial step too.
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(TaskPanel::kIntroStep);
  TaskMenuItem* tab = itemOfType(item->tag());
  if (tab && !tab->isLock()) selectItemByTaskType(item->tag());
}

void TaskList::selectItemByTaskType(int type) {
  // Recorded before the lock test, so the window's selected type can be that of a locked tab.
  questwindow::setSelectedTaskType(type);
  TaskMenuItem* tab = itemOfType(type);
  if (!tab || tab->isLock()) return;
  // Clearing every tab first leaves exactly one selected, whichever was selected before.
  for (const Ref<TaskMenuItem>& item : items_) item->setMenuSelected(false);
  tab->setMenuSelected(true);
  TaskPanel* panel = TaskPanel::current();
  if (!panel) return;
  TaskDetailList* list = panel->taskDetailList();
  if (type == TaskPanel::kOfferType) {
    if (TaskDetail* detail = panel->taskDetail()) detail->setVisible(false);
    if (list) list->setVisible(false);
    panel->showOfferPanel(true);
    return;
  }
  if (list) list->setVisible(true);
  panel->showOfferPanel(false);
  if (list) list->showTaskList(type);
}
