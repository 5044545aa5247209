// The bite game: the grade from the ring's scale, the configuration per VIP
// level, the cycle's draws (pulse count, targets, redraws), the overlay's
// picture, its touches at priority -200 and its single result, and the grade
// of taps a few frames either side of the ring's crossing of the target at
// 60 and 30 frames a second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScheduler.h"
#include "engine/input/VxLayerColor.h"
#include "minigames/FishAction.h"
#include "platform/foundation/Random.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/ui/OverlayFixture.h"

namespace {

// The receiver of the grades.
class FishGradeRecorder : public platform::Object {
 public:
  // The grade arrives as text, "1" to "3". Keeping every call in a list lets a test tell one
  // result from two.
  void gotGrade(const std::string& grade) { grades.push_back(grade); }
  std::vector<std::string> grades;
};

// A draw source that hands out a script and counts what it handed out.
struct FishScriptedDraws {
  std::vector<std::uint32_t> script;
  // Counts the scripted draws handed out. Once the script is used up the source gives 0, which
  // makes a target of 1.3, and the count stands still.
  std::size_t used = 0;
  FishDraw source() {
    // The closure holds a pointer to this object, so the object must outlive the source. Calls
    // through the same source go on along the one script.
    return [this] { return used < script.size() ? script[used++] : 0u; };
  }
};

// The draw that makes a pulse target of `scale` (1.3 to 2.1).
std::uint32_t fishDrawForScale(double scale) {
  // Turns round the target's formula, 1.3 plus a thousandth for each 100 of the draw: 1.5 gives
  // 150000 - 130000 = 20000. Rounding to whole thousandths first keeps a floating-point remainder
  // out of the draw. A scale below 1.3 would wrap, since the arithmetic is unsigned.
  return static_cast<std::uint32_t>(std::lround(scale * 1000)) * 100u - 130000u;
}

class FishActionGround : public vxtest::OverlayFixture {
 protected:
  // Set in the constructor so that it already holds when the base SetUp runs.
  FishActionGround() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    recorder_ = platform::make<FishGradeRecorder>();
    playerWithVip(0);
    // The overlay draws from the shared generator, so a fixed seed makes each test repeatable,
    // whatever ran before it.
    platform::Random::shared().seed(11);
  }

  // The overlay goes first, while the player data, the database and the scene still exist; the
  // base fixture is taken down last.
  void TearDown() override {
    FishAction::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    OverlayFixture::TearDown();
  }

  // Replaces the whole player record, so a test can change the level midway. An overlay takes its
  // setting when it is shown, so the call has to come before showGame().
  void playerWithVip(int vip) {
    datatest::PlayerRecordBuilder record(7);
    record.player("vip", vip);
    GameConfigure::shared().initPlayerData(record.build());
  }
  void writeFishSetting(const char* text) {
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{FishAction::kSettingKey, text}}, "setting"));
  }

  FishAction* showGame() { return FishAction::show(recorder_.get(), VX_SEL(FishGradeRecorder::gotGrade)); }
  // One frame of `dt` seconds.
  void frame(double dt) {
    // The clock, the run loop and the scheduler all move by the same step, in this order, so that
    // whatever reads the time and whatever is ticked agree on the frame.
    clock_.advance(dt);
    platform::RunLoop::main().runOnce();
    director_->scheduler()->update(static_cast<float>(dt));
  }
  // A touch down (and up) anywhere, through the view.
  void tapScreen() { tap(CGPoint{width_ * 0.3f, height_ * 0.7f}); }

  Ref<FishGradeRecorder> recorder_;
};

