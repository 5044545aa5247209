/*
 * Drives the director through its public calls and compares the outcome with recorded time steps,
 * scene messages, sizes and cache contents. The shared fixture starts from a fresh display-link
 * director under a virtual clock, so that neither a leftover singleton nor real time can alter a
 * result. Frames come from the display link, from the run loop or from direct calls to the main
 * loop, and a recorder on the scheduler notes the steps they produce. Scene tests add a log common
 * to their scenes, which shows the order of messages across a switch. The tests for the end of the
 * director use a headless view and a private bundle folder, and watch cached objects through weak
 * references.
 */
#include "engine/core/VxDirector.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/VxDirectorDisplayLink.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxBMFontConfiguration.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"
#include "platform/image/ImageDecoder.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "tests/support/engine/LoggingScene.h"

namespace {

using vxtest::headlessView;
using vxtest::LoggingScene;

// Steps are expected as multiples of this: about 0.0167 s at a frame interval of 1, and twice
// that, about 0.0333 s, at an interval of 2.
constexpr float kFrame = 1.0f / 60;

// Records the time step of every scheduler run.
class StepRecorder : public platform::Object {
 public:
  // One entry is added per scheduler run, so the length of the list also tells how many frames
  // reached the scheduler.
  void update(float dt) { steps.push_back(dt); }
  std::vector<float> steps;
};

// Counts what the director asks and tells its delegate.
class CountingDelegate : public VxDirectorDelegate {
 public:
  void updateProjection() override { projections++; }
  void directorDidReshapeProjection(VxDirector* director) override {
    (void)director;
    reshapes++;
  }
  // Both counts start at zero and are not reset, so a test compares them with a running total or
  // with a value it saved earlier.
  int projections = 0;
  int reshapes = 0;
};

// Each test gets a new display-link director under a virtual clock.
class VxDirectorTest : public ::testing::Test {
 protected:
  // The purge comes first because a director left from an earlier test would be handed out again.
  // The device profile is global too, and one test replaces it with a retina one.
  void SetUp() override {
    VxDirector::purgeSharedDirector();
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile{});
    // The class on which this is called decides the class of the single director when none exists
    // yet.
    director_ = VxDirectorDisplayLink::sharedDirector();
    ASSERT_NE(director_, nullptr);
  }

  // Ending comes before the purge: an animating director is held by its display link and would
  // outlive the purge. The director is asked for afresh because a test may have replaced the one
  // in director_.
  void TearDown() override {
    if (VxDirector* director = VxDirector::sharedDirector()) {
      director->end();
      director->setDelegate(nullptr);
    }
    VxDirector::purgeSharedDirector();
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile{});
  }

  // The recorder sits on the director's own scheduler, so frames that skip the scheduler, such as
  // paused ones, leave its list unchanged.
  Ref<StepRecorder> recordSteps() {
    auto recorder = make<StepRecorder>();
    director_->scheduler()->scheduleUpdateForTarget(recorder.get(), 0, false);
    return recorder;
  }

  // One refresh of the frame source.
  void tick() {
    // A failure here returns from tick() alone. It prevents the null dereference below, while the
    // calling test carries on.
    ASSERT_NE(director_->displayLink(), nullptr) << "not animating";
    director_->displayLink()->tick();
  }

  // As a member it exists before SetUp() and outlives TearDown(), so the director is made and
  // ended under virtual time. The start at 100 leaves room to set the clock back, as one test does
  // with 50.
  ScopedVirtualClock clock_{100.0};
  VxDirectorDisplayLink* director_ = nullptr;
};

// ---- Time step ----

TEST_F(VxDirectorTest, FirstFrameAfterStartAnimationHasZeroStepThenTheRefreshDifference) {
  auto steps = recordSteps();
  director_->startAnimation();
  // There is no earlier refresh to measure from, so this frame's step is 0. The two ticks after it
  // are one refresh apart although the test does not advance the clock itself.
  tick();
  tick();
  tick();
  ASSERT_EQ(steps->steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps->steps[0], 0);
  EXPECT_NEAR(steps->steps[1], kFrame, 1e-6);
  EXPECT_NEAR(steps->steps[2], kFrame, 1e-6);

  // Stopped and started again after a pause of ten seconds: no ten-second step.
  director_->stopAnimation();
  clock_.advance(10);
  // Starting again discards the old reference time. Without that, the fourth step would be about
  // ten seconds and animations would jump.
  director_->startAnimation();
  tick();
  tick();
  ASSERT_EQ(steps->steps.size(), 5u);
  EXPECT_FLOAT_EQ(steps->steps[3], 0);
  EXPECT_NEAR(steps->steps[4], kFrame, 1e-6);
}

