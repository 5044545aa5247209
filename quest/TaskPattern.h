#pragma once
// The quest tracker: the square button at the right edge of the HUD that
// shows the icon of the quest to follow (or of its current step), a badge of
// the quest type and a looping quest animation. A tap continues the quest,
// or opens the quest window while the bounty sign shows. In the first two
// chapters an arrow bounces beside it once the player has stood idle for
// seven seconds in a row. It slides off the right edge while the HUD's other
// parts are hidden, and leaves the HUD on maps where quests do not run.
//
// One instance, made by the first shared() and held by the class until
// close(); display() takes it off the HUD and keeps it (icons included).

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/RunLoop.h"

class TaskPattern : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  // Child tags.
  static constexpr int kBackgroundTag = 400;
  static constexpr int kBadgeTag = 401;
  static constexpr int kIconTag = 402;
  static constexpr int kEffectTag = 403;
  static constexpr int kPointerTag = 404;
  // The quest icon that stands for the bounty board: a tap opens the quest
  // window.
  static constexpr int kBountyIcon = 1006;
  // What a tap does (m_func).
  static constexpr int kFuncNone = 0;
  static constexpr int kFuncRunQuest = 1;
  static constexpr int kFuncQuestWindow = 2;
  // The quest window's type.
  static constexpr int kQuestWindowType = 5;
  // Tutorial steps ended by a touch (26) and by a tap (1).
  static constexpr std::int32_t kTouchTutorialStep = 26;
  static constexpr std::int32_t kTapTutorialStep = 1;
  static constexpr std::int32_t kTouchPriority = -2;
  static constexpr std::int32_t kZ = 32767;
  // Idle ticks counted before the pointer shows (it shows on the tick after).
  static constexpr int kIdleTicks = 5;
  static constexpr double kCheckInterval = 1.0;
  static constexpr double kLockSeconds = 0.5;
  static constexpr float kSlideTime = 0.25f;
  // The square's side.
  static constexpr float kPadSide = 121.0f;
  static constexpr float kPhoneSide = 60.5f;
  static constexpr float kPressedScale = 1.1f;
  static constexpr float kPointerSwing = 0.5f;
  static constexpr float kEffectFrameDelay = 0.125f;

  static constexpr const char* kBackgroundImage = "images/ui/characterIcon/big.png";
  static constexpr const char* kBadgeFormat = "images/ui/alert/task_{}.png";
  static constexpr const char* kPointerImage = "images/ui/panel/task.png";
  static constexpr const char* kEffectFolder = "images/animations/task/";
  static constexpr const char* kEffectFrameName = "%d.png";

  static Ref<TaskPattern> node() { return makeNode<TaskPattern>(); }

  // Where the tracker stands on the HUD: off the right edge while the HUD's
  // other parts are hidden.
  static CGPoint getPosition();
  // How far right of the tracker's centre its pictures reach: half the
  // square, or more where the frame, the animation or the badge stand out.
  static float rightReach();
  // The instance, made on first call.
  static TaskPattern* shared();
  // The instance when it exists, without making it.
  static TaskPattern* existing();
  // Takes the tracker off the HUD (with clean-up); the instance stays.
  static void display();
  // Puts the tracker on the HUD.
  static void redisplay();
  // Takes the tracker off the HUD, if it is on it, and destroys it with its
  // actions stopped, its children's too, wherever it stood; the next
  // shared() makes a new one.
  static void close();
  // The instance exists and has a parent.
  static bool isHasTaskPattern();
  // The badge image of a quest type.
  static std::string badgeFile(int type);

  bool init() override;
  ~TaskPattern() override;

  // Adds the tracker to the HUD root at z kZ at getPosition, when it has no
  // parent.
  void show();
  // The current chapter row's "id" is 1 or 2.
  static bool checkChapter();
  // Whether this second counts towards the pointer.
  bool checkCanUpdateTime() const;
  // The idle tick: the pointer on the seventh counted second in a row.
  void checkTimeCount();
  void onEnter() override;
  void onExit() override;
  // On or off the HUD, or left as it is, by the current map type's rule
  // (MapManager::TypeRules::taskTracker).
  void checkStatus();
  void endPointOut();
  bool checkPointOut() const;
  void startPointOut();
  void showEffect();
  void endEffect();
  bool isTouchInSite(VxTouch* touch);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void unLock();
  // Slides to getPosition in kSlideTime.
  void changeUI();
  void updateStatus(int taskIcon, int taskStep, int type);
  // Rebuilds the children from the icons and the type.
  void showInfo();

  int taskIcon() const { return taskIcon_; }
  int stepIcon() const { return stepIcon_; }
  int taskType() const { return taskType_; }
  int m_func() const { return func_; }
  bool isLock() const { return isLock_; }
  int timeCount() const { return timeCount_; }
  bool isTutorialing() const { return isTutorialing_; }

 private:
  void runQuest();
  void swingPointer(VxNode* arrow);
  void cancelUnlock();

  int taskIcon_ = 0;
  int stepIcon_ = 0;
  int taskType_ = 0;
  int func_ = kFuncNone;
  bool isLock_ = false;
  int timeCount_ = 0;
  bool isTutorialing_ = false;
  bool registered_ = false;
  platform::RunLoop::TimerId checkTimer_ = 0;
  platform::RunLoop::TimerId unlockTimer_ = 0;
};