TEST_F(FishActionGround, TheGradeComesFromTheMovingRingsScaleAtTheTap) {
  struct Case {
    float scale;
    int grade;
  };
  // Grade 3 runs from 0.8 to 1.2 with both ends included, grade 2 from just above 0.3 to just
  // below 0.8, and all else is 1, whether the ring is too large or too small. The pairs 1.2 and
  // 1.21, 0.8 and 0.79, 0.31 and 0.3 pin the three edges.
  const Case cases[] = {{1.2f, 3}, {1.0f, 3}, {0.8f, 3},  {0.79f, 2}, {0.5f, 2}, {0.31f, 2},
                        {0.3f, 1}, {0.2f, 1}, {1.21f, 1}, {1.3f, 1},  {2.5f, 1}};
  start(Idiom::Pad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(fishGradeForScale(c.scale), c.grade);
    recorder_->grades.clear();
    FishAction* game = showGame();
    ASSERT_NE(game, nullptr);
    // The scale is set by hand and no frame runs before the tap, so the ring's own movement cannot
    // change the value being graded.
    game->buoy()->setScale(c.scale);
    tapScreen();
    EXPECT_EQ(recorder_->grades, std::vector<std::string>{std::to_string(c.grade)});
    EXPECT_FALSE(FishAction::checkFishing()) << "the overlay leaves at the tap";
  }
}

// A setting is a row of level:count:seconds entries parted by '|'. An entry counts if it has
// exactly three numbers, and the first one for the player's level wins. Without one the bound is
// 15 and the highlight time 0; a bound that is found is held between 5 and 100.
TEST_F(FishActionGround, TheSettingOfThePlayersVipLevelGivesTheBoundAndTheHighlight) {
  struct Case {
    const char* text;
    int vip;
    int count;
    float highlight;
  };
  const Case cases[] = {
      {"", 3, 15, 0},                  // missing: the defaults
      {"3:5:2", 3, 5, 2},              // the matching level
      {"3:8:1.9", 3, 8, 1.9f},         // the time as given (shown for whole seconds)
      {"3:5:2", 2, 15, 0},             // no matching level
      {"3:8|0:9:1", 3, 15, 0},         // two numbers: ignored
      {"3:8|0:9:1", 0, 9, 1},          // ... the others still count
      {"2:7:1|3:6:2|3:9:3", 3, 6, 2},  // the first match
      {"3:6:2:4|3:12:1", 3, 12, 1},    // four numbers: ignored
      {"3:x:1|3:7:1", 3, 7, 1},        // not a number: ignored
      {"3:4:1", 3, 5, 1},              // bounds below 5 are 5
      {"3:0:1", 3, 5, 1},
      {"3:-4:1", 3, 5, 1},
      {"3:500:1", 3, 100, 1},  // and above 100, 100
      {"3:9:-2", 3, 9, 0},     // a negative time: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " vip " + std::to_string(c.vip));
    const FishActionSettings got = fishActionSettingsFrom(c.text, c.vip);
    EXPECT_EQ(got.count, c.count);
    EXPECT_FLOAT_EQ(got.highlight, c.highlight);
  }
}

TEST_F(FishActionGround, TheOverlayReadsTheSettingOfThePlayersVipLevelOnce) {
  start(Idiom::Pad);
  writeFishSetting("3:5:2|0:7:1");
  playerWithVip(3);
  FishAction* game = showGame();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getRandomCount(), 5);
  EXPECT_FLOAT_EQ(game->getCourseTime(), 2);
  // The new text would give a bound of 9. Restarting draws a new cycle but does not read the
  // setting again, so the bound stays 5, and a bound of 5 gives exactly five pulses.
  writeFishSetting("3:9:1");
  game->setReStart();
  EXPECT_EQ(game->getRandomCount(), 5) << "kept for the overlay's life";
  EXPECT_EQ(game->cycle().pulses.size(), 5u);
}