TEST_F(VxDirectorTest, FramesComeFromTheMainRunLoopAtTheAnimationInterval) {
  auto steps = recordSteps();
  director_->setAnimationInterval(1.0 / 30);
  director_->startAnimation();
  // An interval of 1/30 s at 60 refreshes per second means a frame on every second refresh: (1/30)
  // / (1/60) = 2.
  EXPECT_EQ(director_->displayLink()->frameInterval(), 2);
  // Six refreshes of 1/60 s at a frame interval of 2 give three frames. The first has step 0 and
  // the next ones span two refreshes, about 0.0333 s.
  for (int i = 0; i < 6; ++i) {
    clock_.advance(1.0 / 60);
    platform::RunLoop::main().runOnce();
  }
  ASSERT_EQ(steps->steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps->steps[0], 0);
  EXPECT_NEAR(steps->steps[1], 2 * kFrame, 1e-6);
  EXPECT_EQ(director_->totalFrames(), 3u);

  director_->stopAnimation();
  // A full second would be enough for 30 more frames at this interval, so an unchanged count shows
  // that the run loop no longer drives the director.
  clock_.advance(1);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(director_->totalFrames(), 3u) << "no frames once stopped";
}

TEST_F(VxDirectorTest, ChangingTheIntervalWhileAnimatingRestartsWithAZeroStep) {
  auto steps = recordSteps();
  director_->startAnimation();
  tick();
  tick();
  // A running display link has to take over the new interval, which amounts to a restart. The
  // third step is therefore 0, and the fourth already covers two refreshes.
  director_->setAnimationInterval(1.0 / 30);
  EXPECT_TRUE(director_->isAnimating());
  EXPECT_EQ(director_->displayLink()->frameInterval(), 2);
  tick();
  tick();
  ASSERT_EQ(steps->steps.size(), 4u);
  EXPECT_FLOAT_EQ(steps->steps[2], 0);
  EXPECT_NEAR(steps->steps[3], 2 * kFrame, 1e-6);
}

TEST_F(VxDirectorTest, NextDeltaTimeZeroMakesOnlyTheNextStepZero) {
  auto steps = recordSteps();
  director_->startAnimation();
  tick();
  tick();
  // The request is good for one frame: the frame that uses it clears the flag, and the following
  // step is measured normally again.
  director_->setNextDeltaTimeZero(true);
  tick();
  EXPECT_FALSE(director_->nextDeltaTimeZero());
  tick();
  ASSERT_EQ(steps->steps.size(), 4u);
  EXPECT_FLOAT_EQ(steps->steps[2], 0);
  EXPECT_NEAR(steps->steps[3], kFrame, 1e-6);
}

TEST_F(VxDirectorTest, StepFollowsTimestampsNeverNegativeAndNotClamped) {
  auto steps = recordSteps();
  struct Case {
    double timestamp;
    float step;
  };
  const Case cases[] = {
      {10.0, 0},    // the first frame ever
      {10.5, 0.5f},
      {10.2, 0},    // the timestamp went back
      {10.3, 0.1f},
      {40.3, 30},   // a long stall: one large step
  };
  // The main loop is called directly with chosen timestamps, so no display link is needed. After
  // 10.5 the time 10.2 gives 0 but still becomes the new reference: 10.3 then gives 0.1. Had 10.5
  // been kept, that frame would have given 0 as well.
  for (const auto& c : cases) director_->mainLoop(c.timestamp);
  ASSERT_EQ(steps->steps.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(steps->steps[i], cases[i].step, 1e-5) << "frame " << i;
  }
}

