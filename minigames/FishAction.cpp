/*
 * Runs a timing tap game over the game scene. The show method puts up one overlay, which the scene
 * owns and a weak reference remembers; entering the scene builds the picture and starts the moving
 * ring. Settings and random draws first become a plan of scale steps, then one action sequence
 * whose last callback draws the next plan. A touch goes to finishFish, which turns the ring's
 * current scale into a grade, hands it to the caller and takes the overlay down. The free
 * functions hold the arithmetic and touch no nodes.
 */
#include "minigames/FishAction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxRotateBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "platform/foundation/AffineTransform.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "ui/GameHooks.h"
#include "ui/uiDevice.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

// The reference is weak because the scene owns the overlay: when the scene goes, this reads as
// null instead of keeping the overlay alive.
platform::WeakRef<FishAction>& fishActionCurrent() {
  static platform::WeakRef<FishAction> current;
  return current;
}

// The plain decimal number of a configuration field ("1.9"), or nothing.
std::optional<double> fishSettingNumber(std::string_view text) {
  const std::string trimmed = platform::trim(text);
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // The parse has to end exactly at the end of the trimmed text: "2.5" passes, while "2.5s", "inf"
  // and "nan" give nothing.
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Without a database or a global record the text stays empty, and fishActionSettingsFrom then
// answers its defaults.
FishActionSettings fishActionSettingsNow() {
  Ref<GameDB> db = GameDB::shared();
  GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  const std::string text =
      settings ? platform::stringValue(platform::get(*settings, FishAction::kSettingKey)) : "";
  return fishActionSettingsFrom(text, GameConfigure::shared().getPlayerVipLevel());
}

// Easing bends the path to the target scale but keeps the duration, so the step times still add up
// to the length of the sequence.
Ref<VxActionInterval> fishEased(const FishRingStep& step) {
  Ref<VxActionInterval> scale = VxScaleTo::actionWithDuration(step.duration, step.scale);
  switch (step.ease) {
    case FishRingStep::Ease::BackOut:
      return VxEaseBackOut::actionWithAction(scale);
    case FishRingStep::Ease::BounceIn:
      return VxEaseBounceIn::actionWithAction(scale);
    case FishRingStep::Ease::None:
      break;
  }
  return scale;
}

}  // namespace

FishActionSettings fishActionSettingsFrom(std::string_view text, std::int64_t vip) {
  FishActionSettings found;
  for (const std::string& entry : platform::split(text, '|')) {
    const std::vector<std::string> parts = platform::split(entry, ':');
    if (parts.size() != 3) continue;
    const std::optional<double> level = fishSettingNumber(parts[0]);
    const std::optional<double> count = fishSettingNumber(parts[1]);
    const std::optional<double> seconds = fishSettingNumber(parts[2]);
    if (!level || !count || !seconds) continue;
    // With "0:10:1|3:20:2.5" and VIP 3 the first entry is passed over and the second gives count
    // 20 and highlight 2.5. A malformed entry is skipped without ending the search.
    if (*level != static_cast<double>(vip)) continue;
    // Clamped while still a double, because casting a value beyond the range of int is undefined.
    const double bound = std::clamp(*count, static_cast<double>(FishActionSettings::kLeastCount),
                                    static_cast<double>(FishActionSettings::kMostCount));
    found.count = static_cast<int>(bound);
    // A day is far longer than any highlight.
    found.highlight = static_cast<float>(std::clamp(*seconds, 0.0, 86400.0));
    return found;
  }
  return found;
}

int fishGradeForScale(float scale) {
  if (scale >= 0.8f && scale <= 1.2f) return 3;
  if (scale > 0.3f && scale < 0.8f) return 2;
  return 1;
}

// Adds up the steps that getFishingAction plays before setPerfect; a timed step added there has to
// be counted here too.
float FishRingCycle::crossingTime() const {
  float total = kGrowTime;
  for (const FishRingStep& pulse : pulses) total += pulse.duration;
  return total + approach.duration;
}

int fishPulseCount(int count, const FishDraw& draw) {
  const int bound = std::clamp(count, FishActionSettings::kLeastCount, FishActionSettings::kMostCount);
  // A bound of 5 would make the span below zero, and the modulo a division by zero.
  if (bound == FishActionSettings::kLeastCount) return bound;
  const std::uint32_t span = static_cast<std::uint32_t>(bound * 100 - 500);
  // With a bound of 15 the span is 1000: r from 0 to 49 gives 5 pulses, 50 to 149 gives 6, and 950
  // to 999 gives 15.
  const std::uint32_t r = draw() % span;
  // Rounded to the nearest hundred: 5 and the bound take half a hundred each.
  return static_cast<int>(std::trunc(static_cast<float>(r + 500) / 100.0f + 0.5f));
}

