#pragma once
// A quest's status alert, queued by the alert queue: a panel with the
// quest's name and state (can be done, completed, or opens at a level), a
// quest-giver picture, the quest-type badge and one button. During the
// first half second after it shows, taps do nothing; afterwards a tap on
// the button, or anywhere off it, ends the alert with its call. While it
// shows a quest, the map takes no taps.

#include <cstdint>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelFX.h"
#include "platform/foundation/RunLoop.h"
#include "ui/GameAlert.h"

class Task;

class TaskAlert : public gameui::GameAlert, public VxTouchOneByOneDelegate {
 public:
  // The call that receives the quest (used when bNeedInfo is set).
  using InfoCall = platform::Selector<platform::Object*>;
  // What the alert says of its quest.
  enum class State { CanDo, Complete, OpensAtLevel };

  static constexpr std::int32_t kTouchPriority = -255;
  static constexpr int kMenuTag = 555;
  static constexpr int kGiverTag = 556;
  static constexpr std::int32_t kTitleZ = 32767;
  static constexpr std::int32_t kTextZ = 10;
  static constexpr double kTouchDelay = 0.5;
  // Where show() puts it: at the centre, lowered by this much.
  static constexpr float kPhoneDrop = 57;
  static constexpr float kPadDrop = 115;
  static constexpr const char* kBackgroundImage = "images/ui/alert/task_bg.png";
  static constexpr const char* kFont = "STHeitiTC-Medium";

  static Ref<TaskAlert> node() { return makeNode<TaskAlert>(); }

  // The title picture of a state: 1 unlocked and done, 2 unlocked, 5 locked.
  static std::string titleFile(const Task& task);
  // The state text and its state.
  static State stateOf(const Task& task);
  static std::string stateText(const Task& task);
  // The button's text.
  static std::string buttonText(const Task& task);
  // The quest-giver picture: 4 for a done quest, else 1.
  static std::string giverFile(const Task& task);

  bool init() override;
  ~TaskAlert() override;

  // Shows it on the game scene unless the map, a window, a battle, a
  // dialogue or the start screen forbids it; the player's walk stops.
  void show() override;
  void onEnter() override;
  void onExit() override;
  void updateDelay();

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  void doOk(platform::Object* sender);
  // The call (with the quest when bNeedInfo), then the alert leaves the
  // queue; once only.
  void endAlert();

  Task* task() const;
  void setTask(const Ref<platform::Object>& task);
  bool bNeedInfo() const { return needInfo_; }
  void setBNeedInfo(bool needInfo) { needInfo_ = needInfo; }
  const InfoCall& infoCall() const { return infoCall_; }
  void setInfoCall(const InfoCall& call) { infoCall_ = call; }
  bool bTouchDelay() const { return touchDelay_; }

  // The nodes as built (null before entry or when missing).
  VxSprite* background() const { return background_.get(); }
  VxLabelFX* stateLabel() const { return stateLabel_.get(); }
  VxMenu* menu() const { return menu_.get(); }

 private:
  void build();
  void cancelDelay();

  Ref<platform::Object> task_;
  InfoCall infoCall_;
  bool needInfo_ = false;
  bool touchDelay_ = true;
  bool isMenuTouch_ = false;
  bool registered_ = false;
  bool ended_ = false;
  platform::RunLoop::TimerId delayTimer_ = 0;
  Ref<VxSprite> background_;
  Ref<VxLabelFX> stateLabel_;
  Ref<VxMenu> menu_;
};