TEST_F(VxDirectorTest, PausedFramesRunAtFourPerSecondWithoutTheScheduler) {
  auto steps = recordSteps();
  director_->startAnimation();
  tick();
  tick();

  // Pausing swaps the interval for 0.25 s and saves the old one for resume(). If the second call
  // saved again, it would store 0.25, and the director would stay at four frames per second after
  // resuming.
  director_->pause();
  director_->pause();  // a second pause keeps the interval saved by the first
  EXPECT_TRUE(director_->isPaused());
  EXPECT_DOUBLE_EQ(director_->animationInterval(), 0.25);
  // A quarter of a second holds 15 refreshes at 60 per second.
  EXPECT_EQ(director_->displayLink()->frameInterval(), 15);
  std::uint32_t framesBefore = director_->totalFrames();
  tick();
  tick();
  EXPECT_EQ(director_->totalFrames(), framesBefore + 2) << "paused frames are still drawn";
  EXPECT_EQ(steps->steps.size(), 2u) << "the scheduler must not run while paused";

  // Resuming restores the saved 1/60 s and makes the next step 0, so the time spent paused does
  // not reach the scheduler.
  director_->resume();
  EXPECT_FALSE(director_->isPaused());
  EXPECT_DOUBLE_EQ(director_->animationInterval(), 1.0 / 60);
  EXPECT_EQ(director_->displayLink()->frameInterval(), 1);
  tick();
  tick();
  ASSERT_EQ(steps->steps.size(), 4u);
  EXPECT_FLOAT_EQ(steps->steps[2], 0) << "the first step after resume";
  EXPECT_NEAR(steps->steps[3], kFrame, 1e-6);
}

TEST_F(VxDirectorTest, ResumeWithoutPauseChangesNothing) {
  // A value other than the 1/60 s used elsewhere is chosen so that a resume() writing back a
  // default or an unsaved interval would show.
  director_->setAnimationInterval(1.0 / 30);
  director_->resume();
  EXPECT_FALSE(director_->isPaused());
  EXPECT_DOUBLE_EQ(director_->animationInterval(), 1.0 / 30);
}

TEST_F(VxDirectorTest, ViewControllerEventsStartAndStopTheAnimation) {
  director_->viewWillAppear(false);
  EXPECT_TRUE(director_->isAnimating());
  director_->viewDidDisappear(false);
  EXPECT_FALSE(director_->isAnimating());

  EXPECT_TRUE(director_->shouldAutorotateToInterfaceOrientation(1)) << "YES without a delegate";
  // It accepts orientation 3 alone, so one refusal and one acceptance together show that the
  // delegate's own answer is passed on.
  struct Refusing : CountingDelegate {
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 3; }
  } refusing;
  director_->setDelegate(&refusing);
  EXPECT_FALSE(director_->shouldAutorotateToInterfaceOrientation(1));
  EXPECT_TRUE(director_->shouldAutorotateToInterfaceOrientation(3));
  // The delegate is a local of this test, so the director has to drop its pointer before the
  // function returns.
  director_->setDelegate(nullptr);
}

// A director without display link: the time step comes from the time of day.
class PlainDirector : public VxDirector {
 public:
  // Hides the inherited function so that the single director is created as, and checked against,
  // this class.
  static PlainDirector* sharedDirector() { return sharedDirectorOfClass<PlainDirector>(); }
  // The test calculates steps without running frames, so there is no scheduler run to record and
  // the value is read directly.
  float step() const { return dt(); }
};

TEST_F(VxDirectorTest, PlainDirectorStepsByTheTimeOfDay) {
  // The fixture has already made a display-link director. While it exists, a request for another
  // class would be answered with null, as the check on VxDirectorDisplayLink below shows for the
  // reverse case.
  VxDirector::purgeSharedDirector();
  PlainDirector* plain = PlainDirector::sharedDirector();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(VxDirector::sharedDirector(), plain);
  EXPECT_EQ(VxDirectorDisplayLink::sharedDirector(), nullptr) << "the single director is of another class";

  plain->startAnimation();  // only makes the next step 0
  plain->calculateDeltaTime();
  EXPECT_FLOAT_EQ(plain->step(), 0);
  clock_.advance(0.5);
  plain->calculateDeltaTime();
  EXPECT_FLOAT_EQ(plain->step(), 0.5f);
  // From 100.5 back to 50 the difference is -50.5 s, which must come out as 0: a negative step
  // would run timers and actions backwards.
  clock_.set(50);  // the time of day went back
  plain->calculateDeltaTime();
  EXPECT_FLOAT_EQ(plain->step(), 0);
  // The director it pointed to was purged at the start of this test. TearDown() does not need the
  // pointer.
  director_ = nullptr;
}

// ---- Scene stack ----

class VxDirectorScenesTest : public VxDirectorTest {
 protected:
  // The scenes share one log, so it also shows the order of messages between different scenes.
  Ref<LoggingScene> scene(const std::string& name) { return LoggingScene::named(name, &log_); }
  // The log since the last call.
  std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

