/*
 * Runs the transition classes on the headless director and checks how they hand over from one
 * scene to the next: life-cycle calls, touches, scene state, refusals, draw order and grid sizes.
 * Tables of named factories let one loop put many classes through the same checks. A transition
 * takes the running scene as its out-scene when it is made, so a test first gets its A scene
 * running, then calls the factory and then drives frames. The scenes write to one shared log,
 * which takeLog empties, so each comparison covers what happened since the last call.
 */
#include "engine/transitions/VxTransitionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/VxCamera.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/core/VxTouchSet.h"
#include "engine/effects/VxGridBase.h"
#include "engine/transitions/VxTransitionCrossFade.h"
#include "engine/transitions/VxTransitionFade.h"
#include "engine/transitions/VxTransitionFadeBL.h"
#include "engine/transitions/VxTransitionFadeDown.h"
#include "engine/transitions/VxTransitionFadeTR.h"
#include "engine/transitions/VxTransitionFadeUp.h"
#include "engine/transitions/VxTransitionFlipAngular.h"
#include "engine/transitions/VxTransitionFlipX.h"
#include "engine/transitions/VxTransitionFlipY.h"
#include "engine/transitions/VxTransitionJumpZoom.h"
#include "engine/transitions/VxTransitionMoveInB.h"
#include "engine/transitions/VxTransitionMoveInL.h"
#include "engine/transitions/VxTransitionMoveInR.h"
#include "engine/transitions/VxTransitionMoveInT.h"
#include "engine/transitions/VxTransitionPageTurn.h"
#include "engine/transitions/VxTransitionProgress.h"
#include "engine/transitions/VxTransitionProgressHorizontal.h"
#include "engine/transitions/VxTransitionProgressInOut.h"
#include "engine/transitions/VxTransitionProgressOutIn.h"
#include "engine/transitions/VxTransitionProgressRadialCCW.h"
#include "engine/transitions/VxTransitionProgressRadialCW.h"
#include "engine/transitions/VxTransitionProgressVertical.h"
#include "engine/transitions/VxTransitionRotoZoom.h"
#include "engine/transitions/VxTransitionShrinkGrow.h"
#include "engine/transitions/VxTransitionSlideInB.h"
#include "engine/transitions/VxTransitionSlideInL.h"
#include "engine/transitions/VxTransitionSlideInR.h"
#include "engine/transitions/VxTransitionSlideInT.h"
#include "engine/transitions/VxTransitionSplitCols.h"
#include "engine/transitions/VxTransitionSplitRows.h"
#include "engine/transitions/VxTransitionTurnOffTiles.h"
#include "engine/transitions/VxTransitionZoomFlipAngular.h"
#include "engine/transitions/VxTransitionZoomFlipX.h"
#include "engine/transitions/VxTransitionZoomFlipY.h"
#include "tests/engine/transitions/TransitionFixture.h"