// A draw with remainder 45678 makes r 175678; divided by 100 and rounded that is 1757, so the
// scale is 1.757.
float fishPulseScale(const FishDraw& draw) {
  const std::uint32_t r = draw() % 80000 + 130000;
  return std::trunc(static_cast<float>(r) / 100.0f + 0.5f) * 0.001f;
}

// The pulse count is drawn before the scales. Changing the order or number of draws changes the
// cycle that a given seed produces.
FishRingCycle fishRingCycle(int count, const FishDraw& draw) {
  FishRingCycle cycle;
  const int pulses = fishPulseCount(count, draw);
  cycle.pulses.reserve(static_cast<std::size_t>(pulses));
  float previous = FishRingCycle::kGrowScale;
  for (int i = 0; i < pulses; ++i) {
    float next = fishPulseScale(draw);
    // The first pulse passes without a redraw, as 2.5 lies at least 0.4 above the largest target.
    // Later ones get a bounded number of redraws, so the loop ends even with a source that repeats
    // itself; the last draw then stands, however close.
    if (std::fabs(previous - next) < 0.3f) {
      for (int redraw = 0; redraw < pulses; ++redraw) {
        next = fishPulseScale(draw);
        if (std::fabs(previous - next) > 0.3f) break;
      }
    }
    const float d = std::fabs(previous - next);
    FishRingStep step;
    step.scale = next;
    // Time grows with distance: falling from 2.5 to 1.5 takes 1.8 s, growing from 1.5 to 2.0 takes
    // 1.0 s.
    if (previous > next) {
      step.duration = 1.8f * d;
      step.ease = FishRingStep::Ease::BounceIn;
    } else {
      step.duration = 2.0f * d;
      step.ease = FishRingStep::Ease::BackOut;
    }
    cycle.pulses.push_back(step);
    previous = next;
  }
  cycle.approach.scale = FishRingCycle::kTargetScale;
  // A fifth of the time a falling pulse would take, without easing: from 2.0 the ring reaches 1.0
  // in 0.36 s.
  cycle.approach.duration = std::fabs(previous - FishRingCycle::kTargetScale) * 1.8f / 5.0f;
  return cycle;
}

CGPoint fishPictureMiddle(CGSize size, float reach, const CGRect& angler, float gap) {
  const CGPoint middle{size.width / 2, size.height / 2};
  const float half = reach / 2;
  const float left = angler.origin.x, right = angler.origin.x + angler.size.width;
  const float bottom = angler.origin.y, top = angler.origin.y + angler.size.height;
  // Strict comparisons, so squares that merely share an edge with the box do not cover it.
  const auto covers = [&](CGPoint at) {
    return at.x - half < right && left < at.x + half && at.y - half < top && bottom < at.y + half;
  };
  if (angler.size.width <= 0 || angler.size.height <= 0 || !covers(middle)) return middle;
  const auto whole = [&](CGPoint at) {
    return at.x - half >= 0 && at.y - half >= 0 && at.x + half <= size.width && at.y + half <= size.height;
  };
  // The angler faces right, casting his line there: beside him on the left
  // first.
  const CGPoint places[] = {
      {left - gap - half, middle.y}, {right + gap + half, middle.y}, {middle.x, top + gap + half}};
  std::optional<CGPoint> best;
  float nearest = 0;
  for (const CGPoint& at : places) {
    if (!whole(at)) continue;
    // In a 960 by 640 window with reach 200, gap 8 and a box over x 440 to 520, y 260 to 400, left
    // and right both lie 148 from the middle and above lies 188. The strict comparison below keeps
    // left, the first in the list.
    const float away = std::hypot(at.x - middle.x, at.y - middle.y);
    if (!best || away < nearest) {
      best = at;
      nearest = away;
    }
  }
  return best.value_or(middle);
}

// ---- The overlay ----

FishAction* FishAction::show(platform::Object* target, const Call& call) {
  // An earlier overlay goes without a grade being sent, even when no game scene is found
  // afterwards.
  stopAll();
  VxNode* scene = gameui::gameHooks().gameScene ? gameui::gameHooks().gameScene() : nullptr;
  if (!scene) return nullptr;
  Ref<FishAction> overlay = node();
  if (!overlay) return nullptr;
  // Recorded before addChild, which may enter the overlay at once, so checkFishing is already true
  // while it builds itself.
  fishActionCurrent() = overlay.get();
  overlay->setTarget(target);
  overlay->setCall(call);
  scene->addChild(overlay, kSceneZ);
  return overlay.get();
}

