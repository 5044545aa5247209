#pragma once
// The quest window's tabs: a dark outlined layer holding a column of the four
// tabs (main, branch, bounty, hidden; bounty first when the board is open).
// A tab with no quests is locked, except the bounty tab while the board is
// open; the branch tab is also locked while branch quests are not open.
// Choosing a tab selects it and shows its quests, or the bounty board.

#include <vector>

#include "engine/input/VxLayerColor.h"
#include "quest/TaskMenuItem.h"
#include "ui/VxLayerList.h"

class TaskList : public VxLayerColor, public VxListDelegate {
 public:
  static constexpr _vxColor4B kFill{0, 0, 0, 190};
  static constexpr _vxColor4F kOutline{0.31f, 0.22f, 0.13f, 1.0f};

  static Ref<TaskList> node() { return makeNode<TaskList>(); }

  // The layer, the tabs and their locks.
  bool init() override;
  // The layer, then its outline.
  void draw() override;

  // A tapped tab: ignored while the window is busy; ends tutorial step 27,
  // then chooses the tab unless it is locked.
  void selectedEvent(VxLayerList* list, VxListItem* item) override;
  // Records the type as the window's selected type; unless its tab is
  // locked, selects the tab and shows its quests (or the board).
  void selectItemByTaskType(int type);

  // The tab of a quest type, or null.
  TaskMenuItem* itemOfType(int type) const;
  // The tabs' types in list order.
  std::vector<int> tabTypes() const;
  VxLayerList* layerList() const { return layerList_.get(); }

 private:
  Ref<VxLayerList> layerList_;
  std::vector<Ref<TaskMenuItem>> items_;
};