namespace {

using Log = std::vector<std::string>;
using Maker = std::function<Ref<VxScene>(float duration, const Ref<VxScene>& in)>;

// One row of a test table: a label for failure messages and a factory whose result is a plain
// VxScene, so that unrelated transition classes fit in one vector.
struct Kind {
  const char* name;
  Maker make;
};

// T is fixed here, but the transition is made when the test calls the factory. That delay matters,
// because the out-scene is whichever scene runs at that moment.
template <class T>
Kind kind(const char* name) {
  return Kind{name,
              [](float d, const Ref<VxScene>& in) { return Ref<VxScene>(T::transitionWithDuration(d, in)); }};
}
Kind pageTurn(const char* name, bool backwards) {
  // The direction is captured by value, since the factory outlives this call.
  return Kind{name, [backwards](float d, const Ref<VxScene>& in) {
                return Ref<VxScene>(VxTransitionPageTurn::transitionWithDuration(d, in, backwards));
              }};
}
// For classes whose factory also takes an orientation, which is passed on unchanged.
template <class T>
Kind oriented(const char* name, int orientation) {
  return Kind{name, [orientation](float d, const Ref<VxScene>& in) {
                return Ref<VxScene>(T::transitionWithDuration(d, in, orientation));
              }};
}

// Every transition.
std::vector<Kind> kinds() {
  // The plain scene has to stay first: the hand-over test drops the first entry, and would
  // otherwise run into its frame limit waiting for it.
  return {
      kind<VxTransitionScene>("plain scene"),  // never finishes by itself; used only for refusals
      kind<VxTransitionFade>("Fade"),
      kind<VxTransitionCrossFade>("CrossFade"),
      kind<VxTransitionRotoZoom>("RotoZoom"),
      kind<VxTransitionJumpZoom>("JumpZoom"),
      kind<VxTransitionMoveInL>("MoveInL"),
      kind<VxTransitionMoveInR>("MoveInR"),
      kind<VxTransitionMoveInT>("MoveInT"),
      kind<VxTransitionMoveInB>("MoveInB"),
      kind<VxTransitionSlideInL>("SlideInL"),
      kind<VxTransitionSlideInR>("SlideInR"),
      kind<VxTransitionSlideInT>("SlideInT"),
      kind<VxTransitionSlideInB>("SlideInB"),
      kind<VxTransitionShrinkGrow>("ShrinkGrow"),
      oriented<VxTransitionFlipX>("FlipX", 0),
      oriented<VxTransitionFlipY>("FlipY", 1),
      oriented<VxTransitionFlipAngular>("FlipAngular", 1),
      oriented<VxTransitionZoomFlipX>("ZoomFlipX", 1),
      oriented<VxTransitionZoomFlipY>("ZoomFlipY", 0),
      oriented<VxTransitionZoomFlipAngular>("ZoomFlipAngular", 0),
      kind<VxTransitionTurnOffTiles>("TurnOffTiles"),
      kind<VxTransitionSplitCols>("SplitCols"),
      kind<VxTransitionSplitRows>("SplitRows"),
      kind<VxTransitionFadeTR>("FadeTR"),
      kind<VxTransitionFadeBL>("FadeBL"),
      kind<VxTransitionFadeUp>("FadeUp"),
      kind<VxTransitionFadeDown>("FadeDown"),
      pageTurn("PageTurn forwards", false),
      pageTurn("PageTurn backwards", true),
      kind<VxTransitionProgress>("Progress without a timer"),
      kind<VxTransitionProgressRadialCCW>("ProgressRadialCCW"),
      kind<VxTransitionProgressRadialCW>("ProgressRadialCW"),
      kind<VxTransitionProgressHorizontal>("ProgressHorizontal"),
      kind<VxTransitionProgressVertical>("ProgressVertical"),
      kind<VxTransitionProgressInOut>("ProgressInOut"),
      kind<VxTransitionProgressOutIn>("ProgressOutIn"),
  };
}

// Claims every touch and counts those it receives.
class TouchCounter : public platform::Object, public VxTouchOneByOneDelegate {
 public:
  bool vxTouchBegan(VxTouch*, VxEvent*) override {
    ++began;
    return true;
  }
  // Not reset between transitions, so tests compare it with a value saved earlier.
  int began = 0;
};

class VxTransitionSceneTest : public vxtest::TransitionFixture {
 protected:
  // Sends the beginning of a touch and no end. A fresh id each time, starting at 1, keeps one tap
  // from looking like a repeat of another. The event is null, which TouchCounter ignores.
  void tap() {
    platform::Touch record;
    record.id = ++touchId_;
    auto touch = make<VxTouch>(record);
    auto set = VxTouchSet::set();
    set->addObject(touch.get());
    director_->touchDispatcher()->touchesBegan(set.get(), nullptr);
  }

  // Both scenes are back at the origin, upright, at scale 1, visible, with
  // cameras at rest and no effect grid.
  static void expectReset(VxScene* scene) {
    EXPECT_EQ(scene->position().x, 0);
    EXPECT_EQ(scene->position().y, 0);
    EXPECT_EQ(scene->scaleX(), 1);
    EXPECT_EQ(scene->scaleY(), 1);
    EXPECT_EQ(scene->rotationX(), 0);
    EXPECT_EQ(scene->rotationY(), 0);
    EXPECT_TRUE(scene->visible());
    EXPECT_FALSE(scene->camera()->dirty());
    // A scene may keep its grid object after an effect; it passes as long as the grid is inactive.
    EXPECT_TRUE(!scene->grid() || !scene->grid()->active()) << "the grid is switched off";
  }

