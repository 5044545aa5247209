#pragma once
// The boss map's fight button, shared by the world and the guild boss. Its
// type says what the player may do: 1 wait for the start (a countdown under
// the face), 2 fight (a glowing button), 3 cool down after a fight (a glowing
// button that offers to buy the cool-down's end, with the countdown). Waiting
// and cooling switch the map to its blocking walkable layer, which keeps the
// player behind the fire wall; fighting restores the ordinary one.
//
// The button talks to its event through notifications only: a press in
// type 2 posts "BossAction_start_fight", in type 3 "BossAction_start_over_cd".
//
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Object.h"

class BossAction : public VxSprite {
 public:
  static constexpr int kTypeNone = 0;
  static constexpr int kTypeWait = 1;
  static constexpr int kTypeFight = 2;
  static constexpr int kTypeCool = 3;

  static constexpr int kFaceTag = 2013;
  static constexpr int kTimeTag = 2012;
  static constexpr int kGlowTag = 2014;

  static constexpr std::string_view kStartFightPost = "BossAction_start_fight";
  static constexpr std::string_view kOverCoolPost = "BossAction_start_over_cd";

  static constexpr const char* kWaitImage = "images/ui/worldboss/bt_wait1.png";
  static constexpr const char* kFightImage = "images/ui/worldboss/bt_battle1.png";
  static constexpr const char* kFightPressedImage = "images/ui/worldboss/bt_battle2.png";
  static constexpr const char* kCoolImage = "images/ui/worldboss/bt_cd1.png";
  static constexpr const char* kCoolPressedImage = "images/ui/worldboss/bt_cd2.png";
  static constexpr const char* kGlowFolder = "images/animations/task/";

  static Ref<BossAction> node() { return makeNode<BossAction>(); }

  int type() const { return type_; }
  // Rebuilds the button for a new type; the same non-zero type again
  // changes nothing.
  void setType(int type);

  std::int32_t stopTime() const { return stopTime_; }
  // Stores the countdown and (re)starts its 1 s tick; the label shows the
  // first value one second later.
  void setStopTime(std::int32_t seconds);

  // The face's press: ignored while any window is open.
  void doEvent(platform::Object* sender);
  // The countdown as "hh:mm:ss".
  std::string timeToString() const;

  void onExit() override;

  // The tick: one second less, the label redrawn, stopped at 0.
  void showTime(float dt);

 private:
  void addCountdownLabel();
  // Sizes the countdown's plate to its text (hidden while it has none).
  void fitCountdownPlate();
  void addGlow();

  int type_ = kTypeNone;
  std::int32_t stopTime_ = 0;
};

// A duration as "hh:mm:ss" (hours may grow past two digits): 3725 gives
// "01:02:05", 40000 gives "11:06:40". Negative durations count as 0.
std::string bossTimeText(std::int64_t seconds);
