// The rods at the fishing spots: where they stand and how deep, the cast
// (screen locked, then the waiting loop), the reel-in back to the resting
// picture, the end call performed once, the spot an index names, and the
// cases where nothing can play, which end at once so the screen unlocks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minigames/FishGear.h"
#include "minigames/FishGearViewer.h"
#include "tests/world/RolesFixture.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"

namespace {

// The receiver of the end calls; it may set the next call from inside one.
class FishGearCallRecorder : public platform::Object {
 public:
  void ended() {
    ++ends;
    // `chain` is dropped after one use, so the chained call is set by the first end only. `gear`
    // is null in a test that builds its controller without rodsAt().
    if (gear && chain) {
      gear->setCall(VX_SEL(FishGearCallRecorder::chained));
      chain = false;
    }
  }
  void chained() { ++chainedEnds; }
  int ends = 0;
  int chainedEnds = 0;
  // Not owned; rodsAt() points it at the newest controller.
  FishGear* gear = nullptr;
  bool chain = false;
};

class FishGearGround : public worldtest::RolesFixture {
 protected:
  // Set in the constructor so that it already holds when SetUp() runs; the cast frames are read
  // from the bundle.
  FishGearGround() { bundleResources_ = true; }

  void SetUp() override {
    RolesFixture::SetUp();
    // A fatal failure in the base SetUp() only returns from that function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    recorder_ = platform::make<FishGearCallRecorder>();
  }

  void TearDown() override {
    // The rods go before the base class tears down the map they stand on. The lock is shared by
    // the whole program, so it is released even if a test stopped in the middle of a cast.
    if (gear_) gear_->removeAll();
    gear_ = nullptr;
    GameEffectsBlockTouck::unlockScreen();
    RolesFixture::TearDown();
  }

  // The map shown and a controller with rods at `spots`, its end call the
  // recorder's.
  FishGear* rodsAt(const std::vector<CGRect>& spots, Idiom idiom = Idiom::Pad) {
    // The map comes first, because setPoints() stands the rods on its content.
    showMap(idiom);
    gear_ = FishGear::node();
    gear_->setTarget(recorder_.get());
    gear_->setPoints(spots);
    recorder_->gear = gear_.get();
    return gear_.get();
  }
  static bool locked() { return GameEffectsBlockTouck::current() != nullptr; }
  // The still picture is a child that goes when the rod casts. The end of a reel-in is therefore
  // judged by the frame displayed, not by this.
  static bool resting(FishGearViewer* rod) {
    return rod->getChildByTag(FishGearViewer::kStillTag) != nullptr;
  }
  // The call is cleared once performed, so it must be armed again for each end a test wants
  // counted.
  void armCall() { gear_->setCall(VX_SEL(FishGearCallRecorder::ended)); }
  double castTime() const { return gear_->gearFrames().size() * FishGearViewer::kFrameDelay; }

  static const std::vector<CGRect>& twoSpots() {
    static const std::vector<CGRect> spots{CGRect{{100, 200}, {40, 60}}, CGRect{{300, 100}, {20, 20}}};
    return spots;
  }