  // The scenes keep a pointer to this vector. TearDown() ends the director while the vector still
  // exists, so exit messages sent there have a place to go.
  std::vector<std::string> log_;
};

TEST_F(VxDirectorScenesTest, PushPopAndReplaceSendTheLifeCycleAtTheNextFrame) {
  auto a = scene("A");
  auto b = scene("B");
  auto c = scene("C");

  director_->runWithScene(a);
  EXPECT_EQ(director_->runningScene(), a.get()) << "the first frame is drawn at once";
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.onEnter", "A.onEnterTransitionDidFinish"}));

  director_->pushScene(b);
  EXPECT_TRUE(takeLog().empty()) << "nothing happens before the next frame";
  // The switch happens here. The outgoing scene is finished with before the incoming one enters,
  // and A gets no cleanup because it stays on the stack beneath B.
  director_->drawScene();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "B.onEnter",
                                                 "B.onEnterTransitionDidFinish"}));

  // B leaves the stack for good, so unlike A above it is also cleaned up after its exit.
  director_->popScene();
  director_->drawScene();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup",
                                                 "A.onEnter", "A.onEnterTransitionDidFinish"}));
  EXPECT_EQ(director_->runningScene(), a.get());

  // The top of the stack is exchanged, so A is cleaned up as a popped scene would be, and C enters
  // in the same frame.
  director_->replaceScene(c);
  director_->drawScene();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "A.cleanup",
                                                 "C.onEnter", "C.onEnterTransitionDidFinish"}));
  EXPECT_EQ(director_->runningScene(), c.get());
}

TEST_F(VxDirectorScenesTest, PoppingTheLastSceneEndsTheDirector) {
  auto a = scene("A");
  director_->runWithScene(a);
  director_->startAnimation();
  takeLog();

  // With no scene left to switch to, there is no next frame to wait for: A exits and is cleaned up
  // within this call, and the animation stops.
  director_->popScene();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "A.cleanup"}));
  EXPECT_EQ(director_->runningScene(), nullptr);
  EXPECT_FALSE(director_->isAnimating());

  // Ended, the director can run a scene again.
  auto b = scene("B");
  director_->runWithScene(b);
  EXPECT_EQ(director_->runningScene(), b.get());
}

TEST_F(VxDirectorScenesTest, PopToLevelExitsAtOnceAndNeverTwice) {
  auto a = scene("A");
  auto b = scene("B");
  auto c = scene("C");
  director_->runWithScene(a);
  director_->pushScene(b);
  director_->drawScene();
  director_->pushScene(c);
  director_->drawScene();
  takeLog();

  // Level 1 keeps one scene, so the stack A, B, C shrinks to A from the top down. B had its exit
  // messages when C replaced it on screen, which is why it now gets cleanup alone.
  director_->popToSceneStackLevel(1);
  // C runs: it exits and is cleaned up at once; B, not running, is cleaned up.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"C.onExitTransitionDidStart", "C.onExit", "C.cleanup",
                                                 "B.cleanup"}));
  director_->drawScene();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.onEnter", "A.onEnterTransitionDidFinish"}))
      << "the switch must not send C its exit messages a second time";
  EXPECT_EQ(director_->runningScene(), a.get());
}

TEST_F(VxDirectorScenesTest, PopToRootThenEndSendsTheExitMessagesOnce) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  director_->pushScene(b);
  director_->drawScene();
  takeLog();

  director_->popToRootScene();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup"}));
  // The log stays empty: B was told to exit by the pop, and A, which was due to enter at the next
  // frame, does not enter.
  director_->end();  // before the switch: B is still the running scene
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(director_->runningScene(), nullptr);
}

TEST_F(VxDirectorScenesTest, PopToLevelAtOrAboveTheStackSizeDoesNothingAndZeroEnds) {
  auto a = scene("A");
  auto b = scene("B");
  director_->runWithScene(a);
  director_->pushScene(b);
  director_->drawScene();
  takeLog();

  // The stack holds two scenes, so level 2 is its present size and 7 lies above it. The frame
  // drawn afterwards would reveal a switch queued by mistake.
  director_->popToSceneStackLevel(2);
  director_->popToSceneStackLevel(7);
  director_->drawScene();
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(director_->runningScene(), b.get());

  // Keeping no scene is the same as ending: B gets its messages within this call, without a frame
  // being drawn.
  director_->popToSceneStackLevel(0);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup"}));
  EXPECT_EQ(director_->runningScene(), nullptr);
}

