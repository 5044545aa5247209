// The mine's tap bar: the settings it reads, the window it draws for a dig,
// how taps are counted and graded, and the bar on the screen driven by the
// frame clock, with taps injected through the view.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelFX.h"
#include "minigames/MiningScrollTouch.h"
#include "platform/foundation/Random.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/OverlayFixture.h"

namespace {

using Tap = MiningTapRules::Tap;

MiningTapSettings miningBarSettings(double cooling = 5) {
  MiningTapSettings settings = MiningTapSettings::fromSettings(
      platform::Dict{{"miningRatio", "6|3|1"}, {"miningRange", "20|80"}, {"miningLength", "20|15|10|5"}});
  settings.cooling = cooling;
  return settings;
}

TEST(MiningTapSettings, ReadsTheFourSettingsAndNormalisesTheRatio) {
  const MiningTapSettings read = MiningTapSettings::fromSettings(platform::Dict{{"miningRatio", "6|3|1"},
                                                                                {"miningRange", "30|90"},
                                                                                {"miningLength", "25|12|8|4"},
                                                                                {"miningCooling", "7"}});
  EXPECT_DOUBLE_EQ(read.ratio[0], 0.6);
  EXPECT_DOUBLE_EQ(read.ratio[1], 0.3);
  EXPECT_DOUBLE_EQ(read.ratio[0] + read.ratio[1] + read.ratio[2], 1.0);
  EXPECT_DOUBLE_EQ(read.rangeLow, 30);
  EXPECT_DOUBLE_EQ(read.rangeHigh, 90);
  EXPECT_EQ(read.lengths, (std::array<double, 4>{25, 12, 8, 4}));
  EXPECT_DOUBLE_EQ(read.cooling, 7);
}

TEST(MiningTapSettings, MissingOrUnreadableEntriesKeepTheirDefaults) {
  const MiningTapSettings defaults;
  struct Case {
    const char* what;
    platform::Dict settings;
  };
  const std::vector<Case> cases{
      {"none", {}},
      {"one weight", {{"miningRatio", "5"}}},
      {"a weight that is no number", {{"miningRatio", "5|x|2"}}},
      {"weights adding to 0", {{"miningRatio", "0|0|0"}}},
      {"a negative weight", {{"miningRatio", "5|-3|2"}}},
      {"one range number", {{"miningRange", "20"}}},
      {"a length that is no number", {{"miningLength", "a|b|c|d"}}},
      {"a negative cooling", {{"miningCooling", "-1"}}},
      {"not a text", {{"miningRatio", platform::List{}}, {"miningRange", platform::Dict{}}}},
  };
  for (const Case& c : cases) {
    const MiningTapSettings read = MiningTapSettings::fromSettings(c.settings);
    EXPECT_EQ(read.ratio, defaults.ratio) << c.what;
    EXPECT_EQ(read.rangeLow, defaults.rangeLow) << c.what;
    EXPECT_EQ(read.rangeHigh, defaults.rangeHigh) << c.what;
    EXPECT_EQ(read.lengths, defaults.lengths) << c.what;
    EXPECT_EQ(read.cooling, defaults.cooling) << c.what;
  }
  // Two lengths given: the other two keep theirs.
  const MiningTapSettings partial =
      MiningTapSettings::fromSettings(platform::Dict{{"miningLength", "30|25"}});
  EXPECT_EQ(partial.lengths, (std::array<double, 4>{30, 25, defaults.lengths[2], defaults.lengths[3]}));
}

TEST(MiningTapRules, EachDigTypeGetsItsTapsAndWindowLength) {
  const struct {
    std::int32_t type;
    std::int32_t taps;
    double length;
  } cases[] = {{10, 1, 20}, {11, 10, 15}, {20, 1, 10}, {21, 10, 5}};
  for (const auto& c : cases) {
    MiningTapRules rules;
    ASSERT_TRUE(rules.begin(c.type, miningBarSettings())) << c.type;
    EXPECT_EQ(rules.tapTotal(), c.taps) << c.type;
    EXPECT_EQ(rules.tapRemain(), c.taps) << c.type;
    EXPECT_EQ(rules.windowLength(), c.length) << c.type;
    EXPECT_EQ(rules.hits(), 0) << c.type;
  }
  for (const std::int32_t other : {0, 1, 12, 30, -10}) {
    MiningTapRules rules;
    EXPECT_FALSE(rules.begin(other, miningBarSettings())) << other;
    EXPECT_EQ(rules.tapRemain(), 0) << other;
  }
}

TEST(MiningTapRules, TheWindowStartsInWholeStepsFromLowAndEndsBeforeHigh) {
  MiningTapSettings settings = miningBarSettings();
  settings.rangeLow = 20;
  settings.rangeHigh = 90;
  settings.lengths = {15, 15, 15, 15};
  platform::Random::shared().seed(51);
  double lowest = 100;
  double highest = 0;
  for (int n = 0; n < 2000; ++n) {
    MiningTapRules rules;
    ASSERT_TRUE(rules.begin(10, settings));
    const double start = rules.windowStart();
    EXPECT_EQ(start, static_cast<int>(start));
    EXPECT_GE(start, 20);
    EXPECT_LE(start, 74);
    EXPECT_LT(start + rules.windowLength(), 90);
    lowest = std::min(lowest, start);
    highest = std::max(highest, start);
  }
  EXPECT_EQ(lowest, 20);
  EXPECT_EQ(highest, 74);

  // No room for the window, or less than a step: it starts at low.
  for (const double high : {35.0, 35.5, 20.0, 0.0}) {
    settings.rangeHigh = high;
    MiningTapRules rules;
    ASSERT_TRUE(rules.begin(10, settings));
    EXPECT_EQ(rules.windowStart(), 20) << high;
  }
}

// A dig whose window is forced to [start, start + length).
MiningTapRules miningRulesWithWindow(std::int32_t type, double start, double cooling = 5) {
  MiningTapSettings settings = miningBarSettings(cooling);
  settings.rangeLow = start;
  settings.rangeHigh = start + settings.lengths[type == 10 ? 0 : 1];
  MiningTapRules rules;
  rules.begin(type, settings);
  return rules;
}

TEST(MiningTapRules, TapsAreCountedAfterTheCoolingAndGradedByZone) {
  struct Step {
    double percent;
    Tap result;
    std::int32_t remain;
  };
  struct Case {
    const char* what;
    std::int32_t type;
    double start;  // the window, 20 long for a single dig, 15 for a batch
    std::vector<Step> steps;
    std::int32_t hit, hit3, hit5;
  };
  const std::vector<Case> cases{
      {"a single dig's only tap outside the window",
       10,
       40,
       {{10, Tap::Miss, 0}, {50, Tap::Ignored, 0}},
       0,
       0,
       0},
      {"the first tap counts at 0%", 10, 0, {{0, Tap::Hit, 0}}, 1, 0, 0},
      {"the cooling: 3% later ignored, 5% later counted",
       11,
       40,
       {{10, Tap::Miss, 9}, {13, Tap::Ignored, 9}, {15, Tap::Miss, 8}},
       0,
       0,
       0},
      // 6:3:1 of a 20-long window from 40: up to 52 plain, to 58 hit3, then
      // hit5; one tap each in single digs.
      {"50% of the window", 10, 40, {{50, Tap::Hit, 0}}, 1, 0, 0},
      {"70% of the window", 10, 40, {{54, Tap::Hit3, 0}}, 0, 1, 0},
      {"95% of the window", 10, 40, {{59, Tap::Hit5, 0}}, 0, 0, 1},
      {"the window's edges are inside", 10, 40, {{40, Tap::Hit, 0}}, 1, 0, 0},
      {"the window's far edge", 10, 40, {{60, Tap::Hit5, 0}}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    MiningTapRules rules = miningRulesWithWindow(c.type, c.start);
    ASSERT_EQ(rules.windowStart(), c.start) << c.what;
    for (const Step& step : c.steps) {
      EXPECT_EQ(rules.tap(step.percent), step.result) << c.what << " at " << step.percent;
      EXPECT_EQ(rules.tapRemain(), step.remain) << c.what << " at " << step.percent;
    }
    EXPECT_EQ(rules.hit(), c.hit) << c.what;
    EXPECT_EQ(rules.hit3(), c.hit3) << c.what;
    EXPECT_EQ(rules.hit5(), c.hit5) << c.what;
  }
}

TEST(MiningTapRules, ABatchCountsTenHitsByZoneAndIgnoresTheEleventh) {
  // A window from 0 to 100 with no cooling: ten taps across it.
  MiningTapSettings settings = miningBarSettings(0);
  settings.rangeLow = 0;
  settings.rangeHigh = 100;
  settings.lengths = {100, 100, 100, 100};
  MiningTapRules rules;
  ASSERT_TRUE(rules.begin(21, settings));
  ASSERT_EQ(rules.windowStart(), 0);
  for (int n = 0; n < 10; ++n) EXPECT_NE(rules.tap(5 + 10 * n), Tap::Ignored) << n;
  EXPECT_EQ(rules.hit(), 6);   // 5 .. 55
  EXPECT_EQ(rules.hit3(), 3);  // 65, 75, 85
  EXPECT_EQ(rules.hit5(), 1);  // 95
  EXPECT_EQ(rules.tapRemain(), 0);
  EXPECT_EQ(rules.tap(99), Tap::Ignored);
  EXPECT_EQ(rules.hits(), 10);
}

// The bar on a pad or a phone, in a host layer on the running scene, with
// the application's pictures.
class MiningScrollTouchTest : public vxtest::OverlayFixture {
 protected:
  MiningScrollTouchTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Pad);
    host_ = VxLayer::node();
    scene_->addChild(host_, 1);
  }

