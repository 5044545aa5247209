// What the screen shows while two painted scenes swap through a transition:
// frames of 1/8 s over a transition of 1 s, read back from the headless view.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/transitions/VxTransitionCrossFade.h"
#include "engine/transitions/VxTransitionFade.h"
#include "engine/transitions/VxTransitionPageTurn.h"
#include "engine/transitions/VxTransitionProgressHorizontal.h"
#include "engine/transitions/VxTransitionProgressInOut.h"
#include "engine/transitions/VxTransitionProgressOutIn.h"
#include "engine/transitions/VxTransitionProgressRadialCCW.h"
#include "engine/transitions/VxTransitionProgressRadialCW.h"
#include "engine/transitions/VxTransitionProgressVertical.h"
#include "tests/engine/transitions/TransitionFixture.h"

namespace {

using vxtest::Rgba;

constexpr _vxColor4B kRedColor{255, 0, 0, 255};
constexpr _vxColor4B kBlueColor{0, 0, 255, 255};
constexpr _vxColor4B kGreenColor{0, 255, 0, 255};
using vxtest::kRed;
using vxtest::kBlue;
using vxtest::kGreen;
using vxtest::kBlack;

// A point of the 64 x 48 window and the colour expected there.
struct Probe {
  int x, y;
  Rgba colour;
};

class TransitionPicturesTest : public vxtest::TransitionFixture {
 protected:
  // The out-scene, red above blue, runs; the transition to the green in-scene
  // is asked for.
  void start(const std::function<Ref<VxScene>(const Ref<VxScene>&)>& make) {
    out_ = paintedScene(kBlueColor, kRedColor);
    in_ = paintedScene(kGreenColor);
    if (!director_->runningScene()) {
      director_->runWithScene(out_);
    } else {
      director_->replaceScene(out_);
      frame();
    }
    ASSERT_EQ(director_->runningScene(), out_.get());
    transition_ = make(in_);
    ASSERT_TRUE(transition_);
    director_->replaceScene(transition_);
  }

  // The frame that makes the transition the running scene, which starts its
  // actions, and the frame after, at which they take their first step (of no
  // time).
  void enter() {
    frame();
    ASSERT_EQ(director_->runningScene(), transition_.get());
    frame();
  }
  // Frames for `seconds` more of the transition.
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kStep) frame();
  }

  void expectScreen(const std::vector<Probe>& probes) {
    readScreen();
    for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }

  // How many pixels of the screen show the in-scene and the out-scene.
  std::pair<int, int> countInAndOut() {
    readScreen();
    int in = 0, out = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgba p = at(x, y);
        if (p == kGreen) ++in;
        if (p == (y < kHeight / 2 ? kBlue : kRed)) ++out;
      }
    }
    return {in, out};
  }

  Ref<VxScene> out_, in_, transition_;
};

const std::vector<Probe> kOutScene = {{8, 40, kRed}, {56, 40, kRed}, {8, 8, kBlue}, {56, 8, kBlue}};
const std::vector<Probe> kInScene = {{8, 40, kGreen}, {56, 40, kGreen}, {8, 8, kGreen}, {56, 8, kGreen}};

TEST_F(TransitionPicturesTest, FadeGoesThroughBlackAtHalfTimeWhenTheScenesSwap) {
  start([](const Ref<VxScene>& in) { return VxTransitionFade::transitionWithDuration(1, in); });
  auto* fade = dynamic_cast<VxTransitionFade*>(transition_.get());

  enter();
  expectScreen(kOutScene);
  auto* layer = dynamic_cast<VxLayerColor*>(fade->getChildByTag(kVxTransitionFadeLayerTag));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->opacity(), 0) << "the colour starts fully transparent";

  advance(0.25);  // a quarter of black over red
  readScreen();
  EXPECT_NEAR(at(8, 40).r, 128, 2);
  EXPECT_EQ(at(8, 40).g, 0);

  advance(0.25);  // half time
  EXPECT_EQ(layer->opacity(), 255);
  EXPECT_TRUE(fade->inScene()->visible());
  EXPECT_FALSE(fade->outScene()->visible());
  expectScreen({{8, 40, kBlack}, {56, 8, kBlack}, {32, 24, kBlack}});

  ASSERT_TRUE(framesUntilRunning(in_.get()));
  expectScreen(kInScene);
}