TEST_F(VxDirectorScenesTest, NullScenesAndEmptyStackOperationsAreIgnored) {
  // These calls run on an empty stack, and drawing a frame afterwards proves that none of them
  // left a scene waiting. The scene R is not taken in, since replacing needs a scene that can be
  // replaced.
  director_->pushScene(nullptr);
  director_->replaceScene(nullptr);
  director_->runWithScene(nullptr);
  director_->popScene();
  director_->replaceScene(scene("R"));  // nothing to replace
  director_->popToRootScene();
  director_->drawScene();
  EXPECT_EQ(director_->runningScene(), nullptr);
  EXPECT_TRUE(takeLog().empty());

  auto a = scene("A");
  director_->runWithScene(a);
  director_->runWithScene(scene("Second"));  // refused: a scene runs
  director_->drawScene();
  EXPECT_EQ(director_->runningScene(), a.get());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.onEnter", "A.onEnterTransitionDidFinish"}));
}

TEST_F(VxDirectorScenesTest, ASceneTakesTheWindowSizeAndIsPlacedByItsCorner) {
  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  director_->setView(view);
  // The view has to be set first because a scene takes its size from the director when it is made.
  // Half of 480 x 320 gives the anchor point of 240, 160.
  auto s = VxScene::node();
  EXPECT_EQ(s->contentSize(), (CGSize{480, 320}));
  EXPECT_EQ(s->anchorPoint(), (CGPoint{0.5f, 0.5f}));
  EXPECT_EQ(s->anchorPointInPoints(), (CGPoint{240, 160}));
  EXPECT_TRUE(s->ignoreAnchorPointForPosition());
}

// ---- Single director ----

TEST_F(VxDirectorTest, SharedDirectorIsADisplayLinkDirectorUntilPurged) {
  EXPECT_EQ(VxDirector::sharedDirector(), director_);
  EXPECT_EQ(director_->className(), "VxDirectorDisplayLink");
  EXPECT_NE(director_->touchDispatcher(), nullptr);
  EXPECT_EQ(director_->runningThread(), &platform::RunLoop::main());

  // An animating director is held by its display link: purged, it lives on
  // and stays the single director.
  director_->startAnimation();
  // The purge releases the shared reference, not the one of the display link, so the same object
  // must still be found. Making a second director here would leave two of them animating.
  VxDirector::purgeSharedDirector();
  EXPECT_EQ(VxDirector::sharedDirector(), director_);
  // Stopped, nothing holds it any more; the next request makes another.
  director_->stopAnimation();
  // Live objects are counted in some configurations and not in others, so the check is made just
  // where the count means something.
  if (platform::Object::countsLiveObjects()) {
    EXPECT_EQ(platform::Object::liveCount<VxDirectorDisplayLink>(), 0);
  }
  // The old pointer must not be used after the stop, as its director is gone, so it is replaced
  // before TearDown().
  director_ = VxDirectorDisplayLink::sharedDirector();
  EXPECT_NE(director_, nullptr);
}

TEST_F(VxDirectorTest, DescriptionGivesClassSizeAndView) {
  std::string text = director_->description();
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test. The address after 0x differs between runs and is left unchecked.
  EXPECT_EQ(text.rfind("<VxDirectorDisplayLink = 0x", 0), 0u) << text;
  EXPECT_NE(text.find(" | Size: 0 x 0, view = (null)>"), std::string::npos) << text;
}

// ---- Projection, sizes and conversions ----

TEST_F(VxDirectorTest, OrthographicConversionsFlipTheVerticalAxis) {
  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  director_->setView(view);
  director_->setProjection(kVxProjectionOrtho);

  EXPECT_EQ(director_->winSize(), (CGSize{480, 320}));
  struct Case {
    CGPoint ui;
    CGPoint gl;
  };
  // The horizontal value is kept and the vertical one becomes 320 minus itself: (100, 20) turns
  // into (100, 300). Converting back must restore the first point.
  const Case cases[] = {{{0, 0}, {0, 320}}, {{480, 320}, {480, 0}}, {{100, 20}, {100, 300}}};
  for (const auto& c : cases) {
    CGPoint gl = director_->convertToGL(c.ui);
    EXPECT_NEAR(gl.x, c.gl.x, 1e-3);
    EXPECT_NEAR(gl.y, c.gl.y, 1e-3);
    CGPoint back = director_->convertToUI(gl);
    EXPECT_NEAR(back.x, c.ui.x, 1e-3);
    EXPECT_NEAR(back.y, c.ui.y, 1e-3);
  }
}