  void TearDown() override {
    host_ = nullptr;
    OverlayFixture::TearDown();
  }

  Ref<MiningScrollTouch> startBar(std::int32_t type, const MiningTapSettings& settings) {
    Ref<MiningScrollTouch> bar = MiningScrollTouch::node();
    EXPECT_TRUE(
        bar->start(host_.get(), type, settings, CGPoint{500, 300}, [this](const MiningTapRules& rules) {
          ends_.push_back({rules.hit(), rules.hit3(), rules.hit5()});
        }));
    return bar;
  }

  VxNode* counter() const { return host_->getChildByTag(MiningScrollTouch::kCounterTag); }

  Ref<VxLayer> host_;
  std::vector<std::array<std::int32_t, 3>> ends_;
};

TEST_F(MiningScrollTouchTest, TheFillRunsFourSecondsTapsAreJudgedWhereItStandsAndTheEndCallComesOnce) {
  // The window from 40 to 55 (a batch), no cooling.
  MiningTapSettings settings = miningBarSettings(0);
  settings.rangeLow = 40;
  settings.rangeHigh = 55;
  Ref<MiningScrollTouch> bar = startBar(11, settings);
  ASSERT_TRUE(bar->isShowLoading());
  EXPECT_EQ(host_->getChildByTag(MiningScrollTouch::kCatcherTag), bar.get());
  ASSERT_NE(host_->getChildByTag(MiningScrollTouch::kInfoTag), nullptr);
  ASSERT_NE(counter(), nullptr);
  EXPECT_TRUE(counter()->visible());
  // A layer below takes no touch while the bar runs.
  Ref<vxtest::TouchCounterLayer> below = addTouchCounter(0);

  advance(1.0);  // 25%: a miss
  EXPECT_NEAR(bar->currentPercent(), 25, 1);
  tap(CGPoint{100, 100});
  EXPECT_EQ(bar->rules().tapRemain(), 9);
  EXPECT_EQ(bar->rules().hits(), 0);
  advance(0.75);  // 43.75%: plain (the first 60% of the window)
  tap(CGPoint{900, 700});
  advance(0.25);  // 50%: hit3
  tap(CGPoint{10, 10});
  EXPECT_EQ(bar->rules().hit(), 1);
  EXPECT_EQ(bar->rules().hit3(), 1);
  EXPECT_EQ(below->touches, 0);

  advance(1.9);
  EXPECT_TRUE(ends_.empty());
  advance(0.2);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0], (std::array<std::int32_t, 3>{1, 1, 0}));
  // The bar, the catcher and the panel are gone; the counter stays 2 s.
  EXPECT_FALSE(bar->isShowLoading());
  EXPECT_EQ(host_->getChildByTag(MiningScrollTouch::kBarTag), nullptr);
  EXPECT_EQ(host_->getChildByTag(MiningScrollTouch::kCatcherTag), nullptr);
  EXPECT_EQ(host_->getChildByTag(MiningScrollTouch::kInfoTag), nullptr);
  EXPECT_TRUE(counter()->visible());
  tap(CGPoint{100, 100});
  EXPECT_EQ(below->touches, 1);
  advance(1.7);  // 1.8 s after the end
  EXPECT_TRUE(counter()->visible());
  advance(0.3);
  EXPECT_FALSE(counter()->visible());
  advance(5);
  EXPECT_EQ(ends_.size(), 1u);
}