  platform::Touch::Id touchId_ = 0;
};

TEST_F(VxTransitionSceneTest, EveryTransitionHandsOverWithOneLifeCycleAndNoTouchesMeanwhile) {
  auto counter = make<TouchCounter>();
  // Registered once for the whole loop, so each round also shows that the round before left
  // touches working.
  director_->touchDispatcher()->addTargetedDelegate(counter.get(), 0, true);
  auto kindsToRun = kinds();
  kindsToRun.erase(kindsToRun.begin());
  for (const auto& k : kindsToRun) {
    SCOPED_TRACE(k.name);
    auto a = scene("A");
    auto b = scene("B");
    if (!director_->runningScene()) {
      // In the first round nothing runs yet. In later rounds the previous B is still running and
      // has to make way for the new A.
      director_->runWithScene(a);
    } else {
      director_->replaceScene(a);
      // replaceScene takes effect at the next frame, so the check below needs this one.
      frame();
    }
    ASSERT_EQ(director_->runningScene(), a.get());
    // Drops the calls from A's entry and from the previous B's exit, which would spoil the exact
    // comparisons below.
    takeLog();

    auto transition = k.make(1.0f, b);
    ASSERT_TRUE(transition);
    director_->replaceScene(transition);
    frame();
    ASSERT_EQ(director_->runningScene(), transition.get());
    // A has been told that it is leaving but has not exited, and B has entered but not finished
    // entering: both stay alive while the transition runs.
    EXPECT_EQ(takeLog(), (Log{"A.onExitTransitionDidStart", "B.onEnter"}));

    const int before = counter->began;
    int frames = 0;
    // The left side is tested first, so on success frames holds the number of frames driven. The
    // limit of 100 stops a transition that never ends, and the assertion after the loop then
    // fails.
    while (director_->runningScene() != b.get() && frames++ < 100) {
      tap();
      frame();
    }
    ASSERT_EQ(director_->runningScene(), b.get());
    EXPECT_EQ(counter->began, before) << "a touch got through";
    // Eight frames of 0.125 s make up the one second asked for. This is a lower bound, as starting
    // the actions and handing over take frames of their own.
    EXPECT_GE(frames, 8) << "the transition lasts its duration";
    // A exits before B hears that the transition is over. A is cleaned up last, because it was
    // replaced and so is no longer on the stack.
    EXPECT_EQ(takeLog(), (Log{"A.onExit", "B.onEnterTransitionDidFinish", "A.cleanup"}));
    tap();
    EXPECT_EQ(counter->began, before + 1) << "touches are back on";

    expectReset(a.get());
    expectReset(b.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
    EXPECT_EQ(b->numberOfRunningActions(), 0u);
    // The local reference is the one that should remain; a higher count would mean that an action,
    // a timer or the director still holds the transition.
    EXPECT_EQ(transition->retainCount(), 1u) << "something still holds the finished transition";
  }
  director_->touchDispatcher()->removeDelegate(counter.get());
}

TEST_F(VxTransitionSceneTest, APushLeavesTheOutSceneOnTheStackUncleaned) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  takeLog();
  director_->pushScene(VxTransitionFade::transitionWithDuration(0.5f, b));
  ASSERT_TRUE(framesUntilRunning(b.get()));
  // The same calls as for a replaced scene but without A.cleanup, since A waits on the stack to be
  // shown again.
  EXPECT_EQ(takeLog(),
            (Log{"A.onExitTransitionDidStart", "B.onEnter", "A.onExit", "B.onEnterTransitionDidFinish"}));

  director_->popScene();
  frame();
  EXPECT_EQ(director_->runningScene(), a.get());
  // Without a transition the order differs: B exits and is cleaned up completely before A enters.
  EXPECT_EQ(takeLog(), (Log{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "A.onEnter",
                            "A.onEnterTransitionDidFinish"}));
}

TEST_F(VxTransitionSceneTest, ANullInSceneTheRunningSceneItselfOrAnEndlessDurationIsRefused) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  for (const auto& k : kinds()) {
    SCOPED_TRACE(k.name);
    // A refusal is a null result from the factory, and it applies to the base class as well as to
    // the derived ones.
    EXPECT_FALSE(k.make(1, nullptr));
    // A is running, so it would be the in-scene and the out-scene at once.
    EXPECT_FALSE(k.make(1, a));
    // A transition that never ends would keep touches off for good.
    EXPECT_FALSE(k.make(std::numeric_limits<float>::quiet_NaN(), b));
    EXPECT_FALSE(k.make(std::numeric_limits<float>::infinity(), b));
  }
  // The overload that takes a colour is a separate way in and must refuse as well.
  EXPECT_FALSE(VxTransitionFade::transitionWithDuration(1, nullptr, _vxColor3B{255, 0, 0}));
  // The factory gives null here, so this also checks that replaceScene ignores a null scene.
  director_->replaceScene(VxTransitionFade::transitionWithDuration(1, a));
  frame();
  EXPECT_EQ(director_->runningScene(), a.get()) << "nothing was scheduled";
}

