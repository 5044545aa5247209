#pragma once
// The quest dialogue: a list of dialogue messages played at the bottom of the
// screen, one per tap, each with its speaker's portrait and name and its line
// with the player's name and sex-dependent words filled in. While it plays
// the HUD, the windows, the alert on screen and the other players are put
// away and the map takes no taps; after the last message it slides away,
// everything comes back and the caller is called once. Only one dialogue
// exists at a time; the rest of the game asks isTalking before it shows
// alerts, toasts or windows, starts battles or lets the player sit.
//
// Main thread only. Delays are one-shot timers on the main run loop,
// cancelled with the dialogue.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class VxLabelFX;

class TaskTalk : public VxLayer {
 public:
  using Call = platform::Selector<>;

  // On the game scene.
  static constexpr int kZ = 32767;
  static constexpr int kTag = 98765;
  // The layer's nodes.
  static constexpr int kContainerTag = 100;
  static constexpr int kLineTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr int kPortraitTag = 103;
  static constexpr int kOldPortraitTag = 105;
  static constexpr int kTapIndicatorTag = 555;
  static constexpr int kLineZ = 101;
  static constexpr int kNameZ = 102;
  static constexpr int kPortraitZ = 10;
  static constexpr std::int32_t kTouchPriority = -256;
  static constexpr const char* kBackgroundImage = "images/talk/bg-talk.png";
  // The band's body under its gold border: its colour, opaque, and the share
  // of the picture's height it takes from the bottom.
  static constexpr _vxColor4B kBandGround{26, 16, 8, 255};
  static constexpr float kBandBodyShare = 0.87f;
  static constexpr const char* kTapIndicatorPath = "images/talk/uidialog/";
  static constexpr const char* kFontName = "Verdana-Bold";
  static constexpr float kTextWidth = 440;
  // Taps are ignored this long after the dialogue enters, and for this long
  // after each tap that advanced it.
  static constexpr double kEnterTouchDelay = 0.5;
  static constexpr double kTapTouchDelay = 0.1;
  // Sliding in: a wait, then the move; sliding out; the end after hiding.
  static constexpr float kSlideInWait = 0.25f;
  static constexpr float kSlideInTime = 0.3f;
  static constexpr float kSlideOutTime = 0.25f;
  static constexpr float kPortraitOutTime = 0.2f;
  static constexpr double kEndDelay = 0.1;

  // ---- Class-level.

  // Plays the messages, then performs `call` on `target` (not held) once the
  // dialogue has gone. Nothing while a dialogue exists (its caller is then
  // never called back).
  static void show(const platform::List& messages, platform::Object* target, const Call& call);
  // Puts the HUD, the windows, the alert on screen, the player's walk, the
  // world map and the player options ring away, noting whether the HUD
  // showed.
  static void removeAllUi();
  // Takes the dialogue off the scene without calling back, drops the cached
  // player data and shows the other players again.
  static void remove();
  // remove, when a dialogue exists (the caller is never called back).
  static void stopAll();
  static bool isTalking();
  // YES while a dialogue of that quest and step exists.
  static bool isShowTalking(std::int32_t taskId, std::int32_t taskStep);
  // The dialogue on screen, or null.
  static TaskTalk* existing();

  // The line with its tags filled in for a player and the role row of the
  // player's role.
  static std::string fillTags(const std::string& line, const platform::Value& player,
                              const platform::Value& roleRow);

  // ---- Instance.

  static Ref<TaskTalk> node() { return makeNode<TaskTalk>(); }
  ~TaskTalk() override;

  void onEnter() override;
  void registerWithTouchDispatcher() override;
  void onExit() override;
  // Builds the nodes and slides the container in.
  void startShowMesage();
  // Shows the next message, or slides away after the last.
  void showMesage();
  // Brings everything back, removes the dialogue and calls back once.
  void endTalk();
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void updateDelay();

  const platform::List& messages() const { return messages_; }
  void setMessages(const platform::List& messages) { messages_ = messages; }
  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = platform::WeakRef<platform::Object>(target); }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  std::int32_t taskId() const { return taskId_; }
  void setTaskId(std::int32_t taskId) { taskId_ = taskId; }
  std::int32_t taskStep() const { return taskStep_; }
  void setTaskStep(std::int32_t taskStep) { taskStep_ = taskStep; }

  // State, for the ones who watch it.
  std::int32_t mid() const { return mid_; }
  bool bTouchDelay() const { return bTouchDelay_; }
  bool isEndTalk() const { return isEndTalk_; }
  bool isGameUiShow() const { return isGameUiShow_; }
  VxNode* container() const;
  VxLabelFX* lineLabel() const;
  VxLabelFX* nameLabel() const;
  VxNode* portrait() const;

 private:
  // The slide's end: the first message.
  void slidInDone();
  void schedule(double delay, void (TaskTalk::*step)(), platform::RunLoop::TimerId* slot);
  void cancelTimer(platform::RunLoop::TimerId* slot);
  void cancelTimers();

  platform::List messages_;
  std::int32_t mid_ = 0;
  platform::WeakRef<platform::Object> target_;
  Call call_;
  bool bTouchDelay_ = true;
  bool isEndTalk_ = false;
  bool isGameUiShow_ = false;
  std::int32_t taskId_ = 0;
  std::int32_t taskStep_ = 0;
  platform::RunLoop::TimerId delayTimer_ = 0;
  platform::RunLoop::TimerId endTimer_ = 0;
};
