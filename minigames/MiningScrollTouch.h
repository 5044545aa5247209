#pragma once
// The mine's tap bar. When the player reaches a mining spot, a bar above his
// head fills from empty to full in 4.0 s; a target window, placed at random
// between the settings' low and high percents, is drawn over it. Every touch
// anywhere on the screen is one tap: a counted tap is a hit when the fill
// lies inside the window, graded by the zone of the window it falls in (the
// first zone plain, then "hit3", then "hit5"). A single dig allows one tap, a
// batch dig ten. When the bar is full the owner's end call reads the counts.
//
// The class is the full-screen tap catcher (tag 20030, priority -1000,
// swallowing) and drives the bar it puts next to itself in the host layer:
// the bar (tag 10089), the tap counter (tag 20033, kept between digs and
// hidden 2.0 s after a bar ends) and the info panel (tag 20034). The rules
// themselves are MiningTapRules, which holds no nodes.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

// The bar's settings, read from "miningRatio", "miningRange", "miningLength"
// and "miningCooling". Missing or unreadable entries take the defaults below;
// the ratio is normalised so that the three shares add up to exactly 1.
struct MiningTapSettings {
  std::array<double, 3> ratio{0.5, 0.3, 0.2};
  double rangeLow = 20.0;
  double rangeHigh = 80.0;
  // Window length in bar percent for dig types 10, 11, 20 and 21.
  std::array<double, 4> lengths{20.0, 15.0, 10.0, 5.0};
  double cooling = 5.0;

  // From a settings dictionary of key -> text (the static "setting" table).
  static MiningTapSettings fromSettings(const platform::Dict& settings);
  // From GameDB::getGlobalConfig; the defaults without it.
  static MiningTapSettings fromGameDB();
};

// One dig's window and counts.
class MiningTapRules {
 public:
  enum class Tap { Ignored, Miss, Hit, Hit3, Hit5 };

  // Dig types: 10 and 20 single (one tap), 11 and 21 batch (ten taps).
  // False (nothing set) for a type that is none of the four.
  static bool isDigType(std::int32_t digType);

  // Sets up a dig: counts to 0, taps allowed, the window's length for the
  // type and its start low + a whole-percent draw from
  // platform::Random::shared() below (high - length - low); the start is low
  // when that span is 0 or less. The first tap always counts.
  bool begin(std::int32_t digType, const MiningTapSettings& settings);

  // One tap at `percent` of the bar: ignored without taps left, within the
  // cooling of the last counted tap, or once the hits reach the taps
  // allowed; otherwise it uses up a tap and is graded.
  Tap tap(double percent);

  bool isInWindow(double percent) const;

  std::int32_t digType() const { return digType_; }
  std::int32_t tapTotal() const { return tapTotal_; }
  std::int32_t tapRemain() const { return tapRemain_; }
  std::int32_t hit() const { return hit_; }
  std::int32_t hit3() const { return hit3_; }
  std::int32_t hit5() const { return hit5_; }
  std::int32_t hits() const { return hit_ + hit3_ + hit5_; }
  double windowStart() const { return windowStart_; }
  double windowLength() const { return windowLength_; }

 private:
  MiningTapSettings settings_;
  std::int32_t digType_ = 0;
  std::int32_t tapTotal_ = 0;
  std::int32_t tapRemain_ = 0;
  std::int32_t hit_ = 0;
  std::int32_t hit3_ = 0;
  std::int32_t hit5_ = 0;
  double windowStart_ = 0.0;
  double windowLength_ = 0.0;
  double lastPercent_ = 0.0;
};

class MiningScrollTouch : public VxLayerColor {
 public:
  static constexpr std::int32_t kCatcherTag = 20030;
  static constexpr std::int32_t kBarTag = 10089;
  // The counter: a plate cut from the bar's picture, holding the count's
  // label (kCounterTextTag); kCounterPlateEnd points (doubled on the pad) of
  // the plate on each side of the widest count: the picture's rounded end up
  // to its dark track, and 2 more.
  static constexpr std::int32_t kCounterTag = 20033;
  static constexpr std::int32_t kCounterTextTag = 1;
  static constexpr float kCounterPlateEnd = 18.0f;
  static constexpr std::int32_t kInfoTag = 20034;
  static constexpr std::int32_t kTouchPriority = -1000;
  static constexpr float kFillSeconds = 4.0f;
  static constexpr float kCounterHideSeconds = 2.0f;
  static constexpr float kUpdateInterval = 1.0f / 30.0f;
  static constexpr const char* kBarImage = "images/effects/loading2/bg.png";

  // Called once when the fill is full, after the bar, this catcher and the
  // info panel have left the host; the rules hold the counts to send.
  using EndCall = std::function<void(const MiningTapRules& rules)>;

  // A full-screen, transparent catcher.
  static Ref<MiningScrollTouch> node();

  // Starts a dig in `host` (the mining layer): sets up the rules, shows the
  // counter at 0 of the taps allowed (an earlier dig's counter is reused and
  // shown again), the info panel, this catcher, and the bar at
  // `playerViewPosition` + (0, 90) (pad + (0, 180)), whose fill runs
  // kFillSeconds and then ends the dig. Near the screen's edge the bar and
  // the counter move the least that keeps them whole on it; the info panel
  // moves above or below the bar where they would cover each other, and off
  // the HUD's chat strip where that would hide it. False, with nothing added, for a
  // null host, a dig type that is none of the four, or a bar already running.
  bool start(VxNode* host, std::int32_t digType, const MiningTapSettings& settings,
             const CGPoint& playerViewPosition, EndCall onEnd);

  // Takes the bar, catcher and panel away without the end call and hides the
  // counter (leaving the mine mid-dig). Nothing when not running.
  void cancel();

  // One tap (what every touch on the catcher does): judged at the current
  // fill, marked on the bar, graded and counted.
  void tapOnce();

  // The fill's percent of the full bar, from the fill's scale; 0 without a
  // bar or a fill.
  float currentPercent() const;

  // True while the bar exists and is visible.
  bool isShowLoading() const;

  const MiningTapRules& rules() const { return rules_; }

  // The bar's full length in points: 403 on the pad, 201.5 on the phone.
  static float fullLength();

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

 private:
  void buildBar(const CGPoint& playerViewPosition);
  void drawClickRange();
  void updateLoading(float dt);
  void endLoading();
  void drawClickTrace(bool hit);
  void showGrade();
  void showCounter(const CGPoint& playerViewPosition);
  // The bar, its label, the room its grades rise through (unless left out)
  // and the counter (room for its widest count) in the host's space; empty
  // without a bar.
  CGRect barBox(bool gradeRoom = true);
  // Moves the bar and the counter inside the screen, and the info panel off
  // the bar, the player's figure under it, the HUD's chat strip and function
  // bar and the host's own controls.
  void keepOnScreen();
  void updateCounter();
  void finish(bool callEnd);
  void removeEffect(VxNode* effect);

  MiningTapRules rules_;
  EndCall onEnd_;
  Ref<VxNode> bar_;
  Ref<VxSprite> cap_;
  Ref<VxSprite> fill_;
  Ref<VxSprite> pointer_;
  // The player's feet on the screen when the bar started.
  CGPoint feet_{};
  bool running_ = false;
};

// The box in `host`'s space of the pictures `part` and what it holds show;
// empty without them. The mine's panels keep clear of the HUD with it.
CGRect miningShownBox(VxNode* host, VxNode* part);
// The same of a HUD part (GameUI's child by tag); empty without the part on
// the screen.
CGRect miningHudPartBox(VxNode* host, int tag);