TEST_F(VxTransitionSceneTest, TheOutSceneIsTheRunningSceneAndTheDrawOrderFollowsTheClass) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  struct Case {
    Kind kind;
    bool inOnTop;
  };
  // With false the out-scene is drawn over the in-scene. A page turn swaps the order with its
  // direction: forwards the out-scene is on top, backwards the in-scene.
  const Case cases[] = {
      {kind<VxTransitionFade>("Fade"), true},
      {kind<VxTransitionSlideInL>("SlideInL"), false},
      {kind<VxTransitionSlideInR>("SlideInR"), true},
      {kind<VxTransitionSlideInT>("SlideInT"), false},
      {kind<VxTransitionSlideInB>("SlideInB"), true},
      {kind<VxTransitionProgressInOut>("ProgressInOut"), false},
      {kind<VxTransitionTurnOffTiles>("TurnOffTiles"), false},
      {kind<VxTransitionSplitRows>("SplitRows"), true},
      {kind<VxTransitionFadeDown>("FadeDown"), false},
      {pageTurn("PageTurn forwards", false), false},
      {pageTurn("PageTurn backwards", true), true},
      {kind<VxTransitionProgressRadialCW>("ProgressRadialCW"), false},
  };
  // The transitions are made but never handed to the director, so A keeps running and is the
  // out-scene in each case, and B can be used again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind.name);
    auto made = c.kind.make(2, b);
    // The factory returns a plain scene, so a cast is needed to reach the transition's own
    // accessors.
    auto* transition = dynamic_cast<VxTransitionScene*>(made.get());
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->isTransition());
    EXPECT_EQ(transition->inScene(), b.get());
    EXPECT_EQ(transition->outScene(), a.get());
    EXPECT_EQ(transition->duration(), 2);
    EXPECT_EQ(transition->isInSceneOnTop(), c.inOnTop);
  }
  auto fade = VxTransitionFade::transitionWithDuration(1, b, _vxColor3B{10, 20, 30});
  EXPECT_EQ(fade->color().r, 10);
  EXPECT_EQ(fade->color().b, 30);
  // The colour was given without alpha; the fade sets it to 0 so that it starts out transparent.
  EXPECT_EQ(fade->color().a, 0);
  EXPECT_EQ(VxTransitionFlipX::transitionWithDuration(1, b, 1)->orientation(), 1);
}

TEST(VxTransitionGridSizeTest, TilesAreTwelveRowsHighAndPagesFollowTheWindowsShape) {
  struct Case {
    CGSize window, tiles, page;
  };
  // The number of tile columns is 12 x width / height: 480 x 320 gives 18 and 320 x 480 gives 8.
  // Pages are 16 x 12 in a window wider than high and 12 x 16 otherwise, which includes the square
  // one.
  const Case cases[] = {
      {{480, 320}, {18, 12}, {16, 12}},
      {{1024, 768}, {16, 12}, {16, 12}},
      {{320, 480}, {8, 12}, {12, 16}},
      {{500, 500}, {12, 12}, {12, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height);
    const CGSize tiles = VxTransitionTurnOffTiles::tileGridSize(c.window);
    EXPECT_EQ(tiles.width, c.tiles.width);
    EXPECT_EQ(tiles.height, c.tiles.height);
    const CGSize page = VxTransitionPageTurn::pageGridSize(c.window);
    EXPECT_EQ(page.width, c.page.width);
    EXPECT_EQ(page.height, c.page.height);
  }
}

TEST_F(VxTransitionSceneTest, SlideInLPushesTheOutSceneAlmostAWindowToTheRight) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  auto slide = VxTransitionSlideInL::transitionWithDuration(1, b);
  director_->replaceScene(slide);
  frame();
  // The in-scene starts at -63.5 in a window 64 points wide, half a point short of the full width.
  EXPECT_EQ(b->position().x, -(kWidth - 0.5f));
  // Frames until the slide has run its time; finish then resets both scenes
  // in the same frame, so look at the last frame before the end.
  float lastOutX = 0;
  // The position is saved before each frame, so after the loop lastOutX is from just before the
  // frame that ended the action and put the scene back at 0.
  for (int i = 0; i < 100 && a->numberOfRunningActions() > 0; ++i) {
    lastOutX = a->position().x;
    frame();
  }
  EXPECT_GT(lastOutX, 0);
  EXPECT_LT(lastOutX, kWidth - 0.5f);
  EXPECT_EQ(a->position().x, 0) << "finish puts the out-scene back";
  EXPECT_FALSE(a->visible()) << "hidden until the hand-over";
  ASSERT_TRUE(framesUntilRunning(b.get()));
  // The out-scene is shown again at the hand-over, so that it is not left invisible for later use.
  EXPECT_TRUE(a->visible());
}