TEST_F(VxDirectorTest, PerspectiveConversionsMeetTheOrthographicOnesInThePlaneZeroAtTheCentre) {
  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  director_->setView(view);
  director_->setProjection(kVxProjectionPerspective);
  // For a height of 320 points the eye stands about 276.67 points from the plane z = 0.
  EXPECT_NEAR(director_->getZEye(), 320 / 1.1566f, 1e-3);

  // Single-precision matrices: a few hundredths of a point.
  CGPoint centre = director_->convertToGL(CGPoint{240, 160});
  EXPECT_NEAR(centre.x, 240, 0.05);
  EXPECT_NEAR(centre.y, 160, 0.05);
  // The 60-degree view covers 0.998 of the height at the plane z = 0.
  CGPoint top = director_->convertToGL(CGPoint{240, 0});
  // Half the view angle is 30 degrees, and 276.67 x tan 30 is about 159.7. The top edge thus lands
  // near 319.7 and not at 320, which the tolerance of half a point allows for.
  EXPECT_NEAR(top.y, 160 + 160 * 0.998f, 0.5);
  CGPoint back = director_->convertToUI(CGPoint{100, 50});
  CGPoint again = director_->convertToGL(back);
  EXPECT_NEAR(again.x, 100, 0.05);
  EXPECT_NEAR(again.y, 50, 0.05);
}

TEST_F(VxDirectorTest, RetinaDisplayDoublesThePixelsNotThePoints) {
  // The profile has to offer a scale of 2 before the retina display is asked for, since a screen
  // of scale 1 refuses it.
  VxConfiguration::sharedConfiguration()->setDeviceProfile(*platform::DeviceProfile::fromName("phone-retina"));
  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  CountingDelegate delegate;
  director_->setDelegate(&delegate);
  director_->setView(view);
  director_->setProjection(kVxProjectionOrtho);

  ASSERT_TRUE(director_->enableRetinaDisplay(true));
  EXPECT_FLOAT_EQ(director_->contentScaleFactor(), 2);
  EXPECT_FLOAT_EQ(vxContentScaleFactor, 2);
  EXPECT_EQ(director_->winSize(), (CGSize{480, 320}));
  EXPECT_EQ(director_->winSizeInPixels(), (CGSize{960, 640}));
  EXPECT_EQ(view->surfaceSize(), (CGSize{960, 640}));
  EXPECT_EQ(view->context()->pixelWidth(), 960);

  // OpenGL returns x, y, width and height, so the size is in entries 2 and 3. The viewport is
  // measured in pixels, unlike the projection checked next.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 960);
  EXPECT_EQ(viewport[3], 640);
  kmMat4 projection;
  ASSERT_TRUE(vxMatrixGet(kVxGLProjection, &projection));
  // An orthographic matrix holds 2 / width here: 2 / 480 is about 0.00417. A projection spanning
  // 960 pixels would give half of that and draw everything at half size.
  EXPECT_NEAR(projection.mat[0], 2.0f / 480, 1e-7) << "the projection spans 0 to 480 points";
  EXPECT_NEAR(projection.mat[5], 2.0f / 320, 1e-7);
  CGPoint gl = director_->convertToGL(CGPoint{0, 0});
  EXPECT_NEAR(gl.y, 320, 1e-3);

  // Asked again: YES, and nothing is rebuilt.
  int reshapes = delegate.reshapes;
  EXPECT_TRUE(director_->enableRetinaDisplay(true));
  EXPECT_EQ(delegate.reshapes, reshapes);

  // Back to scale 1.
  EXPECT_TRUE(director_->enableRetinaDisplay(false));
  EXPECT_EQ(director_->winSizeInPixels(), (CGSize{480, 320}));
  EXPECT_EQ(view->surfaceSize(), (CGSize{480, 320}));
}

TEST_F(VxDirectorTest, RetinaDisplayIsRefusedWithoutViewOrOnAScaleOneScreen) {
  EXPECT_FALSE(director_->enableRetinaDisplay(true)) << "no view";
  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  director_->setView(view);
  // Refusal must leave the global scale at 1. Turning the display off still answers true, because
  // that state is already in force.
  EXPECT_FALSE(director_->enableRetinaDisplay(true)) << "the screen's scale is 1";
  EXPECT_FLOAT_EQ(vxContentScaleFactor, 1);
  EXPECT_TRUE(director_->enableRetinaDisplay(false)) << "already at scale 1";
}

