#pragma once
// The quest window's details of one quest: its name, the level it still
// needs (a main quest locked by a level the player has not reached), its
// description, its rewards (a row per currency; a reward of other things is
// named by its reward row's text; the caption hides when there is neither)
// and, when it is unlocked, the find-road button that closes the window and
// sends the player on the quest.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Value.h"
#include "ui/GameMoney.h"

class Task;

class TaskDetail : public VxLayerColor {
 public:
  static constexpr int kFirstRewardTag = 1000;
  static constexpr int kRewardZ = 100;
  // The reward entries shown: kind "i" with ids 1 to 6 (coins and experiences).
  static constexpr std::int64_t kFirstRewardKind = 1;
  static constexpr std::int64_t kLastRewardKind = 6;
  static constexpr _vxColor3B kTitleColour{230, 125, 70};
  static constexpr _vxColor3B kLockColour{255, 0, 0};
  static constexpr _vxColor3B kDescriptionColour{236, 228, 206};
  static constexpr const char* kFindRoadImage = "images/ui/button/bt_autodo";

  static Ref<TaskDetail> node() { return makeNode<TaskDetail>(); }
  TaskDetail();
  ~TaskDetail() override;

  bool init() override;
  void draw() override;

  // Null hides the details; otherwise shows the quest (name, level still
  // needed, description, rewards, find-road button when unlocked).
  void setTask(Task* task);
  Task* task() const { return task_.get(); }
  // Ignored while the window is busy; busy for good, the window closes and
  // the manager takes the player to the quest.
  void findRoadTapped(platform::Object* sender);

  // The minimum level of an unlock rule: the first non-empty clause whose
  // name is "level" gives its first number; nothing when there is none.
  static std::optional<std::int32_t> levelOfUnlock(const std::string& unlock);
  // The reward entries a reward row's "reward" text shows as currency rows:
  // {kind, count} of each entry {"t": "i", "i": 1..6, "c"}, in order; nothing
  // for text that is not a JSON array.
  static std::vector<std::pair<int, int>> currencyRewards(const platform::Value& rewardRow);

  VxLabelTTF* titleLabel() const { return titleLabel_.get(); }
  VxLabelTTF* mainLockLabel() const { return mainLockLabel_.get(); }
  VxLabelTTF* detailLabel() const { return detailLabel_.get(); }
  VxLabelTTF* rewardLabel() const { return rewardLabel_.get(); }
  // The reward row's text, shown when the reward has no currency rows.
  VxLabelTTF* rewardInfoLabel() const { return rewardInfoLabel_.get(); }
  VxMenu* findRoadMenu() const { return findRoadMenu_.get(); }
  VxNode* findRoadButton() const { return findRoadButton_.get(); }
  const std::vector<Ref<gameui::GameMoney>>& rewardRows() const { return rewardRows_; }

 private:
  void removeRewardRows();

  Ref<VxLabelTTF> titleLabel_;
  Ref<VxLabelTTF> mainLockLabel_;
  Ref<VxLabelTTF> detailLabel_;
  Ref<VxLabelTTF> rewardLabel_;
  Ref<VxLabelTTF> rewardInfoLabel_;
  Ref<Task> task_;
  Ref<VxMenu> findRoadMenu_;
  Ref<VxNode> findRoadButton_;
  std::vector<Ref<gameui::GameMoney>> rewardRows_;
};