TEST_F(FishActionGround, ThePulseCountRunsFromFiveToTheBoundWithTheEndsHalfAsOften) {
  struct Case {
    int bound;
    // For a bound of 8 the draw is taken modulo 8 x 100 - 500 = 300 and rounded to the nearest
    // hundred: 0 to 49 give 5, 50 to 149 give 6, 150 to 249 give 7 and 250 to 299 give 8. Hence 50
    // at both ends and 100 between.
    std::map<int, int> counts;  // over every residue of the draw
  };
  const Case cases[] = {
      {6, {{5, 50}, {6, 50}}},
      {8, {{5, 50}, {6, 100}, {7, 100}, {8, 50}}},
      {2, {{5, 1}}},  // clamped to 5: no draw
      {5, {{5, 1}}},
      {-3, {{5, 1}}},
      {150, {}},  // clamped to 100: checked by range below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    const int bound = std::clamp(c.bound, 5, 100);
    // At a bound of 5 the modulus would be 0. No draw is made there, and a single call is enough.
    const std::uint32_t residues = bound == 5 ? 1u : static_cast<std::uint32_t>(bound * 100 - 500);
    FishScriptedDraws draws;
    // Seven whole turns of the modulus are added to each residue, so the counts come out right
    // only if the draw really is reduced.
    for (std::uint32_t r = 0; r < residues; ++r) draws.script.push_back(r + residues * 7);
    std::map<int, int> counts;
    const FishDraw source = draws.source();
    for (std::uint32_t i = 0; i < residues; ++i) ++counts[fishPulseCount(c.bound, source)];
    EXPECT_EQ(draws.used, bound == 5 ? 0u : residues) << "one draw a count, none at a bound of 5";
    EXPECT_EQ(counts.begin()->first, 5);
    EXPECT_EQ(counts.rbegin()->first, bound);
    if (!c.counts.empty()) {
      EXPECT_EQ(counts, c.counts);
    }
    if (bound == 100) {
      EXPECT_EQ(counts[5], 50);
      EXPECT_EQ(counts[100], 50);
      EXPECT_EQ(counts[50], 100);
    }
  }
}