TEST_F(MiningScrollTouchTest, ANewDigWithinTheCounterDelayShowsTheSameCounterAgain) {
  Ref<MiningScrollTouch> first = startBar(11, miningBarSettings());
  VxNode* shown = counter();
  advance(4.1);
  ASSERT_EQ(ends_.size(), 1u);
  advance(1.0);
  Ref<MiningScrollTouch> second = startBar(10, miningBarSettings());
  EXPECT_EQ(counter(), shown);
  EXPECT_TRUE(counter()->visible());
  // The first dig's hiding was dropped: still shown past its 2 s.
  advance(1.5);
  EXPECT_TRUE(counter()->visible());
  // One counter only.
  int counters = 0;
  for (std::uint32_t i = 0; i < host_->children()->count(); ++i)
    if (auto* node = dynamic_cast<VxNode*>(host_->children()->objectAtIndex(i)))
      if (node->tag() == MiningScrollTouch::kCounterTag) ++counters;
  EXPECT_EQ(counters, 1);
}

TEST_F(MiningScrollTouchTest, ARunningBarRefusesASecondStartAndCancelEndsItWithoutTheEndCall) {
  Ref<MiningScrollTouch> bar = startBar(10, miningBarSettings());
  EXPECT_FALSE(bar->start(host_.get(), 10, miningBarSettings(), CGPoint{0, 0}, {}));
  EXPECT_FALSE(MiningScrollTouch::node()->start(nullptr, 10, miningBarSettings(), CGPoint{0, 0}, {}));
  EXPECT_FALSE(MiningScrollTouch::node()->start(host_.get(), 0, miningBarSettings(), CGPoint{0, 0}, {}));
  advance(1);
  bar->cancel();
  EXPECT_EQ(host_->getChildByTag(MiningScrollTouch::kBarTag), nullptr);
  EXPECT_EQ(host_->getChildByTag(MiningScrollTouch::kCatcherTag), nullptr);
  EXPECT_FALSE(counter()->visible());
  advance(5);
  EXPECT_TRUE(ends_.empty());
  // Taken away with its host mid-dig: no end call either.
  Ref<MiningScrollTouch> again = startBar(10, miningBarSettings());
  advance(1);
  host_->removeFromParentAndCleanup(true);
  advance(5);
  EXPECT_TRUE(ends_.empty());
}

}  // namespace