void FishAction::stopAll() {
  // The strong reference keeps the overlay alive through its removal. The shared reference is
  // cleared first, so code run by the removal finds no current overlay.
  const Ref<FishAction> overlay = fishActionCurrent().lock();
  fishActionCurrent().reset();
  if (overlay) overlay->removeFromParentAndCleanup(true);
}

bool FishAction::checkFishing() { return current() != nullptr; }

// The caller gets a plain pointer that holds nothing; it is good for as long as the scene keeps
// the overlay.
FishAction* FishAction::current() { return fishActionCurrent().lock().get(); }

bool FishAction::init() {
  if (!VxLayer::init()) return false;
  // Read once: a new setting reaches the next overlay.
  settings_ = fishActionSettingsNow();
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

void FishAction::onEnter() {
  VxLayer::onEnter();
  // The dim layer stays through a second entry, whereas startFish rebuilds the rings, hence the
  // look-up by tag.
  if (!getChildByTag(kDimTag)) {
    const CGSize size = gameui::windowSize();
    if (Ref<VxLayerColor> dim =
            VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 128}, size.width, size.height)) {
      addChild(dim, 0, kDimTag);
    }
  }
  startFish();
  isDoneAction_ = false;
}

void FishAction::onExit() {
  VxLayer::onExit();
  // Compared first, so that an overlay leaving late does not forget a newer one.
  if (fishActionCurrent().lock().get() == this) fishActionCurrent().reset();
}

void FishAction::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

bool FishAction::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  finishFish();
  // Claims the touch even when finishFish ignores it, which keeps a late tap from the layers
  // below.
  return true;
}

// Clears the previous pictures first, so that a repeated call does not leave two moving rings.
void FishAction::startFish() {
  removeChildByTag(kBackTag, true);
  removeChildByTag(kCenterTag, true);
  removeChildByTag(kSpareTag, true);
  if (buoy_) buoy_->removeFromParentAndCleanup(true);
  if (perfect_) perfect_->removeFromParentAndCleanup(true);
  const CGSize size = gameui::windowSize();
  const CGPoint middle =
      fishPictureMiddle(size, pictureReach(), anglerBox(), gameui::onPad() ? kAnglerGapPad : kAnglerGapPhone);

  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackImage)) {
    back->setPosition(middle);
    addChild(back, kPictureZ, kBackTag);
    // Five degrees in 0.1 s makes a full turn in 7.2 s.
    back->runAction(VxRepeatForever::actionWithAction(VxRotateBy::actionWithDuration(0.1f, 5)));
  }
  if (Ref<VxSprite> centre = VxSprite::spriteWithFile(kCenterImage)) {
    centre->setPosition(middle);
    addChild(centre, kPictureZ, kCenterTag);
    // This ring keeps scale 1 and is the target. As a child of the centre picture it is placed in
    // that picture's own coordinates, and z -1 draws it behind.
    if (Ref<VxSprite> ring = VxSprite::spriteWithFile(kRingImage)) {
      const CGSize inner = centre->contentSize();
      ring->setPosition(CGPoint{inner.width / 2, inner.height / 2});
      centre->addChild(ring, -1);
    }
  }
  // A missing picture still leaves a ring to scale and grade.
  buoy_ = VxSprite::spriteWithFile(kRingImage);
  if (!buoy_) buoy_ = VxSprite::node();
  buoy_->setPosition(middle);
  addChild(buoy_, 0);
  perfect_ = VxSprite::spriteWithFile(kHighlightImage);
  if (!perfect_) perfect_ = VxSprite::node();
  perfect_->setPosition(middle);
  perfect_->setVisible(false);
  addChild(perfect_, kHighlightZ);

  buoy_->runAction(getFishingAction());
}

