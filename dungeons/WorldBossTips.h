#pragma once
// The world boss start banner: while the world boss's start countdown runs,
// a small banner slides up into the lower right corner of the HUD on an
// ordinary world map (type 1), with a text that the boss is about to show,
// the minutes and seconds left, an enter link that takes the player into the
// event and a close button.
//
// The world boss drives it: every start push re-allows it
// (resetThisTimeClose) and offers it (show), every tick of the start
// countdown updates or removes it (show), every map load checks it
// (updateStatus). However the banner leaves the screen (closed, entered, a
// map of another type, a battle, a dialogue, the guild practice team screen,
// the end of the countdown) it stays away until the next start push.
//
// The class knows its one banner weakly; the HUD owns it. Main thread only.

#include <string>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"

class WorldBossTips : public VxLayer {
 public:
  static constexpr const char* kBackground = "images/ui/worldboss/bg_tips.png";
  static constexpr const char* kCloseImage = "images/ui/worldboss/btn_tipsclose.png";
  static constexpr const char* kIcon = "images/ui/richang_icon/richang4.png";
  static constexpr float kSlideSeconds = 4.0f;
  // Children of the background: the boss's icon and the text beside it.
  static constexpr int kIconTag = 1;
  static constexpr int kTextTag = 2;

  static Ref<WorldBossTips> node() { return makeNode<WorldBossTips>(); }

  // Shows, updates or removes the banner (isStart picks the text of a new
  // one: the boss is out, or about to come out).
  static void show(bool isStart);
  // Lets the banner come again; every start push calls it before show.
  static void resetThisTimeClose();
  // Removes the banner (the guild practice team screen opening).
  static void hide();
  // After every map load: off a type-1 map the banner goes.
  static void updateStatus();
  // The banner on the HUD, or null.
  static WorldBossTips* current();
  // The shown banner's picture's box in world points where the slide brings
  // it to rest; an empty box while none is shown.
  static CGRect restingBox();
  // YES once the banner was closed or left, until resetThisTimeClose.
  static bool thisTimeClose();
  // "%.2d:%.2d" of the seconds' minutes and seconds; `spaced` puts a space
  // on each side of the colon, as the new banner's first text has it.
  static std::string countdownText(int seconds, bool spaced);

  void onEnter() override;
  void onExit() override;
  // The close button.
  void closeAct(platform::Object* sender);
  // The enter link: when no window is open, the banner goes and the world
  // boss is entered.
  void enterAct(platform::Object* sender);

  bool isStart() const { return isStart_; }
  void setIsStart(bool isStart) { isStart_ = isStart; }
  VxLabelTTF* labelTime() const { return labelTime_.get(); }
  VxSprite* background() const { return bg_.get(); }
  VxSimpleButton* enterButton() const { return enter_.get(); }
  VxSimpleButton* closeButton() const { return close_.get(); }

 private:
  void build();

  bool isStart_ = false;
  bool built_ = false;
  // Where the slide ends, in the HUD's points.
  CGPoint rest_{};
  Ref<VxSprite> bg_;
  Ref<VxLabelTTF> labelTime_;
  Ref<VxSimpleButton> enter_;
  Ref<VxSimpleButton> close_;
};