  Ref<FishGearCallRecorder> recorder_;
  Ref<FishGear> gear_;
};

TEST_F(FishGearGround, RodsStandAtTheSpotCentresDrawnInFrontLowerOnTheMap) {
  struct Case {
    const char* what;
    Idiom idiom;
    std::vector<CGPoint> points;
  };
  // A spot's centre is its origin plus half its size: 100 + 40/2 = 120 and 200 + 60/2 = 230 on the
  // pad, then 60 and 115 on the phone.
  const Case cases[] = {{"pad", Idiom::Pad, {CGPoint{120, 230}, CGPoint{310, 110}}},
                        {"phone: halved", Idiom::Phone, {CGPoint{60, 115}, CGPoint{155, 55}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FishGear* gear = rodsAt(twoSpots(), c.idiom);
    ASSERT_GE(gear->gearFrames().size(), 2u) << "the cast frames are in the bundle";
    ASSERT_FALSE(gear->loopFrames().empty());
    ASSERT_EQ(gear->reverseGearFrames().size(), gear->gearFrames().size());
    EXPECT_EQ(gear->reverseGearFrames().front(), gear->gearFrames().back());
    ASSERT_EQ(gear->fishGears().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      FishGearViewer* rod = gear->fishGears()[i].get();
      EXPECT_EQ(rod->parent(), GameLayer::shared()->content());
      EXPECT_EQ(rod->position(), c.points[i]);
      // A smaller y is lower on the screen and gets the higher order: y 230 gives 4770 and y 110
      // gives 4890, so the lower rod covers the upper one.
      EXPECT_EQ(rod->zOrder(), static_cast<int>(std::trunc(5000 - c.points[i].y)));
      EXPECT_EQ(rod->anchorPoint(), FishGearViewer::kAnchor);
      ASSERT_TRUE(resting(rod));
      EXPECT_EQ(rod->getChildByTag(FishGearViewer::kStillTag)->anchorPoint(), FishGearViewer::kAnchor);
      EXPECT_EQ(rod->fishTarget(), gear);
    }
    gear->removeAll();
    EXPECT_TRUE(gear->fishGears().empty());
    EXPECT_EQ(gear->fishGears().size(), 0u);
  }
}

TEST_F(FishGearGround, ACastLocksTheScreenThenLoopsAndTheReelInEndsOnTheRestingFrame) {
  FishGear* gear = rodsAt(twoSpots());
  // The second rod is used because a bad index falls back to the first, which would hide a mistake
  // in the lookup.
  FishGearViewer* rod = gear->fishGears()[1].get();
  FishGearViewer* other = gear->fishGears()[0].get();
  armCall();
  gear->showStart(1);
  EXPECT_TRUE(locked());
  EXPECT_TRUE(gear->fishStart());
  EXPECT_EQ(gear->currentViewer(), rod);
  EXPECT_FALSE(resting(rod));
  // Stops 0.15 seconds short of the cast's end; the next 0.3 carry it 0.15 past.
  advance(castTime() - 0.15);
  EXPECT_TRUE(locked());
  EXPECT_EQ(recorder_->ends, 0);
  advance(0.3);
  EXPECT_FALSE(locked()) << "unlocked at the cast's end";
  EXPECT_EQ(recorder_->ends, 1);
  EXPECT_EQ(gear->call().name(), "") << "cleared once performed";
  // Waiting: the loop plays on.
  const std::size_t loop = gear->loopFrames().size();
  // Two and a half rounds, so a loop that played only once would have stopped by now.
  advance(loop * FishGearViewer::kFrameDelay * 2.5);
  EXPECT_GT(rod->numberOfRunningActions(), 0u);
  bool showsLoopFrame = false;
  // Any loop frame will do, as the one on show depends on the exact timing.
  for (const auto& f : gear->loopFrames()) showsLoopFrame = showsLoopFrame || rod->isFrameDisplayed(f.get());
  EXPECT_TRUE(showsLoopFrame);
  EXPECT_TRUE(resting(other)) << "the other rod keeps its still picture";

  // The reel-in without a new call: nothing is called.
  gear->showStop(1);
  EXPECT_TRUE(locked());
  EXPECT_FALSE(gear->fishStart());
  advance(castTime() + 0.2);
  EXPECT_FALSE(locked());
  EXPECT_EQ(recorder_->ends, 1);
  EXPECT_EQ(rod->numberOfRunningActions(), 0u) << "the loop stopped with the reel-in";
  EXPECT_TRUE(rod->isFrameDisplayed(gear->gearFrames().front().get())) << "resting on the first cast frame";
  EXPECT_TRUE(resting(other));
}

TEST_F(FishGearGround, ACallSetByTheEndCallItselfWaitsForTheNextEnd) {
  FishGear* gear = rodsAt(twoSpots());
  recorder_->chain = true;
  armCall();
  gear->showStart(0);
  advance(castTime() + 0.2);
  EXPECT_EQ(recorder_->ends, 1);
  // The first call has to be cleared before it is performed. Cleared afterwards, the one set from
  // inside it would be lost and the reel-in would call nothing.
  EXPECT_EQ(recorder_->chainedEnds, 0);
  gear->showStop(0);
  advance(castTime() + 0.2);
  EXPECT_EQ(recorder_->chainedEnds, 1);
  EXPECT_EQ(recorder_->ends, 1);
}

TEST_F(FishGearGround, AnIndexBeyondTheSpotsCastsAtTheFirst) {
  struct Case {
    int index;
    std::size_t rod;
  };
  // Past the end (2 and 7) and below zero both fall back to rod 0.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    FishGear* gear = rodsAt(twoSpots());
    gear->showStart(c.index);
    EXPECT_EQ(gear->currentViewer(), gear->fishGears()[c.rod].get());
    EXPECT_FALSE(resting(gear->fishGears()[c.rod].get()));
    EXPECT_TRUE(resting(gear->fishGears()[1 - c.rod].get()));
    gear->removeAll();
  }
}

TEST_F(FishGearGround, TwoSpotsWithOneCentreCastTogetherAndTheLaterIsCurrent) {
  // The first and third spots share the centre (120, 120): 100 + 40/2 and 110 + 20/2. The rods to
  // cast are found by centre, so index 0 starts both.
  FishGear* gear =
      rodsAt({CGRect{{100, 100}, {40, 40}}, CGRect{{400, 300}, {10, 10}}, CGRect{{110, 110}, {20, 20}}});
  armCall();
  gear->showStart(0);
  EXPECT_FALSE(resting(gear->fishGears()[0].get()));
  EXPECT_TRUE(resting(gear->fishGears()[1].get()));
  EXPECT_FALSE(resting(gear->fishGears()[2].get()));
  EXPECT_EQ(gear->currentViewer(), gear->fishGears()[2].get());
  advance(castTime() + 0.2);
  EXPECT_EQ(recorder_->ends, 1) << "one call for both rods";
  EXPECT_FALSE(locked());
}

TEST_F(FishGearGround, WhenNothingCanPlayTheEndComesAtOnceAndTheScreenUnlocks) {
  struct Case {
    const char* what;
    bool withMap;
    bool setPoints;
    std::vector<CGRect> spots;
  };
  // The map is shown for the first two cases only; the last has a spot but nothing to stand a rod
  // on.
  const Case cases[] = {{"spots never set", true, false, {}},
                        {"no spots", true, true, {}},
                        {"no map to stand on", false, true, {CGRect{{10, 10}, {10, 10}}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_->ends = 0;
    if (c.withMap) showMap();
    // Built by hand, since rodsAt() would show a map and set the points in every case.
    gear_ = FishGear::node();
    gear_->setTarget(recorder_.get());
    if (c.setPoints) gear_->setPoints(c.spots);
    armCall();
    gear_->showStart(0);
    // No time is advanced after showStart(), so the unlock and the end call must both have
    // happened inside it.
    EXPECT_FALSE(locked());
    EXPECT_EQ(recorder_->ends, 1);
    // Takes the map down, so the last case really runs without one.
    GameLayer::stopAll();
  }
}

TEST_F(FishGearGround, ARodWithoutFramesOrWithOneEndsAndUnlocks) {
  FishGear* gear = rodsAt(twoSpots());
  FishGearViewer* rod = gear->fishGears()[0].get();
  struct Case {
    const char* what;
    FishGear::Frames frames;
    double endsAfter;
  };
  // One frame still takes its full delay before the end comes; an empty list ends within run()
  // itself.
  const Case cases[] = {
      {"no frames: at once", {}, 0},
      {"one frame: after its time", {gear->gearFrames().front()}, FishGearViewer::kFrameDelay}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_->ends = 0;
    armCall();
    // run() is called directly here, so the lock that showStart() would take is taken by hand.
    GameEffectsBlockTouck::lockScreen();
    rod->run(c.frames);
    if (c.endsAfter > 0) {
      EXPECT_TRUE(locked());
      EXPECT_EQ(recorder_->ends, 0);
      advance(c.endsAfter + 0.1);
    }
    EXPECT_FALSE(locked());
    EXPECT_EQ(recorder_->ends, 1);
  }
}

TEST_F(FishGearGround, RemovingTheRodsMidCastReleasesTheLockAndCallsNothing) {
  FishGear* gear = rodsAt(twoSpots());
  armCall();
  gear->showStart(0);
  advance(0.15);
  ASSERT_TRUE(locked());
  // Held by a Ref so that the rod outlives removeAll() and its parent can still be read.
  const Ref<FishGearViewer> rod = gear->fishGears()[0];
  gear->removeAll();
  EXPECT_EQ(rod->parent(), nullptr);
  EXPECT_FALSE(locked());
  EXPECT_TRUE(gear->gearFrames().empty());
  advance(castTime() + 0.2);
  // The call was armed, yet a cast cut short by removal does not count as an end.
  EXPECT_EQ(recorder_->ends, 0);
}

}  // namespace
