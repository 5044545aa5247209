#pragma once
// FishAction: the bite game of the fishing ground. A full-screen overlay over
// the game scene shows a fixed target ring and a moving ring that grows,
// pulses at random and then shrinks through the target; the first tap grades
// the catch by the moving ring's scale at that frame (3 on the target ring,
// 2 somewhat inside it, 1 otherwise) and hands the grade, as decimal text, to
// its caller before the overlay leaves. Until the tap the ring repeats its
// cycle with new draws; there is no time limit.
//
// The cycle is worked out first as a plan (fishRingCycle) and then played as
// one action sequence on the ring, so that the timing is known exactly and
// the draws come from the shared, seedable random source. At most one
// overlay exists; it takes every touch at priority -200.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/VxFiniteTimeAction.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

// The bite game's configuration for one VIP level: the largest number of
// pulses in a cycle (5 to 100) and how long the highlight stays (seconds).
struct FishActionSettings {
  static constexpr int kDefaultCount = 15;
  static constexpr int kLeastCount = 5;
  static constexpr int kMostCount = 100;

  int count = kDefaultCount;
  float highlight = 0;
};

// Reads "fishActionSetting" ("vip:count:seconds" entries joined by "|"): the
// first well-formed entry of exactly three numbers whose VIP level is `vip`.
// Without one (or with an empty text) the defaults, 15 pulses and no
// highlight. The count is clamped to 5-100 (a smaller bound would leave the
// draw without a range), a negative or non-finite time taken as 0.
FishActionSettings fishActionSettingsFrom(std::string_view text, std::int64_t vip);

// The grade of a tap at ring scale `scale`: 3 from 0.8 to 1.2 inclusive,
// 2 above 0.3 and below 0.8, 1 otherwise.
int fishGradeForScale(float scale);

// One step of a ring cycle: scale to `scale` in `duration` seconds.
struct FishRingStep {
  enum class Ease { None, BackOut, BounceIn };
  float scale = 1;
  float duration = 0;
  Ease ease = Ease::None;
};

// One cycle of the ring, drawn from a draw source: the growth to 2.5 in 1 s, the
// pulses, the approach to 1.0 and the shrink to 0.2 in 0.36 s (the ring
// starts at 1.3). The number of pulses runs from 5 to `count` (count clamped
// to 5-100), the ends drawn half as often; pulse targets are multiples of
// 0.001 from 1.3 to 2.1, each at least 0.3 from the one before unless the
// redraws (as many as there are pulses) ran out.
struct FishRingCycle {
  static constexpr float kStartScale = 1.3f;
  static constexpr float kGrowScale = 2.5f;
  static constexpr float kGrowTime = 1.0f;
  static constexpr float kTargetScale = 1.0f;
  static constexpr float kShrinkScale = 0.2f;
  static constexpr float kShrinkTime = 0.36f;
  // The largest the ring gets: the growth's back-out easing overshoots 2.5
  // by about a tenth of its rise from 1.3.
  static constexpr float kMostScale = 2.62f;

  std::vector<FishRingStep> pulses;
  FishRingStep approach;

  // Seconds from the cycle's start until the ring reaches the target scale.
  float crossingTime() const;
  // Seconds of the whole cycle.
  float duration() const { return crossingTime() + kShrinkTime; }
};

// A source of uniformly distributed 32-bit draws; the overlay's is the shared
// random source (platform::Random::shared, seeded in tests).
// Where the bite game's picture, `reach` points across, is centred in a
// window of `size`: the middle, unless there it would cover `angler` (a box
// in window points, empty when there is none); then the nearest of the places
// left of, right of and above the box, `gap` points off it, that keep the
// picture whole in the window (left first when they are as near). The middle
// again when none does.
CGPoint fishPictureMiddle(CGSize size, float reach, const CGRect& angler, float gap);

using FishDraw = std::function<std::uint32_t()>;
// The number of pulses for a bound (clamped to 5-100): 5 at a bound of 5
// without a draw, else one draw rounded to the nearest whole from 5 to the
// bound.
int fishPulseCount(int count, const FishDraw& draw);
// A pulse target from one draw: a multiple of 0.001 from 1.3 to 2.1.
float fishPulseScale(const FishDraw& draw);
FishRingCycle fishRingCycle(int count, const FishDraw& draw);

class FishAction : public VxLayer {
 public:
  // The grade as decimal text ("1", "2" or "3").
  using Call = platform::Selector<const std::string&>;

  static constexpr std::int32_t kTouchPriority = -200;
  static constexpr int kBackTag = 56;
  static constexpr int kCenterTag = 57;
  static constexpr int kSpareTag = 58;
  static constexpr int kDimTag = 55;
  static constexpr int kSceneZ = 2147483647;
  static constexpr int kPictureZ = 32767;
  static constexpr int kHighlightZ = 2147483647;
  // Points between the angler and the picture beside him.
  static constexpr float kAnglerGapPad = 8.0f;
  static constexpr float kAnglerGapPhone = 4.0f;
  static constexpr const char* kSettingKey = "fishActionSetting";
  static constexpr const char* kBackImage = "images/ui/fish/back.png";
  static constexpr const char* kCenterImage = "images/ui/fish/center.png";
  // The target ring and the moving ring are the same picture: the grade
  // rests on their scales.
  static constexpr const char* kRingImage = "images/ui/fish/light.png";
  static constexpr const char* kHighlightImage = "images/ui/fish/light1.png";

  static Ref<FishAction> node() { return makeNode<FishAction>(); }

  // Removes any overlay, then puts a new one on the game scene whose grade
  // goes to `call` on `target` (not held). Null without a game scene.
  static FishAction* show(platform::Object* target, const Call& call);
  // Removes the current overlay (with cleanup) and forgets it.
  static void stopAll();
  // Whether an overlay is up.
  static bool checkFishing();
  // The current overlay, or null.
  static FishAction* current();

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // (Re)builds the picture beside the own player and starts the ring's
  // first cycle.
  void startFish();
  // The own player's figure and name in window points; empty without one.
  static CGRect anglerBox();
  // The points across the picture covers at the ring's largest.
  float pictureReach() const;
  // Grades the tap (once); the overlay then leaves.
  void finishFish();
  int getRandomCount() const { return settings_.count; }
  float getCourseTime() const { return settings_.highlight; }
  // Draws a new cycle and answers the action that plays it.
  Ref<VxFiniteTimeAction> getFishingAction();
  // The highlight shows for its time truncated to whole seconds.
  void setPerfect();
  void showPerfect();
  // The ring stops and starts a new cycle at scale 1.3.
  void setReStart();

  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }

  // The moving ring, the highlight, the grade, the cycle now playing.
  VxSprite* buoy() const { return buoy_.get(); }
  VxSprite* perfect() const { return perfect_.get(); }
  int fishUpType() const { return fishUpType_; }
  bool isDoneAction() const { return isDoneAction_; }
  const FishRingCycle& cycle() const { return cycle_; }
  const FishActionSettings& settings() const { return settings_; }

 private:
  platform::WeakRef<platform::Object> target_;
  Call call_;
  Ref<VxSprite> buoy_;
  Ref<VxSprite> perfect_;
  FishActionSettings settings_;
  FishRingCycle cycle_;
  int fishUpType_ = 1;
  bool isDoneAction_ = false;
};