TEST_F(VxDirectorTest, ProjectionIsRecomputedOnlyWhenSomethingChanges) {
  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  CountingDelegate delegate;
  director_->setDelegate(&delegate);
  // With this kind the delegate is asked for the projection at each recomputation, which makes its
  // count a measure of how often that happens. It is asked even before there is a view.
  director_->setProjection(kVxProjectionByDelegate);
  EXPECT_EQ(delegate.projections, 1);

  director_->setView(view);  // GL defaults: the projection once more
  EXPECT_EQ(delegate.projections, 2);
  director_->setView(view);  // the same view
  EXPECT_EQ(delegate.projections, 2);
  director_->setContentScaleFactor(1);  // the current value
  EXPECT_EQ(delegate.projections, 2);

  // The view's size wins over the argument, and the delegate hears of it.
  director_->reshapeProjection(CGSize{1, 1});
  EXPECT_EQ(director_->winSize(), (CGSize{480, 320}));
  EXPECT_EQ(delegate.projections, 3);
  EXPECT_EQ(delegate.reshapes, 1);

  // An unknown kind sets only the viewport, and is kept.
  director_->setProjection(7);
  EXPECT_EQ(director_->projection(), 7);
  EXPECT_EQ(delegate.projections, 3);
}

TEST_F(VxDirectorTest, WithoutViewSizesAreZeroAndConversionsAnswerZero) {
  EXPECT_EQ(director_->winSize(), CGSizeZero);
  EXPECT_EQ(director_->winSizeInPixels(), CGSizeZero);
  EXPECT_EQ(director_->convertToGL(CGPoint{10, 10}), CGPointZero);
  EXPECT_EQ(director_->convertToUI(CGPoint{10, 10}), CGPointZero);

  auto view = headlessView(480, 320);
  ASSERT_TRUE(view);
  director_->setView(view);
  // The dispatcher is converted to the delegate type first, so that both sides of the comparison
  // are pointers to the same base class.
  EXPECT_EQ(view->touchDelegate(), static_cast<VxTouchDelegate*>(director_->touchDispatcher()));
  director_->setView(nullptr);
  EXPECT_EQ(director_->winSize(), CGSizeZero);
  EXPECT_EQ(view->touchDelegate(), nullptr) << "a detached view no longer routes touches here";
}

// ---- Statistics ----

TEST_F(VxDirectorTest, DrawCallCountIsResetOnlyWhileStatisticsAreOn) {
  director_->startAnimation();
  // An arbitrary value other than 0. With statistics off the frame leaves the 5 alone, and with
  // them on the count restarts from 0.
  vxDrawCallCount = 5;
  tick();
  EXPECT_EQ(vxDrawCallCount, 5u);
  director_->setDisplayStats(true);
  tick();
  EXPECT_EQ(vxDrawCallCount, 0u);
}

// ---- End ----

// A delegate of both touch kinds that claims nothing.
class IdleTouchDelegate : public platform::Object,
                          public VxTouchOneByOneDelegate,
                          public VxTouchAllAtOnceDelegate {
 public:
  // Refusing the touch means it is not claimed. The test registers this object without sending it
  // touches.
  bool vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) override { return false; }
};

// The headless director with a bundle folder of the test's own.
class VxDirectorEndTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    // A fatal failure in the base SetUp() returns from that function alone, so it has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    previousBundle_ = files_->bundle();
    files_->setBundle(bundle_.path());
    // Paths already resolved in the previous bundle would otherwise still be answered after the
    // switch. Font configurations are cached as well and are dropped for the same reason.
    files_->purgeCachedEntries();
    VxLabelBMFont::purgeCachedData();
  }
  void TearDown() override {
    // The director ends while the test's bundle is still in place. The second purge then removes
    // paths leading into this temporary folder, so later tests cannot receive them.
    HeadlessDirector::TearDown();
    files_->setBundle(previousBundle_);
    files_->purgeCachedEntries();
  }

  // A new 2 x 2 white texture, cached under `key` when one is given.
  static Ref<VxTexture2D> texture(const std::optional<std::string>& key = std::nullopt) {
    platform::DecodedImage image;
    image.width = image.height = 2;
    image.hasAlpha = true;
    // Four bytes for each of the four pixels make 16, and 255 throughout is opaque white.
    image.rgba.assign(2 * 2 * 4, 255);
    return VxTextureCache::sharedTextureCache()->addCGImage(&image, key);
  }

  VxFileUtils* files_ = VxFileUtils::sharedFileUtils();
  vxtest::TempDir bundle_;
  std::filesystem::path previousBundle_;
};

