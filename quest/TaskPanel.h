#pragma once
// The quest window (window type 5): four tabs on the left (main, branch,
// bounty and hidden quests), the chosen tab's quests in the middle and the
// selected quest's details on the right. The bounty tab shows the bounty
// board instead of list and details; when the board says the reward box may
// be opened, the window puts the box up over a dark mask, and opening it sends
// "bfTaskBox", plays the opening shine and shows the rewards.
//
// Window-wide state (one quest window at a time), shared with the bounty
// board (quest/taskPanelState.h): `taskPanelBusy` keeps a second tab change,
// selection, find-road or box request from running while one is under way;
// `selectedTaskType` is the quest type last asked for, 0 while no window is
// open. The four child views are reached through the open window
// (`TaskPanel::current`).
//
// Leaving the window lets go of a "bfTaskBox" still on its way: the link's
// applier of replies without a receiver merges its rewards into the record.

#include <cstdint>

#include "engine/core/VxNode.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "quest/TaskOfferPanel.h"
#include "ui/WindowComponent.h"

class AnimationViewer;
class TaskList;
class TaskDetailList;
class TaskDetail;
class VxTouch;
class VxEvent;

class TaskPanel : public gameui::WindowComponent, public TaskRewardBoxHost {
 public:
  static constexpr int kWindowType = 5;
  // The window's touch priority, and the one while the reward box is up.
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr std::int32_t kBoxTouchPriority = -129;
  // Quest types, which are also the tabs' tags.
  static constexpr int kMainType = 1;
  static constexpr int kBranchType = 2;
  static constexpr int kOfferType = 3;
  static constexpr int kHiddenType = 4;
  // Functions: branch quests, the bounty board.
  static constexpr std::int64_t kBranchFunction = 16;
  static constexpr std::int64_t kOfferFunction = 17;
  // The tutorial step the window ends.
  static constexpr std::int32_t kIntroStep = 27;
  // Children.
  static constexpr int kTabListZ = 10;
  static constexpr int kDetailListZ = 5;
  static constexpr int kMaskZ = 100;
  static constexpr int kShineUnderZ = 190;
  static constexpr int kBoxMenuZ = 200;
  static constexpr int kOpenedBoxZ = 201;
  static constexpr int kShineOverZ = 210;
  static constexpr int kOpenedBoxTag = 105;
  // The box drops from 260 points above the centre in this time.
  static constexpr float kBoxDropHeight = 260;
  static constexpr float kBoxDropSeconds = 1.0f;
  // The shine animations' frame time.
  static constexpr float kShineFrameSeconds = 0.125f;
  // The story effect that shakes the window when the box lands.
  static constexpr int kBoxLandEffect = 15;
  static constexpr const char* kBoxImage = "images/ui/panel/t58.png";
  static constexpr const char* kOpenedBoxImage = "images/ui/panel/t57.png";
  static constexpr const char* kShineOverFolder = "images/animations/boxopen/1/";
  static constexpr const char* kShineUnderFolder = "images/animations/boxopen/2/";

  static Ref<TaskPanel> node() { return makeNode<TaskPanel>(); }
  TaskPanel();
  ~TaskPanel() override;

  // The quest window on the scene, or null.
  static TaskPanel* current();

  void onEnter() override;
  void onExit() override;

  // "ConnPost_updatePackage": the bounty tab.
  void updatePackage(const platform::Notification& note);
  // The tab list's selectItemByTaskType.
  void showWithTaskType(int type);
  // "ConnPost_updatePlayerUpLevel": the board reloads at its next showing;
  // the bounty tab.
  void playerUplevel(const platform::Notification& note);
  // The box has landed: the window shakes (story effect 15).
  void boxActionDone();
  // The box drops into the centre, then boxActionDone.
  void boxAction();
  // The "bfTaskBox" reply.
  void didOpenBox(const platform::Value& reply, const platform::Value& arg);
  // A tap on the box: sends "bfTaskBox" (on the bounty tab, when not busy).
  void openBox(platform::Object* sender);
  // Removes the opened-box picture and takes the box down.
  void setRewardBoxHide();
  // The bounty board's call: puts the box up.
  void setRewardBox() override;
  void setRewardBox(bool shown);

  // Without the box every touch that reaches the window is claimed; with it
  // up, a touch on the visible box or on the close button is let through.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // Busy for good, the window closes, the manager picks the next quest and
  // tutorial step 27 ends.
  void closeWindow() override;

  // Shows the bounty board (loading it when it needs to) or hides it.
  void showOfferPanel(bool shown);

  // ---- Parts, for the board and tests.
  TaskList* taskList() const { return taskList_.get(); }
  TaskDetailList* taskDetailList() const { return detailList_.get(); }
  TaskDetail* taskDetail() const { return detail_.get(); }
  TaskOfferPanel* taskOfferPanel() const { return offerPanel_.get(); }
  VxMenuItemImage* boxMenuItem() const { return boxMenuItem_.get(); }
  bool hasBox() const { return hasBox_; }
  VxLayerColor* maskLayer() const { return maskLayer_.get(); }
  AnimationViewer* shineUnder() const { return shineUnder_.get(); }
  AnimationViewer* shineOver() const { return shineOver_.get(); }

 private:
  // The first tab of a new window: bounty when the board is open, else the
  // running quest's type, or main.
  static int firstTaskType();
  Ref<AnimationViewer> makeShine(const char* folder, int z);
  void removeViews();
  // The board reloads at its next showing.
  void reloadOfferPanel();
  void cancelBoxTimer();

  Ref<TaskList> taskList_;
  Ref<TaskDetailList> detailList_;
  Ref<TaskDetail> detail_;
  Ref<TaskOfferPanel> offerPanel_;
  Ref<VxMenu> boxMenu_;
  Ref<VxMenuItemImage> boxMenuItem_;
  bool hasBox_ = false;
  Ref<VxLayerColor> maskLayer_;
  Ref<AnimationViewer> shineUnder_;
  Ref<AnimationViewer> shineOver_;
  Ref<VxSprite> openedBox_;
  // The one-shot timer that takes the opened box down, 0 when none waits.
  std::uint64_t boxTimer_ = 0;
};