TEST_F(FishActionGround, APulseTargetIsAThousandthFromOnePointThreeToTwoPointOne) {
  struct Case {
    std::uint32_t draw;
    float scale;
  };
  // The draw is taken modulo 80000 and rounded to hundreds, each worth a thousandth: 49 rounds
  // down to 1.3 and 50 up to 1.301. 79999 rounds up to 2.1, and 80000 starts again at 1.3. The
  // largest draw leaves 7295, which rounds to 73 and gives 1.373.
  const Case cases[] = {{0, 1.3f},     {49, 1.3f},    {50, 1.301f},
                        {79999, 2.1f}, {80000, 1.3f}, {4294967295u, 1.373f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    FishScriptedDraws draws{{c.draw}};
    EXPECT_NEAR(fishPulseScale(draws.source()), c.scale, 1e-6);
  }
}

TEST_F(FishActionGround, APulseCloserThanPointThreeToTheLastIsDrawnAgainUntilTheRedrawsRunOut) {
  struct Case {
    const char* what;
    std::vector<double> targets;  // the draws, as the targets they make (the first
                                  // pulse, from 2.5, is never within 0.3)
    std::vector<float> expected;  // the five pulses
    std::size_t used;
  };
  // In the first row 1.6 lies 0.1 from 1.5 and is replaced by 1.9, costing one extra draw. A pulse
  // has one draw and at most five redraws: in the second row all six give 1.6 and the last is
  // kept, while in the third the fifth redraw gives 2.0 and is taken.
  const Case cases[] = {
      {"one redraw", {1.5, 1.6, 1.9, 1.4, 2.0, 1.6}, {1.5f, 1.9f, 1.4f, 2.0f, 1.6f}, 6},
      {"redraws run out: the last stands",
       {1.5, 1.6, 1.6, 1.6, 1.6, 1.6, 1.6, 2.0, 1.4, 1.9},
       {1.5f, 1.6f, 2.0f, 1.4f, 1.9f},
       10},
      {"the last redraw lands",
       {1.5, 1.6, 1.6, 1.6, 1.6, 1.6, 2.0, 1.4, 1.9, 1.3},
       {1.5f, 2.0f, 1.4f, 1.9f, 1.3f},
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FishScriptedDraws draws;
    for (double t : c.targets) draws.script.push_back(fishDrawForScale(t));
    // A bound of 5 settles the number of pulses without a draw, so every entry of the script goes
    // to a target.
    const FishRingCycle cycle = fishRingCycle(5, draws.source());
    ASSERT_EQ(cycle.pulses.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(cycle.pulses[i].scale, c.expected[i], 1e-5) << i;
    EXPECT_EQ(draws.used, c.used);
  }
}

TEST_F(FishActionGround, PulsesShrinkWithABounceInGrowWithABackOutAndTheApproachIsLinear) {
  FishScriptedDraws draws;
  for (double t : {1.5, 1.9, 1.4, 2.0, 1.6}) draws.script.push_back(fishDrawForScale(t));
  const FishRingCycle cycle = fishRingCycle(5, draws.source());
  ASSERT_EQ(cycle.pulses.size(), 5u);
  struct Expect {
    float duration;
    FishRingStep::Ease ease;
  };
  // From 2.5: down 1.0 (x 1.8), up 0.4 (x 2), down 0.5, up 0.6, down 0.4.
  const Expect expected[] = {{1.8f, FishRingStep::Ease::BounceIn},
                             {0.8f, FishRingStep::Ease::BackOut},
                             {0.9f, FishRingStep::Ease::BounceIn},
                             {1.2f, FishRingStep::Ease::BackOut},
                             {0.72f, FishRingStep::Ease::BounceIn}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(cycle.pulses[i].duration, expected[i].duration, 1e-4) << i;
    EXPECT_EQ(cycle.pulses[i].ease, expected[i].ease) << i;
  }
  EXPECT_EQ(cycle.approach.ease, FishRingStep::Ease::None);
  // The approach runs from the last pulse, 1.6, down to 1.0 at five times the shrinking speed: 0.6
  // x 1.8 / 5 = 0.216 s.
  EXPECT_NEAR(cycle.approach.duration, 0.6 * 1.8 / 5, 1e-5);
  // The leading 1.0 is the second in which the ring first grows from 1.3 to 2.5. With 5.42 s of
  // pulses and the approach, the crossing falls at 6.636 s.
  EXPECT_NEAR(cycle.crossingTime(), 1.0 + 1.8 + 0.8 + 0.9 + 1.2 + 0.72 + 0.216, 1e-4);
}

TEST_F(FishActionGround, TheSameSeedDrawsTheSameCycle) {
  start(Idiom::Pad);
  platform::Random::shared().seed(5);
  // The cycle is copied, because the next showGame() replaces the overlay it belongs to. The seed
  // is set right before each show, so that no other draw comes between.
  const FishRingCycle first = showGame()->cycle();
  platform::Random::shared().seed(5);
  const FishRingCycle again = showGame()->cycle();
  platform::Random::shared().seed(6);
  const FishRingCycle other = showGame()->cycle();
  ASSERT_EQ(first.pulses.size(), again.pulses.size());
  for (std::size_t i = 0; i < first.pulses.size(); ++i)
    EXPECT_EQ(first.pulses[i].scale, again.pulses[i].scale);
  // Either difference will do: two cycles may have equally many pulses, and the approach's
  // duration depends on where the last pulse ended.
  const bool differs =
      first.pulses.size() != other.pulses.size() || first.approach.duration != other.approach.duration;
  EXPECT_TRUE(differs);
  for (const FishRingStep& pulse : first.pulses) {
    EXPECT_GE(pulse.scale, 1.3f - 1e-6f);
    EXPECT_LE(pulse.scale, 2.1f + 1e-6f);
  }
  EXPECT_GE(first.pulses.size(), 5u);
  // No setting was written, so the default bound of 15 holds.
  EXPECT_LE(first.pulses.size(), 15u);
}

TEST_F(FishActionGround, TheRingGrowsPulsesCrossesTheTargetShrinksAndStartsANewCycle) {
  start(Idiom::Pad);
  FishAction* game = showGame();
  ASSERT_NE(game, nullptr);
  EXPECT_FLOAT_EQ(game->buoy()->scale(), 1.3f);
  // A copy, since the overlay draws a new cycle when this one ends and the times below must still
  // refer to the old one.
  const FishRingCycle first = game->cycle();
  advance(1.0);
  EXPECT_NEAR(game->buoy()->scale(), 2.5f, 0.05f) << "grown in a second";
  // Every pulse stays at or above 1.3 until the approach.
  double t = 1.0;
  float lowest = 10;
  const double approachStart = first.crossingTime() - first.approach.duration;
  // Stops two steps short of the approach, so that a frame already shrinking towards the target is
  // not taken for a pulse below 1.3.
  while (t + 2 * kStep < approachStart) {
    step();
    t += kStep;
    lowest = std::min(lowest, game->buoy()->scale());
  }
  EXPECT_GE(lowest, 1.3f - 1e-3f);
  EXPECT_FALSE(game->perfect()->visible());
  // The time limit ends the loop if the ring misses its target, and the check on t then fails
  // instead of the test hanging.
  while (game->buoy()->scale() > 1.0f && t < first.crossingTime() + 4 * kStep) {
    step();
    t += kStep;
  }
  EXPECT_NEAR(t, first.crossingTime(), 2 * kStep) << "the target size at the planned time";
  EXPECT_TRUE(game->perfect()->visible()) << "the highlight comes with the target size";
  // Two steps past the end of the cycle the ring has begun to grow again, hence a lower limit on
  // the scale and not an exact value.
  while (t < first.duration() + 2 * kStep) {
    step();
    t += kStep;
  }
  EXPECT_GE(game->buoy()->scale(), 1.3f - 0.05f) << "back to 1.3 for a new cycle";
  const bool redrawn = game->cycle().pulses.size() != first.pulses.size() ||
                       game->cycle().approach.duration != first.approach.duration;
  EXPECT_TRUE(redrawn);
  EXPECT_TRUE(recorder_->grades.empty()) << "no time limit";
}

TEST_F(FishActionGround, TheHighlightStaysForTheWholeSecondsOfTheSetting) {
  struct Case {
    const char* setting;
    double shown;  // seconds the highlight stays
  };
  // The highlight time is cut to whole seconds, so 1.9 shows for one second. With 0 it still
  // appears at the crossing but is gone within the next frames.
  const Case cases[] = {{"3:5:2", 2.0}, {"3:8:1.9", 1.0}, {"", 0.0}};
  start(Idiom::Pad);
  playerWithVip(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    writeFishSetting(c.setting);
    FishAction* game = showGame();
    ASSERT_NE(game, nullptr);
    int frames = 0;
    while (!game->perfect()->visible() && frames++ < 10000) step();
    ASSERT_TRUE(game->perfect()->visible());
    if (c.shown == 0) {
      step();
      step();
      EXPECT_FALSE(game->perfect()->visible()) << "gone at the next frame";
      continue;
    }
    // Looks 0.1 s before and 0.1 s after the planned end, which leaves room for the length of a
    // frame.
    advance(c.shown - 0.1);
    EXPECT_TRUE(game->perfect()->visible());
    advance(0.2);
    EXPECT_FALSE(game->perfect()->visible());
  }
}

TEST_F(FishActionGround, TheOverlayDimsTheScreenAndCentresItsRingsOnEachDevice) {
  struct Case {
    const char* what;
    Idiom idiom;
    bool tall;
  };
  const Case cases[] = {
      {"pad", Idiom::Pad, false}, {"phone", Idiom::Phone, false}, {"tall phone", Idiom::Phone, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.idiom, c.tall);
    FishAction* game = showGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->parent(), scene_.get());
    EXPECT_EQ(game->zOrder(), FishAction::kSceneZ);
    auto* dim = dynamic_cast<VxLayerColor*>(game->getChildByTag(FishAction::kDimTag));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->opacity(), 128);
    EXPECT_EQ(dim->contentSize().width, width_);
    EXPECT_EQ(dim->contentSize().height, height_);
    const CGPoint middle{width_ / 2, height_ / 2};
    VxNode* back = game->getChildByTag(FishAction::kBackTag);
    auto* centre = dynamic_cast<VxSprite*>(game->getChildByTag(FishAction::kCenterTag));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(back->position(), middle);
    EXPECT_EQ(centre->position(), middle);
    EXPECT_EQ(game->buoy()->position(), middle);
    EXPECT_EQ(back->zOrder(), FishAction::kPictureZ);
    EXPECT_EQ(game->perfect()->zOrder(), FishAction::kHighlightZ);
    // The target ring inside the centre is the moving ring's picture.
    ASSERT_EQ(centre->children() ? centre->children()->count() : 0u, 1u);
    auto* target = dynamic_cast<VxSprite*>(centre->children()->objectAtIndex(0));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->zOrder(), -1);
    EXPECT_FLOAT_EQ(target->scale(), 1.0f);
    // Same picture, same size and a scale of 1: the moving ring covers the target exactly when its
    // own scale is 1.0, the value in the middle of grade 3.
    EXPECT_EQ(target->texture(), game->buoy()->texture());
    EXPECT_EQ(target->contentSize(), game->buoy()->contentSize());
    // 2.5 is the largest scale planned, reached at the end of the first growth; the pulse targets
    // stay at or below 2.1.
    EXPECT_LT(game->buoy()->contentSize().width * 2.5f, height_) << "the grown ring stays on the screen";
    // The plate turns 5 degrees each tenth of a second.
    const float before = back->rotation();
    advance(0.5);
    // Half a second holds five tenths, so 5 x 5 = 25 degrees.
    EXPECT_NEAR(back->rotation() - before, 25.0f, 1.0f);
    FishAction::stopAll();
  }
}

