#pragma once
// The tutorial guide: one shared layer on the game scene that points at the
// button the player should press next. The features decide when a step
// applies: a window that has the button asks the guide to point at it with
// the step's number, and tells it when the player pressed it. The guide
// keeps the step reached (class-level, read once from the player's client
// attribute "introstep", at least 1), saves each step it moves to there
// (which reports it to the server with "cliAttrSet"), takes the wording and
// look of a step from its static row (GameDB::getIntro) and draws a bobbing
// speech bubble next to the target (slid along a screen edge it would stick
// out past), optionally a finger that shows a drag,
// a fire at the target for a "logo" step, and in blocking mode lets only the
// target be touched. Steps only go forward: a step behind the one reached is
// ignored.
//
// Step row keys: "dir" (1 above the target, 2 below, 3 right, 4 left),
// "type" (1 shows a bubble with "content", anything else none), "force"
// (blocking mode), "islogo" (shown only while the HUD's function bar is
// open), "content" (the bubble's text and the blocking-mode toast),
// "dropPosition" / "dropPositionIP" ("x:y" on the pad / on the phone, the
// phone's in double-size units): where the finger drags to.
//
// Main thread only. Delays run on the main run loop's timers (the clock).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class Intro : public VxLayer {
 public:
  static constexpr const char* kStepKey = "introstep";
  // The class-level step before "introstep" has been read.
  static constexpr std::int32_t kUnreadStep = -2;
  // Blocking mode claims every touch outside the target.
  static constexpr std::int32_t kTouchPriority = -32768;
  // runIntroTagerPoint's fixed target, on both devices.
  static constexpr CGPoint kFixedPoint{940, 630};
  static constexpr CGSize kFixedSize{121, 121};
  // The step only runIntroTask starts, and the one after it.
  static constexpr std::int32_t kTaskStep = 26;
  static constexpr std::int32_t kAfterTaskStep = 27;
  // runIntroUnLockTask: unlock 14 points step 13 at button 6 of the
  // function bar, 1 s later.
  static constexpr std::int32_t kUnlockId = 14;
  static constexpr std::int32_t kUnlockStep = 13;
  static constexpr std::int32_t kUnlockButton = 6;
  static constexpr double kUnlockDelay = 1.0;
  // Seconds between showCurrenTips and the tip showing (behind the loading
  // screen / otherwise).
  static constexpr double kShowDelayWhileLoading = 1.5;
  static constexpr double kShowDelay = 0.69;
  // The drop's x on the 4-inch phone, for steps 6, 10 and 19, before halving.
  static constexpr int kTallPhoneDropShift = 80;
  // Looks.
  static constexpr const char* kFireFolder = "images/ui/intro/fire/";
  static constexpr const char* kFireFrameName = "%d.png";
  static constexpr float kFireFrameDelay = 0.125f;
  static constexpr const char* kBubbleUpImage = "images/ui/intro/talkBg_u.png";
  static constexpr const char* kBubbleDownImage = "images/ui/intro/talkBg_d.png";
  static constexpr const char* kBubbleSideImage = "images/ui/intro/talkBg_l.png";
  static constexpr const char* kFingerImage = "images/ui/intro/fg.png";
  static constexpr float kFingerScale = 0.5f;
  static constexpr const char* kFont = "STHeitiTC-Medium";
  static constexpr float kFontSize = 18;
  static constexpr float kPhoneTextScale = 0.6f;
  static constexpr float kBobTime = 0.5f;
  static constexpr float kFingerWait = 1.0f;
  static constexpr float kFingerMove = 1.0f;
  // A window's control the bubble covers this share of is hidden by it.
  static constexpr float kControlShareHidden = 0.1f;
  // Directions of "dir".
  static constexpr std::int32_t kDirAbove = 1;
  static constexpr std::int32_t kDirBelow = 2;
  static constexpr std::int32_t kDirRight = 3;
  static constexpr std::int32_t kDirLeft = 4;

  static Ref<Intro> node() { return makeNode<Intro>(); }

  // ---- Class level.

  // The layer, made hidden on first use.
  static Intro* share();
  // The layer when it exists, without making it.
  static Intro* existing();
  // Whether the shared layer is visible (making it when missing).
  static bool isIntroOpen();
  // Cancels the layer's pending delays, takes it off its parent (with
  // clean-up) and forgets it. The step reached stays.
  static void stopAll();
  // The step reached as stored: kUnreadStep before it has been read.
  static std::int32_t getCurrenStep();
  // The step is read again from "introstep" when next needed (a new player
  // logs in).
  static void resetCurrenStep();
  // The step reached, read from "introstep" first when unread (at least 1).
  static std::int32_t readCurrenStep();
  // Where the finger of step `step` drags to, from the row's
  // "dropPosition" / "dropPositionIP" ("x:y" whole numbers): none when the
  // row has no "dropPosition" or the device's text is not two numbers. On
  // the 4-inch phone steps 6, 10 and 19 move 80 to the right; on the phone
  // both are halved.
  static std::optional<CGPoint> dropPositionFor(const platform::Value& row, std::int32_t step, bool pad,
                                                bool tallPhone);

  // ---- Steps.

  // Points step `step` at `node` (a window's button): a newer step replaces
  // the tip shown, an older one or the same one while shown is ignored.
  void runIntroTager(VxNode* node, std::int32_t step);
  // A drag step: points step `step` at `node` with the finger moving to
  // `dropTarget`'s place on the screen (the window knows where the drag
  // goes; the row's drop position is not used). Asked again for the step
  // it shows, it points anew (the window's content has changed).
  void runIntroDrag(VxNode* node, VxNode* dropTarget, std::int32_t step);
  // A step whose bubble sits inside `node` (shown without a window open).
  void runIntroInTager(VxNode* node, std::int32_t step);
  // A step pointing at kFixedPoint with kFixedSize.
  void runIntroTagerPoint(std::int32_t step);
  // Step 26 only: allows step 26 to be finished and points at the fixed
  // point.
  void runIntroTask(std::int32_t step);
  // Unlock 14 only: 1 s later, step 13 points at button 6 of the function
  // bar.
  void runIntroUnLockTask(std::int32_t unlockId);
  void delayShowUnLockMenuBtnTip(std::int32_t buttonTag);
  // Step `step` is done: the step after it is saved and sent, and the layer
  // goes. Nothing for a step behind; step 26 only after runIntroTask, step
  // 27 only from step 26 on.
  void removeCurrenTipsAndNextStep(std::int32_t step);
  // In-target step `step` is done: the step after it is saved and sent and
  // its bubble goes.
  void removeInCurrenTipsAndNextStep(std::int32_t step);
  // One step back, saved and sent; the layer goes.
  void runBackIntro();

  // ---- Showing.

  // The tip shows after a delay (when hidden).
  void showCurrenTips();
  // Unless the player is on a chapter: hidden, the pending show cancelled.
  void hideCurrenTips();
  // The delayed show: a logo step while the function bar is open, an
  // in-target step always, any other while a window is open.
  void doShowTips();
  // Builds the current step's fire, bubble and finger.
  void makeTips();

  // ---- Layer life and blocking mode.

  bool init() override;
  void onEnter() override;
  void onExit() override;
  // Blocking mode claims a touch outside the target, except in the window
  // that holds the target (its controls, its close button) and except when
  // the step's target node has gone: a player who does something else is
  // never left without a way on.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // ---- State of the current step.

  VxNode* currenTager() const { return currenTager_.lock().get(); }
  bool isInto() const { return isInto_; }
  bool isForce() const { return isForce_; }
  bool isIntoNode() const { return isIntoNode_; }
  std::int32_t dir() const { return dir_; }
  std::int32_t type() const { return type_; }
  std::int32_t isLogo() const { return isLogo_; }
  CGSize size() const { return size_; }
  CGPoint point() const { return point_; }
  CGPoint anpoint() const { return anpoint_; }
  const std::optional<CGPoint>& dropPos() const { return dropPos_; }
  // Where the finger of the current step drags to; none without a finger.
  const std::optional<CGPoint>& fingerDrop() const { return fingerDrop_; }
  const std::string& content() const { return content_; }
  // The bubble of the current step; null when it shows none.
  VxSprite* tips() const { return tips_.get(); }
  // Where the bubble rests (in its parent's space) and its bob's first
  // move from there: it sweeps between the two.
  CGPoint tipsPlace() const { return tipsPlace_; }
  CGPoint tipsBob() const { return tipsBob_; }
  // Where the tip of the bubble's pointer rests (in its parent's space): on
  // the target's side, over the target's middle for a bubble above or below
  // it, wherever the bubble slid.
  CGPoint tipsPointer() const { return tipsPointer_; }
  // The finger of the current step; null when it has no drop position.
  VxSprite* finger() const { return finger_.get(); }
  // The fire of the current logo step; null otherwise.
  VxNode* fire() const { return fire_.get(); }
  // A delayed show is pending.
  bool isShowPending() const { return showTimer_ != 0; }
  // Blocking mode is registered with the touch dispatcher.
  bool isBlocking() const { return blocking_; }

 private:
  // runIntroTager with the finger's destination: the row's drop position,
  // or `dropTarget`'s place when given.
  void pointAt(VxNode* node, std::int32_t step, VxNode* dropTarget);
  // Reads the row of `step` into dir, type, force, logo and content.
  void takeRow(std::int32_t step);
  // The current bubble, finger and fire go (an in-target bubble from its
  // node too); the layer's other children go as well.
  void clearTips();
  // Saves the step (the record and "cliAttrSet"); `finished` also sends the
  // parameter-text request of a finished step.
  static void saveStep(std::int32_t step, bool finished);
  // Takes the layer off its parent with clean-up and forgets it.
  void leave();
  // Puts the layer on the game scene at the highest z (nothing when it is
  // there).
  void addToGame();
  void cancelShow();
  void cancelUnlock();
  bool touchInTarget(VxTouch* touch) const;
  // The bubble of the current step, on the row's side of its target or,
  // beside a window's or the HUD's control, slid along that side or on the
  // first other side so that it hides none of the controls around.
  Ref<VxSprite> makeBubble();
  // The bubble on `dir`'s side of the target: its rest in `place` and its
  // bob's first move in `first` (not started).
  Ref<VxSprite> makeBubbleFacing(std::int32_t dir, CGPoint& place, CGPoint& first);
  // The boxes (in world points) of the buttons, menu items and caption of
  // the window holding the target (else of what holds the target on the
  // scene, the HUD), less the target and what holds it.
  std::vector<CGRect> otherControls() const;
  // What a bubble of `bubble`'s size on `dir`'s side resting at `place`
  // draws, in the layer's space, for a target at `target`: its picture
  // whole, or its body and its pointer moved to stand on the target.
  static std::vector<CGRect> bubbleBoxes(CGSize bubble, std::int32_t dir, CGPoint place, CGPoint target);
  // Whether those pieces, bobbing by `bob`, stay on the screen and together
  // hide kControlShareHidden of none of `others`.
  static bool bubbleClears(const std::vector<CGRect>& pieces, CGPoint bob, const std::vector<CGRect>& others);
  // Where a bubble on `dir`'s side made to rest at `place` hides none of
  // `others`: there, or slid along its side the least that does with its
  // pointer still on the target; none when no place does.
  std::optional<CGPoint> clearPlace(CGSize bubble, std::int32_t dir, CGPoint place, CGPoint bob,
                                    const std::vector<CGRect>& others) const;
  // Moves the pointer of a bubble above or below the target, resting at
  // `place`, to stand over the target (drawing the picture in pieces when
  // it moves); answers where the pointer's tip rests.
  CGPoint pointTailAtTarget(VxSprite* bubble, std::int32_t dir, CGPoint place);

  platform::WeakRef<VxNode> currenTager_;
  // The step points at a node (not at the fixed point).
  bool pointsAtNode_ = false;
  bool isInto_ = false;
  bool isForce_ = false;
  bool isIntoNode_ = false;
  std::int32_t dir_ = 0;
  std::int32_t type_ = 0;
  std::int32_t isLogo_ = 0;
  CGSize size_{0, 0};
  CGPoint point_{0, 0};
  CGPoint anpoint_{0, 0};
  std::optional<CGPoint> dropPos_;
  std::optional<CGPoint> fingerDrop_;
  std::string content_;
  Ref<VxSprite> tips_;
  CGPoint tipsPlace_{0, 0};
  CGPoint tipsBob_{0, 0};
  CGPoint tipsPointer_{0, 0};
  Ref<VxSprite> finger_;
  Ref<VxNode> fire_;
  std::uint64_t showTimer_ = 0;
  std::uint64_t unlockTimer_ = 0;
  bool blocking_ = false;
};
