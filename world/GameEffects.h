#pragma once
// The story-effect player and the screen lock.
//
// GameEffects plays one short scripted effect at a time on the game scene
// (map and window shakes, flash and black screens, map zoom, captions, the
// chapter banner, the progress bar over the player, the partner-joins panel,
// effect animations on an NPC or the player, cut scenes). While one plays
// the screen is locked, the window layer is hidden (except for the window
// shake) and no battle starts (checkIsEffects); when it ends, the caller's
// call is performed on its target (not held), once. A start while another
// effect plays ends that one first, so every caller hears of its end once.
// Effects whose end is reported by an animation or a cut scene also end by a
// deadline (the "StoryEffectDeadline" setting, seconds, default 10), so a
// report that never comes cannot keep the screen locked.
//
// One player, made on first use (share) and held by the class until remove.
// Its delays are one-shot timers on the main run loop, all cancelled by
// remove. Main thread only.
//
// GameEffectsBlockTouck is the screen lock: a full-screen layer on the game
// scene (tag kTag) that claims and swallows every touch at priority -255.
// Made with a target and a call, the first touch that ends on it performs
// the call and takes the lock away; without, it stays until unlockScreen.

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class VxNode;
class VxSprite;

class GameEffects : public platform::Object {
 public:
  using Call = platform::Selector<>;

  // Children of the game scene: the effect's main node, its caption or
  // banner, and the lasting cover of effect 11.
  static constexpr int kEffectTag = 10089;
  static constexpr int kCaptionTag = 10090;
  static constexpr int kCoverTag = 10091;
  static constexpr int kTopZ = 2147483647;
  static constexpr int kBlackZ = 2147483646;
  // The picture stretched over the screen as flash, black screen and cover.
  static constexpr const char* kMarkImage = "images/effects/mark.jpg";
  static constexpr const char* kCaptionFont = "STHeitiTC-Medium";
  // Seconds from showEffects(id, target, call) to the effect.
  static constexpr double kStartDelay = 0.1;
  // Seconds the cover of effect 11 stays after the effect's end.
  static constexpr double kCoverDelay = 5.0;
  // Seconds from the end of an NPC's or the player's once-played animation
  // to the effect's end.
  static constexpr double kSecondHalfDelay = 0.1;
  // The setting that bounds how long an effect waits for an animation or a
  // cut scene to report its end, and its default in seconds.
  static constexpr const char* kDeadlineKey = "StoryEffectDeadline";
  static constexpr double kDefaultDeadline = 10.0;

  // ---- Class-level ----

  // The player, made on first use.
  static GameEffects* share();
  // The player when it exists, else null.
  static GameEffects* existing();
  // Shows the tutorial tip again, then remove.
  static void stopAll();
  // YES while the player exists and an effect plays (also while its end
  // call runs).
  static bool checkIsEffects();
  // Drops the player: its timers are cancelled; an effect still playing has
  // its nodes and the screen lock taken away without its end call, and a
  // cover waiting for its time goes with its lock.
  static void remove();
  // When the game scene has the cover of effect 11: removes it and unlocks
  // the screen.
  static void removeOtherEffect();
  // YES when the player exists and remembers this quest step's effect.
  static bool isShowEffect(std::int32_t taskId, std::int32_t taskStep);
  // The deadline setting in seconds (the default when unset or not above 0).
  static double effectDeadline();
  // Seconds after which effect `effectId` ends by its own timer (0 for the
  // cut scene, which ends by itself); effects 13 and 14 give the time used
  // when nothing plays once.
  static double effectTime(std::int32_t effectId);
  // The partner card of `roleId` with the corner mark `markImage`: null for
  // an id of 0 or less or without a role row.
  static Ref<VxSprite> partnerCard(std::int32_t roleId, const std::string& markImage);

  GameEffects();
  ~GameEffects() override;

  // ---- Playing ----