// The picture stays in the middle unless it would cover the angler; then it
// stands at the nearest place beside or above him that keeps it whole in
// the window.
TEST(FishPictureMiddle, MovesBesideOrAboveTheAnglerOnlyWhenTheMiddleCoversHim) {
  struct Case {
    const char* what;
    CGSize window;
    float reach;
    CGRect angler;
    CGPoint expected;
  };
  const CGSize pad{1024, 768}, phone{480, 320};
  // The picture's centre stands half its reach plus the gap from the angler's edge: 157 + 8 = 165
  // on the pad, 78.5 + 4 = 82.5 on the phone. With the angler from 470 to 554, left (305) and
  // right (719) are both 207 from the middle, and the left is taken. On the phone a centre at 100
  // - 82.5 = 17.5 would cut the picture off, so it goes right, to 300 + 82.5.
  const Case cases[] = {
      {"no angler", pad, 314, CGRect{}, {512, 384}},
      {"angler away from the middle", pad, 314, {{40, 300}, {80, 180}}, {512, 384}},
      {"angler in the middle: on his left", pad, 314, {{470, 300}, {84, 180}}, {305, 384}},
      {"angler left of the middle: on his right, nearer", pad, 314, {{420, 300}, {100, 180}}, {685, 384}},
      {"no room on his left", phone, 157, {{100, 100}, {200, 90}}, {382.5f, 160}},
      {"no room beside him: above", phone, 157, {{60, 60}, {360, 90}}, {240, 232.5f}},
      {"no room anywhere: the middle", phone, 157, {{10, 10}, {460, 300}}, {240, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float gap = c.window.width > 500 ? FishAction::kAnglerGapPad : FishAction::kAnglerGapPhone;
    const CGPoint at = fishPictureMiddle(c.window, c.reach, c.angler, gap);
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
  }
}

TEST_F(FishActionGround, TheOverlayTakesEveryTouchAndGivesOneResult) {
  start(Idiom::Pad);
  Ref<vxtest::TouchCounterLayer> below = addTouchCounter(5);
  FishAction* game = showGame();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(FishAction::checkFishing());
  // After half a second the ring is still between 1.3 and 2.5, above the 1.2 where grade 3 begins.
  advance(0.5);  // growing: grade 1
  // Two fingers in one batch, then a tap after.
  platform::Touch one, two;
  one.id = 1;
  two.id = 2;
  one.phase = two.phase = platform::TouchPhase::Began;
  one.location = one.previousLocation = {100, 100};
  two.location = two.previousLocation = {300, 300};
  // The first finger ends the game while the second is still waiting in the same batch. The second
  // must give no further grade, nor fall through to the layer below now that the overlay is
  // leaving.
  view_->touches(platform::TouchPhase::Began, {one, two});
  one.phase = two.phase = platform::TouchPhase::Ended;
  view_->touches(platform::TouchPhase::Ended, {one, two});
  EXPECT_EQ(recorder_->grades, std::vector<std::string>{"1"});
  EXPECT_EQ(below->touches, 0) << "nothing reached below while the overlay was up";
  EXPECT_FALSE(FishAction::checkFishing());
  EXPECT_EQ(FishAction::current(), nullptr);
  // A frame passes before the next tap, which then has to reach the layer below and leave the
  // grades as they were.
  step();
  tapScreen();
  EXPECT_EQ(recorder_->grades.size(), 1u);
  EXPECT_EQ(below->touches, 1) << "the screen takes touches again";
  EXPECT_TRUE(onScene<FishAction>().empty());
}

TEST_F(FishActionGround, ShowingAgainReplacesTheOverlayAndAGoneReceiverIsNotCalled) {
  start(Idiom::Pad);
  FishAction* first = showGame();
  ASSERT_NE(first, nullptr);
  Ref<FishGradeRecorder> other = platform::make<FishGradeRecorder>();
  FishAction* second = FishAction::show(other.get(), VX_SEL(FishGradeRecorder::gotGrade));
  EXPECT_EQ(onScene<FishAction>().size(), 1u);
  EXPECT_EQ(FishAction::current(), second);
  // Drops the test's reference to the receiver. The overlay must not keep it alive or call it, yet
  // the tap still closes the overlay. The first overlay's receiver hears nothing either, since
  // being replaced gives no grade.
  other = nullptr;
  tapScreen();
  EXPECT_TRUE(recorder_->grades.empty());
  EXPECT_FALSE(FishAction::checkFishing());
  showGame();
  FishAction::stopAll();
  EXPECT_TRUE(onScene<FishAction>().empty());
  EXPECT_FALSE(FishAction::checkFishing());
  hooks_->gameScene = []() -> VxNode* { return nullptr; };
  EXPECT_EQ(showGame(), nullptr) << "no game scene, no overlay";
}

// At a steady frame rate, the frame in which the ring first reaches the
// target size is found; a tap k frames from it grades as the ring's windows
// say (1.2 to 1.0 in 0.072 s, 1.0 to 0.8 in 0.09 s, 0.8 to 0.3 in 0.225 s),
// whatever the crossing's place between two frames. Only frames whose whole
// range of places gives one grade are listed.
TEST_F(FishActionGround, ATapFramesEitherSideOfTheCrossingGradesByTheRingsWindows) {
  struct Rate {
    const char* what;
    double dt;
    std::vector<std::pair<int, int>> grades;  // frames from the crossing, grade
  };
  // Frame k falls between k and k + 1 frame times after the crossing. At 60 Hz frame 4 ends at
  // 0.083 s, inside the 0.09 s of grade 3, and frame 6 starts at 0.1 s, in grade 2; frame 5 spans
  // the edge and is left out. Grade 2 ends at 0.09 + 0.225 = 0.315 s, so 19 is the first sure
  // grade 1.
  const Rate rates[] = {
      {"60 Hz",
       1.0 / 60,
       {{-6, 1},
        {-4, 3},
        {-2, 3},
        {-1, 3},
        {0, 3},
        {1, 3},
        {4, 3},
        {6, 2},
        {10, 2},
        {15, 2},
        {19, 1},
        {22, 1}}},
      {"30 Hz",
       1.0 / 30,
       {{-4, 1}, {-2, 3}, {-1, 3}, {0, 3}, {1, 3}, {3, 2}, {5, 2}, {8, 2}, {10, 1}, {11, 1}}},
  };
  start(Idiom::Pad);
  playerWithVip(3);
  writeFishSetting("3:6:1");
  for (const Rate& rate : rates) {
    // Different seeds give cycles of different lengths, which moves the crossing to other places
    // between two frames.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
      SCOPED_TRACE(std::string(rate.what) + " seed " + std::to_string(seed));
      platform::Random::shared().seed(seed);
      FishAction* game = showGame();
      ASSERT_NE(game, nullptr);
      int crossing = 0;
      // A first run without a tap counts the frames up to the first one at or below 1.0. The ring
      // starts at 1.3 and its pulses stay above 1.0, so the loop cannot end before the approach.
      while (game->buoy()->scale() > 1.0f && crossing < 100000) {
        frame(rate.dt);
        ++crossing;
      }
      FishAction::stopAll();
      for (const auto& [k, grade] : rate.grades) {
        SCOPED_TRACE(k);
        // The same seed replays the same cycle, so the frame count measured above still holds.
        // Without it each tap would meet a ring on another course.
        platform::Random::shared().seed(seed);
        recorder_->grades.clear();
        ASSERT_NE(showGame(), nullptr);
        // A negative k stops short of the crossing, a positive one runs past it. The tap comes
        // after the last frame with no time passing between.
        for (int f = 0; f < crossing + k; ++f) frame(rate.dt);
        tapScreen();
        EXPECT_EQ(recorder_->grades, std::vector<std::string>{std::to_string(grade)});
        FishAction::stopAll();
      }
    }
  }
}

}  // namespace