namespace {

CGRect worldBox(VxNode* node) {
  CGRect box = node->boundingBox();
  if (VxNode* parent = node->parent()) {
    const CGPoint origin = parent->convertToWorldSpace(CGPoint{0, 0});
    box.origin.x += origin.x;
    box.origin.y += origin.y;
  }
  return box;
}

bool insideScreen(const CGRect& box, float width, float height) {
  const float slack = 0.5f;
  return box.origin.x >= -slack && box.origin.y >= -slack && box.origin.x + box.size.width <= width + slack &&
         box.origin.y + box.size.height <= height + slack;
}

bool overlap(const CGRect& a, const CGRect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

}  // namespace

TEST_F(MiningScrollTouchTest, NearTheScreensEdgeTheBarTheCounterAndThePanelStayWholeOnItApart) {
  const struct {
    const char* device;
    Idiom idiom;
    bool tall;
  } devices[] = {
      {"pad", Idiom::Pad, false}, {"phone", Idiom::Phone, false}, {"tall phone", Idiom::Phone, true}};
  // Fractions of the screen: the corners and edges the map's camera leaves
  // the player at near a map's border (the mine's way in is near its right
  // edge), and the middle.
  const CGPoint places[] = {{0.5f, 0.5f},  {0.77f, 0.72f}, {0.98f, 0.5f},  {0.02f, 0.5f}, {0.5f, 0.97f},
                            {0.5f, 0.03f}, {0.97f, 0.97f}, {0.03f, 0.03f}, {0.5f, 0.25f}};
  // A window over the whole bar: every tap is a hit and shows its grade.
  MiningTapSettings everyTapHits = miningBarSettings(0);
  everyTapHits.rangeLow = 0;
  everyTapHits.rangeHigh = 100;
  everyTapHits.lengths = {100, 100, 100, 100};
  for (const auto& device : devices) {
    start(device.idiom, device.tall);
    for (const CGPoint& place : places) {
      const CGPoint player{place.x * width_, place.y * height_};
      SCOPED_TRACE(std::string(device.device) + " player at " + std::to_string(player.x) + "," +
                   std::to_string(player.y));
      Ref<MiningScrollTouch> bar = MiningScrollTouch::node();
      ASSERT_TRUE(bar->start(host_.get(), 11, everyTapHits, player, {}));
      VxNode* shown = host_->getChildByTag(MiningScrollTouch::kBarTag);
      VxNode* info = host_->getChildByTag(MiningScrollTouch::kInfoTag);
      ASSERT_NE(shown, nullptr);
      ASSERT_NE(info, nullptr);
      ASSERT_NE(counter(), nullptr);
      const float w = static_cast<float>(width_);
      const float h = static_cast<float>(height_);
      CGRect barBox = worldBox(shown);
      EXPECT_TRUE(insideScreen(barBox, w, h)) << "the bar";
      EXPECT_TRUE(insideScreen(worldBox(counter()), w, h)) << "the counter";
      EXPECT_TRUE(insideScreen(worldBox(info), w, h)) << "the info panel";
      // The bar's own label on the screen too.
      for (std::uint32_t i = 0; i < shown->children()->count(); ++i) {
        if (auto* label = dynamic_cast<VxLabelFX*>(shown->children()->objectAtIndex(i))) {
          EXPECT_TRUE(insideScreen(worldBox(label), w, h)) << "the bar's label";
        }
      }
      EXPECT_FALSE(overlap(worldBox(info), barBox)) << "the info panel over the bar";
      // A grade near the end of its rise still clear of the panel.
      advance(0.5);
      bar->tapOnce();
      ASSERT_EQ(bar->rules().hits(), 1);
      advance(1.5);
      int grades = 0;
      for (std::uint32_t i = 0; i < shown->children()->count(); ++i) {
        auto* label = dynamic_cast<VxLabelFX*>(shown->children()->objectAtIndex(i));
        if (!label || label->color().r != 255 || label->color().g != 0) continue;
        ++grades;
        EXPECT_FALSE(overlap(worldBox(label), worldBox(info))) << "the grade over the info panel";
      }
      EXPECT_EQ(grades, 1);
      EXPECT_FALSE(overlap(worldBox(counter()), barBox)) << "the counter over the bar";
      // Where there is room, the bar is where the player's place puts it.
      if (place.x == 0.5f && place.y == 0.5f) {
        EXPECT_FLOAT_EQ(shown->position().x, player.x);
      }
      bar->cancel();
    }
  }
}

// Hits in quick succession (a batch tapped as fast as the cooling lets it):
// the grades over the bar never stand on each other, and each is written
// larger than the bar's own label.
TEST_F(MiningScrollTouchTest, QuickHitsShowTheirGradesApartAndLargerThanTheBarsLabel) {
  MiningTapSettings everyTapHits = miningBarSettings(5);
  everyTapHits.rangeLow = 0;
  everyTapHits.rangeHigh = 100;
  everyTapHits.lengths = {100, 100, 100, 100};
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    Ref<MiningScrollTouch> bar = MiningScrollTouch::node();
    ASSERT_TRUE(bar->start(host_.get(), 11, everyTapHits, CGPoint{width_ / 2.0f, height_ / 3.0f}, {}));
    VxNode* shown = host_->getChildByTag(MiningScrollTouch::kBarTag);
    ASSERT_NE(shown, nullptr);
    // The bar's label: the one text on it before any tap.
    VxLabelTTF* label = nullptr;
    for (std::uint32_t i = 0; i < shown->children()->count(); ++i)
      if (auto* text = dynamic_cast<VxLabelTTF*>(shown->children()->objectAtIndex(i))) label = text;
    ASSERT_NE(label, nullptr);
    for (int tapIndex = 1; tapIndex <= 6; ++tapIndex) {
      advance(0.25);
      bar->tapOnce();
      ASSERT_EQ(bar->rules().hits(), tapIndex);
      advance(0.05);
      std::vector<VxLabelTTF*> grades;
      for (std::uint32_t i = 0; i < shown->children()->count(); ++i) {
        auto* text = dynamic_cast<VxLabelTTF*>(shown->children()->objectAtIndex(i));
        if (text && text != label) grades.push_back(text);
      }
      ASSERT_FALSE(grades.empty()) << "tap " << tapIndex;
      for (std::size_t a = 0; a < grades.size(); ++a) {
        // Both shadowed labels, their sizes in the same unit.
        EXPECT_GT(grades[a]->fontSize(), label->fontSize()) << "tap " << tapIndex;
        for (std::size_t b = a + 1; b < grades.size(); ++b)
          EXPECT_FALSE(overlap(worldBox(grades[a]), worldBox(grades[b]))) << "tap " << tapIndex;
      }
    }
    bar->cancel();
  }
}