TEST_F(VxDirectorEndTest, EndEmptiesEveryCacheAndUnregistersEveryTouchDelegate) {
  attachView(64, 64);
  // One entry in each cache, each held by nothing else once the test lets go:
  // after the end it must be gone.
  platform::WeakRef<VxTexture2D> cachedTexture;
  // Weak references watch the objects without keeping them alive. The strong ones live in the
  // inner block and are gone by its end, leaving the caches as the holders.
  platform::WeakRef<VxSpriteFrame> cachedFrame;
  platform::WeakRef<VxAnimation> cachedAnimation;
  platform::WeakRef<VxBMFontConfiguration> cachedFont;
  platform::WeakRef<VxGLProgram> primitivesProgram;
  {
    auto t = texture("probe");
    ASSERT_TRUE(t);
    cachedTexture = t;
    // The frame gets a texture of its own. If it used the one cached as "probe", the frame would
    // keep that texture alive and the texture check would depend on the sprite frame cache.
    auto frame = VxSpriteFrame::frameWithTexture(texture(), CGRect{{0, 0}, {2, 2}});
    VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "probe");
    cachedFrame = frame;
    auto animation = VxAnimation::animationWithSpriteFrames(
        {VxSpriteFrame::frameWithTexture(texture(), CGRect{{0, 0}, {1, 1}})}, 0.1f);
    VxAnimationCache::sharedAnimationCache()->addAnimation(animation, "probe");
    cachedAnimation = animation;
    vxtest::writeFile(bundle_ / "fonts/test.fnt", vxtest::readFile(vxtest::fixture("bmfont/test.fnt")));
    auto font = vxBMFontConfigurationCached("fonts/test.fnt");
    ASSERT_TRUE(font);
    cachedFont = font;
    // The primitives take their program from the shader cache and keep it.
    vxPrimPrepare();
    // The same program is held by the primitives and by the shader cache, so it disappears after
    // the end only if both let go of it.
    auto program = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_Position_uColor);
    ASSERT_TRUE(program);
    primitivesProgram = program;
  }
  // A resolved path stays cached after its file has gone, until a purge.
  vxtest::writeFile(bundle_ / "probe.png", "x");
  // The first lookup fills the path cache. The one after the file's removal can succeed from that
  // cache alone, so a failed lookup after the end proves the purge.
  ASSERT_TRUE(files_->fullPathForFilename("probe.png"));
  std::filesystem::remove(bundle_ / "probe.png");
  ASSERT_TRUE(files_->fullPathForFilename("probe.png"));

  VxTouchDispatcher* dispatcher = director_->touchDispatcher();
  ASSERT_NE(dispatcher, nullptr);
  auto delegate = make<IdleTouchDelegate>();
  // The same object is registered once for each kind because the dispatcher keeps two separate
  // lists, and both must be emptied.
  dispatcher->addTargetedDelegate(delegate.get(), 0, true);
  dispatcher->addStandardDelegate(delegate.get(), 0);
  ASSERT_EQ(dispatcher->targetedHandlers().size(), 1u);
  ASSERT_EQ(dispatcher->standardHandlers().size(), 1u);

  director_->end();

  EXPECT_FALSE(cachedFont.lock()) << "bitmap-font configurations";
  EXPECT_FALSE(primitivesProgram.lock())
      << "the primitives' program, from the primitives and the shader cache";
  EXPECT_FALSE(cachedAnimation.lock()) << "animations";
  EXPECT_FALSE(cachedFrame.lock()) << "sprite frames";
  EXPECT_FALSE(cachedTexture.lock()) << "textures";
  EXPECT_EQ(files_->fullPathForFilename("probe.png"), std::nullopt) << "resolved file paths";
  EXPECT_TRUE(dispatcher->targetedHandlers().empty());
  EXPECT_TRUE(dispatcher->standardHandlers().empty());
  // The one remaining reference is the test's own. A higher count would mean that a removed
  // handler still holds the delegate.
  EXPECT_EQ(delegate->retainCount(), 1u) << "the dispatcher let the delegate go";
}

}  // namespace
