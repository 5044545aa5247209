#pragma once
// The function unlock alert: a modal panel with the picture of a newly
// opened game function and its caption, or, for function 19, the card of
// the hero who joins. Taps are ignored for 3 s after it shows; the next tap
// hides it and adds the function's HUD entry, and 0.1 s later the function's
// bit is set in the player record ("funcsUpdate"), the caller's call is
// performed on its target (not held) and the alert goes.
//
// At most one exists: the class holds it from show until remove. Asked for
// while a quest dialogue is on screen, it counts as open and waits in the
// alert queue, which shows it when the dialogue has gone; its 3 s pause
// starts when it is on screen. Main thread only; its delays are one-shot
// timers on the main run loop, cancelled when it goes.

#include <cstdint>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "platform/foundation/Value.h"
#include "ui/GameAlert.h"

class VxSprite;

class UnlockAlert : public gameui::GameAlert, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -255;
  // Seconds taps are ignored after the alert shows and after each tap.
  static constexpr float kTouchDelay = 3.0f;
  // Seconds from the tap to the function's bit, the call and the removal.
  static constexpr float kCallBackDelay = 0.1f;
  // Function ids with a bit of "funcs".
  static constexpr std::int32_t kFirstFunction = 1;
  static constexpr std::int32_t kLastFunction = 31;
  // The function whose alert shows a joining hero's card.
  static constexpr std::int32_t kHeroUnlock = 19;
  static constexpr int kPictureTag = 999;
  static constexpr int kCaptionTag = 123;
  static constexpr const char* kPanelImage = "images/ui/alert/unlock_bg.png";
  static constexpr const char* kHeroMark = "images/ui/alert/zhaomu.png";
  static constexpr const char* kCaptionFont = "STHeitiTC-Medium";

  static Ref<UnlockAlert> node() { return makeNode<UnlockAlert>(); }

  // ---- Class-level ----

  // Shows the alert of the step data {"unlockID", "unlockInfo"}: nothing
  // more while the alert of the same id is up; one of another id is
  // removed (its call is not performed). Stops the player's walk and closes
  // every window first.
  static void show(const platform::Value& data, platform::Object* target, const Call& call);
  // Stops the alert's scheduled calls, takes it away and forgets it (the
  // class-level remove; the instance's remove does the same for the shared
  // alert).
  static void removeAlert();
  // YES while an alert exists (also while it waits for a dialogue to end).
  static bool isUnlocking();
  // The alert, or null.
  static UnlockAlert* shared();

  // The function picture's file name.
  static std::string pictureImage(std::int32_t unlockId);

  // ---- Instance ----

  using gameui::GameAlert::show;
  bool init() override;
  void remove() override;
  void onEnter() override;
  void onExit() override;
  // The partner card with the recruitment mark; null for an id of 0 or
  // less or without a role row.
  Ref<VxSprite> getPartner(std::int32_t roleId);
  void updateDelay(float dt);
  // Taps wait kTouchDelay from now.
  void doActions();
  // Hides the alert and adds the function's HUD entry; doCallBack follows.
  void unlockFuntion();
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void doCallBack(float dt);
  // Sets the function's bit of "funcs" (ids kFirstFunction to kLastFunction
  // only) and sends it; nothing for a function open already (its bit, or
  // the quest of its "funcs" row done).
  void unlock();

  std::int32_t unlockId() const { return unlockId_; }
  void setUnlockId(std::int32_t unlockId) { unlockId_ = unlockId; }
  const std::string& info() const { return info_; }
  void setInfo(const std::string& info) { info_ = info; }
  bool isCanTouch() const { return isCanTouch_; }
  // Whether the alert is on the scene now.
  bool isShown() const { return parent() != nullptr; }

 private:
  void build();
  // Shows the alert now, or leaves it to the alert queue while a dialogue
  // is on screen.
  void present();
  void cancelTimers();

  std::int32_t unlockId_ = 0;
  std::string info_;
  bool isCanTouch_ = false;
  bool registered_ = false;
  // Handed to the alert queue to wait for a dialogue's end.
  bool queued_ = false;
  std::uint64_t delayTimer_ = 0;
  std::uint64_t callBackTimer_ = 0;
};