CGRect FishAction::anglerBox() {
  RoleManager* roles = RoleManager::existing();
  RolePlayer* own = roles ? roles->player() : nullptr;
  // The empty box makes fishPictureMiddle settle on the middle of the window.
  if (!own || !own->VxNode::isRunning() || !own->visible()) return CGRect{};
  std::optional<CGRect> box;
  for (VxNode* part : {static_cast<VxNode*>(own->viewer()), static_cast<VxNode*>(own->nameLabel())}) {
    if (!part || !part->visible()) continue;
    const CGSize inner = part->contentSize();
    if (inner.width <= 0 || inner.height <= 0) continue;
    const CGRect at = platform::affineApply(CGRect{CGPointZero, inner}, part->nodeToWorldTransform());
    if (!box) {
      box = at;
      continue;
    }
    // Widens the box to hold both parts: x 100 to 160 joined with 90 to 180 gives 90 to 180.
    const float x0 = std::min(box->origin.x, at.origin.x), y0 = std::min(box->origin.y, at.origin.y);
    const float x1 = std::max(box->origin.x + box->size.width, at.origin.x + at.size.width);
    const float y1 = std::max(box->origin.y + box->size.height, at.origin.y + at.size.height);
    box = CGRect{CGPoint{x0, y0}, CGSize{x1 - x0, y1 - y0}};
  }
  return box.value_or(CGRect{});
}

float FishAction::pictureReach() const {
  float reach = 0;
  for (const char* image : {kBackImage, kCenterImage}) {
    if (Ref<VxSprite> picture = VxSprite::spriteWithFile(image))
      reach = std::max({reach, picture->contentSize().width, picture->contentSize().height});
  }
  if (Ref<VxSprite> ring = VxSprite::spriteWithFile(kRingImage)) {
    const CGSize inner = ring->contentSize();
    // Measured at the overshoot rather than at 2.5: a ring 100 points wide needs 262.
    reach = std::max(reach, std::max(inner.width, inner.height) * FishRingCycle::kMostScale);
  }
  return reach;
}

Ref<VxFiniteTimeAction> FishAction::getFishingAction() {
  cycle_ = fishRingCycle(getRandomCount(), [] { return platform::Random::shared().uniform32(); });
  if (buoy_) buoy_->setScale(FishRingCycle::kStartScale);
  std::vector<Ref<VxFiniteTimeAction>> steps;
  steps.reserve(cycle_.pulses.size() + 5);
  FishRingStep grow;
  grow.scale = FishRingCycle::kGrowScale;
  grow.duration = FishRingCycle::kGrowTime;
  grow.ease = FishRingStep::Ease::BackOut;
  steps.push_back(fishEased(grow));
  for (const FishRingStep& pulse : cycle_.pulses) steps.push_back(fishEased(pulse));
  steps.push_back(fishEased(cycle_.approach));
  // Sits between the approach and the shrink, so the highlight lights up as the ring stands at
  // 1.0.
  steps.push_back(VxCallFunc::actionWithTarget(this, VX_SEL(FishAction::setPerfect)));
  steps.push_back(VxScaleTo::actionWithDuration(FishRingCycle::kShrinkTime, FishRingCycle::kShrinkScale));
  steps.push_back(VxCallFunc::actionWithTarget(this, VX_SEL(FishAction::setReStart)));
  return VxSequence::actionWithArray(steps);
}

void FishAction::setPerfect() {
  if (!perfect_) return;
  perfect_->setVisible(true);
  // The highlight's own timer: a new cycle does not cancel it.
  const float hold = std::trunc(getCourseTime());
  perfect_->runAction(
      VxSequence::actions(VxDelayTime::actionWithDuration(hold),
                          VxCallFunc::actionWithTarget(this, VX_SEL(FishAction::showPerfect))));
}

void FishAction::showPerfect() {
  if (perfect_) perfect_->setVisible(false);
}

// Runs as the last step of the ring's own sequence. A repeating action would replay the same
// draws, so a new sequence is built instead.
void FishAction::setReStart() {
  if (!buoy_) return;
  buoy_->stopAllActions();
  buoy_->runAction(getFishingAction());
}

void FishAction::finishFish() {
  if (isDoneAction_) return;
  // Marked first: a second touch of the same batch, or one the call causes,
  // finds the grade given.
  isDoneAction_ = true;
  // Read before the call, which may change the overlay. Without a ring the scale counts as 0,
  // which is grade 1.
  fishUpType_ = fishGradeForScale(buoy_ ? buoy_->scale() : 0);
  // The call may take the overlay down, so both it and the receiver are held until this method
  // ends.
  const Ref<FishAction> self(this);
  const Ref<platform::Object> target = target_.lock();
  if (target && call_) call_(target.get(), std::to_string(fishUpType_));
  // If the call has opened another overlay through show, stopAll would remove that one; this
  // overlay then removes just itself.
  if (current() == this) {
    stopAll();
  } else {
    removeFromParentAndCleanup(true);
  }
}