// The picture of the out-scene fades over the picture of the in-scene; the
// live scenes are not drawn meanwhile (drawn under the pictures, the live red
// would add to the in-picture's green, which is drawn additively).
TEST_F(TransitionPicturesTest, CrossFadeBlendsThePicturesTakenAtTheStart) {
  start([](const Ref<VxScene>& in) { return VxTransitionCrossFade::transitionWithDuration(1, in); });
  enter();
  expectScreen(kOutScene);

  advance(0.5);
  readScreen();
  const Rgba upper = at(8, 40), lower = at(56, 8);
  EXPECT_GT(upper.r, 16);
  EXPECT_LT(upper.r, 128) << "the live out-scene shows under the pictures";
  EXPECT_GT(upper.g, 96);
  EXPECT_LT(upper.g, 160);
  EXPECT_EQ(upper.b, 0);
  EXPECT_GT(lower.b, 16);
  EXPECT_LT(lower.b, 128);
  EXPECT_EQ(lower.r, 0);

  ASSERT_TRUE(framesUntilRunning(in_.get()));
  expectScreen(kInScene);
}

// Half-way through, a good part of the window shows each scene.
TEST_F(TransitionPicturesTest, PageTurnCurlsOneSceneOverTheOther) {
  constexpr int kPixels = kWidth * kHeight;
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    start([backwards](const Ref<VxScene>& in) {
      return VxTransitionPageTurn::transitionWithDuration(1, in, backwards);
    });
    enter();
    if (!backwards) expectScreen(kOutScene);
    advance(0.5);
    const auto [in, out] = countInAndOut();
    EXPECT_GT(in, kPixels / 20);
    EXPECT_GT(out, kPixels / 20);
    ASSERT_TRUE(framesUntilRunning(in_.get()));
    expectScreen(kInScene);
    EXPECT_EQ(countInAndOut().first, kPixels);
  }
}

TEST_F(TransitionPicturesTest, ProgressTransitionsUncoverTheInSceneThroughAPictureOfTheOutScene) {
  using Make = std::function<Ref<VxScene>(const Ref<VxScene>&)>;
  struct Case {
    const char* name;
    Make make;
    std::vector<Probe> atStart, atHalf;
  };
  const Case cases[] = {
      {"RadialCCW: the picture keeps its right half",
       [](const Ref<VxScene>& in) { return VxTransitionProgressRadialCCW::transitionWithDuration(1, in); },
       kOutScene,
       {{8, 40, kGreen}, {8, 8, kGreen}, {56, 40, kRed}, {56, 8, kBlue}}},
      {"RadialCW: the picture keeps its left half",
       [](const Ref<VxScene>& in) { return VxTransitionProgressRadialCW::transitionWithDuration(1, in); },
       kOutScene,
       {{8, 40, kRed}, {8, 8, kBlue}, {56, 40, kGreen}, {56, 8, kGreen}}},
      {"Horizontal: the picture shrinks to its right edge",
       [](const Ref<VxScene>& in) { return VxTransitionProgressHorizontal::transitionWithDuration(1, in); },
       kOutScene,
       {{8, 40, kGreen}, {24, 8, kGreen}, {40, 40, kRed}, {56, 8, kBlue}}},
      {"Vertical: the picture shrinks to its bottom edge",
       [](const Ref<VxScene>& in) { return VxTransitionProgressVertical::transitionWithDuration(1, in); },
       kOutScene,
       {{8, 40, kGreen}, {56, 30, kGreen}, {8, 8, kBlue}, {56, 16, kBlue}}},
      {"OutIn: the picture shrinks to the centre",
       [](const Ref<VxScene>& in) { return VxTransitionProgressOutIn::transitionWithDuration(1, in); },
       kOutScene,
       {{4, 44, kGreen}, {60, 4, kGreen}, {32, 30, kRed}, {32, 18, kBlue}}},
      {"InOut: a picture of the in-scene grows from the centre over the live out-scene",
       [](const Ref<VxScene>& in) { return VxTransitionProgressInOut::transitionWithDuration(1, in); },
       kOutScene,
       {{4, 44, kRed}, {60, 4, kBlue}, {32, 30, kGreen}, {32, 18, kGreen}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.make);
    enter();
    expectScreen(c.atStart);
    advance(0.5);
    expectScreen(c.atHalf);
    ASSERT_TRUE(framesUntilRunning(in_.get()));
    expectScreen(kInScene);
  }
}

}  // namespace