// The out-scene jumps off to the left in the first half, the in-scene jumps in
// from the right in the second: each makes its own jump of a window's width.
TEST_F(VxTransitionSceneTest, JumpZoomJumpsEachSceneAcrossTheWindowInTurn) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  director_->replaceScene(VxTransitionJumpZoom::transitionWithDuration(1, b));
  frame();
  // The in-scene waits one window width to the right, at half size, for its turn.
  EXPECT_EQ(b->position().x, kWidth);
  EXPECT_EQ(b->scale(), 0.5f);
  float minOutX = 0, maxOutY = 0, maxInY = 0;
  bool inBetween = false;
  for (int i = 0; i < 200 && director_->runningScene() != b.get(); ++i) {
    // Steps of 1/32 s, finer than the default of 1/8 s, give enough samples to catch the height of
    // both jumps.
    frame(1.0 / 32);
    // Once the transition finishes, the out-scene is hidden and both are back at their rest
    // positions, so those frames are left out.
    if (b->visible() && a->visible()) {
      minOutX = std::min(minOutX, a->position().x);
      maxOutY = std::max(maxOutY, a->position().y);
      maxInY = std::max(maxInY, b->position().y);
      inBetween = inBetween || (b->position().x > 0 && b->position().x < kWidth);
    }
  }
  // The out-scene must reach the full -64 while still visible, and 64 / 8 = 8 points is the least
  // height that counts as a jump.
  EXPECT_EQ(minOutX, -kWidth);
  EXPECT_GT(maxOutY, kWidth / 8.0f);
  EXPECT_GT(maxInY, kWidth / 8.0f);
  // The in-scene was seen between 64 and 0, so it travelled there and did not simply appear at its
  // place.
  EXPECT_TRUE(inBetween);
}

TEST_F(VxTransitionSceneTest, AFinishedTransitionHandsOverAtTheNextSchedulerTick) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  auto fade = VxTransitionFade::transitionWithDuration(1, b);
  director_->replaceScene(fade);
  frame();
  takeLog();
  // Puts both scenes out of their rest state, so that the checks after finish cannot pass by
  // themselves.
  a->setScale(3);
  b->setRotation(45);
  // Called by hand long before the second is over. It resets the scenes at once, but the
  // transition stays the running scene until its timer fires.
  fade->finish();
  EXPECT_EQ(a->scale(), 1);
  EXPECT_FALSE(a->visible());
  EXPECT_EQ(b->rotation(), 0);
  EXPECT_TRUE(b->visible());
  EXPECT_EQ(director_->runningScene(), fade.get());
  frame();  // the timer's first tick starts its clock
  EXPECT_EQ(director_->runningScene(), fade.get());
  EXPECT_FALSE(a->visible());
  frame();  // setNewScene asks for the in-scene, and the frame switches to it
  EXPECT_TRUE(a->visible());
  EXPECT_EQ(director_->runningScene(), b.get());
}

TEST_F(VxTransitionSceneTest, ATransitionIntoTheFirstSceneStillFinishes) {
  auto b = scene("B");
  auto transition = VxTransitionSlideInL::transitionWithDuration(0.5f, b);
  ASSERT_TRUE(transition);
  // Nothing runs when the transition is made, so it has no out-scene and must do without one in
  // its start, its finish and the hand-over.
  EXPECT_EQ(transition->outScene(), nullptr);
  director_->runWithScene(transition);
  ASSERT_TRUE(framesUntilRunning(b.get()));
  EXPECT_EQ(takeLog(), (Log{"B.onEnter", "B.onEnterTransitionDidFinish"}));
}

// A window narrower than a twelfth of its height has no room for a column of
// tiles: the tile transitions cannot make their effect and still hand over.
TEST_F(VxTransitionSceneTest, TileTransitionsStillFinishInAWindowTooNarrowForTiles) {
  attachView(2, kHeight);
  // 12 x 2 / 48 is 0.5, which is cut to 0 columns.
  ASSERT_EQ(VxTransitionTurnOffTiles::tileGridSize(director_->winSize()).width, 0);
  const Kind tileKinds[] = {kind<VxTransitionTurnOffTiles>("TurnOffTiles"),
                            kind<VxTransitionFadeTR>("FadeTR")};
  director_->runWithScene(scene("A"));
  for (const auto& k : tileKinds) {
    SCOPED_TRACE(k.name);
    auto next = scene("B");
    // In the second round the out-scene is the B of the first round, so a hand-over that failed
    // there would show here too.
    director_->replaceScene(k.make(1.0f, next));
    frame();
    EXPECT_TRUE(framesUntilRunning(next.get()));
  }
}

}  // namespace