  // Plays the effect targetEffectId now.
  void showEffects();
  // The second half of effects 13 and 14, once the first animation ended.
  void checkNextEffectAction();
  // The partner card of effect 12 (mark "images/ui/alert/join.png").
  Ref<VxSprite> getPartner(std::int32_t roleId);
  // Lays out a three-piece bar (children 101, 102, 103) inside node
  // kEffectTag at `percent` (0 to 1).
  void updateLoading(float percent);
  // Stores id, target and call, stops the own player's walk and plays the
  // effect 0.1 s later.
  void showEffects(std::int32_t effectId, platform::Object* target, const Call& call);
  // A quest step's effect: nothing when this step's effect is remembered;
  // otherwise remembers the step and plays {"eid", "other"}.
  void showEffectsWithDict(const platform::Value& dict, platform::Object* target, const Call& call,
                           std::int32_t taskId, std::int32_t taskStep);
  // Plays {"eid", "other"} at once.
  void showEffectsWithDict(const platform::Value& dict, platform::Object* target, const Call& call);
  // Ends the effect (once): its nodes go, the screen is unlocked (or, with
  // the cover of effect 11, 5 s later), the window layer shows again, the
  // quest step is forgotten and the call is performed on the target.
  void endEffects();

  // ---- Accessors ----

  std::int32_t targetEffectId() const { return targetEffectId_; }
  std::int32_t taskId() const { return taskId_; }
  void setTaskId(std::int32_t taskId) { taskId_ = taskId; }
  std::int32_t taskStep() const { return taskStep_; }
  void setTaskStep(std::int32_t taskStep) { taskStep_ = taskStep; }
  const platform::Value& otherMessage() const { return otherMessage_; }
  void setOtherMessage(const platform::Value& message) { otherMessage_ = message; }
  bool isEndEffects() const { return isEndEffects_; }
  platform::Object* target() const { return target_.lock().get(); }
  const Call& call() const { return call_; }

 private:
  // Ends the effect that plays (or waits for its start) before another one
  // takes its place.
  void endRunningBeforeStart();
  void storeCall(platform::Object* target, const Call& call);
  // A one-shot timer calling `step` on this player while it is the shared
  // one.
  platform::RunLoop::TimerId after(double seconds, void (GameEffects::*step)());
  void cancelTimer(platform::RunLoop::TimerId& timer);
  void cancelTimers();
  // The start of showEffects(id, target, call), 0.1 s later.
  void playPendingStart();
  // The cover's time has come.
  void coverTimeUp();
  // Takes the effect's own nodes and lock away without the end call (remove).
  void abandon();

  // Plays one effect by id; false when the effect sets its own end.
  bool playEffect(std::int32_t effectId);
  void playMapShake();
  void playFlash();
  void playMapZoom(float scale);
  void playScrollingCaption();
  void playCentredCaption();
  void playChapterBanner();
  void playCover();
  void playPartnerPanel();
  bool playNpcEffect();
  bool playPlayerEffect();
  bool playCutScene();
  void playWindowShake();

  std::int32_t targetEffectId_ = 0;
  platform::WeakRef<platform::Object> target_;
  Call call_;
  platform::Value otherMessage_;
  bool isEndEffects_ = false;
  std::int32_t taskId_ = -1;
  std::int32_t taskStep_ = -1;
  // A start made by showEffects(id, target, call) and not yet played.
  bool startPending_ = false;
  // Effects 13 and 14 wait for the first animation's report.
  bool awaitingAnimation_ = false;
  // Counts the starts, so that an end call that starts the next effect
  // leaves that effect's id, target and call alone.
  std::uint64_t generation_ = 0;
  platform::RunLoop::TimerId startTimer_ = 0;
  platform::RunLoop::TimerId endTimer_ = 0;
  platform::RunLoop::TimerId deadlineTimer_ = 0;
  platform::RunLoop::TimerId coverTimer_ = 0;
};

class GameEffectsBlockTouck : public VxLayer {
 public:
  using Call = platform::Selector<>;

  static constexpr int kTag = -97442832;
  // The z of a lock with a call, and of one without.
  static constexpr int kCallZ = 2147483647;
  static constexpr int kZ = 2147483637;
  static constexpr std::int32_t kTouchPriority = -255;

  static Ref<GameEffectsBlockTouck> node() { return makeNode<GameEffectsBlockTouck>(); }

  // A new lock, replacing any, whose first ended touch performs `call` on
  // `target` (not held) and unlocks.
  static void lockScreen(platform::Object* target, const Call& call);
  // A new lock, replacing any, that stays until unlockScreen.
  static void lockScreen();
  // Removes the lock (nothing when there is none).
  static void unlockScreen();
  // The lock on the game scene, or null.
  static GameEffectsBlockTouck* current();

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) {
    target_ = target;
    hadTarget_ = target != nullptr;
  }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }

 private:
  platform::WeakRef<platform::Object> target_;
  Call call_;
  // Made with a target and a call: a touch after the target has gone still
  // takes the lock away.
  bool hadTarget_ = false;
};
