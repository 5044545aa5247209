/*
 * Exercises the GL view on a headless context of 320 x 480: its creation, scaling, resizing and
 * touch delivery. Layout tests connect the view to the shared director, because a new frame has to
 * change the GL buffers and the director's sizes together. Touch tests feed platform records
 * straight into the view and inspect what a recording delegate received. The director is purged
 * around each test so that no view or size carries over.
 */
#include "engine/core/VxGLView.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxEvent.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/core/VxTouchSet.h"
#include "platform/gl/GLContext.h"
#include "tests/support/HeadlessGL.h"

namespace {

// Keeps every event it is handed.
class RecordingTouchDelegate : public VxTouchDelegate {
 public:
  // The references keep the set and the event alive after the callback returns, so a test can
  // examine them once all phases have been sent.
  struct Call {
    int phase;
    Ref<VxTouchSet> touches;
    Ref<VxEvent> event;
  };
  // The phases are numbered in the order of these four methods: 0 began, 1 moved, 2 ended, 3
  // cancelled.
  void touchesBegan(VxTouchSet* touches, VxEvent* event) override { record(0, touches, event); }
  void touchesMoved(VxTouchSet* touches, VxEvent* event) override { record(1, touches, event); }
  void touchesEnded(VxTouchSet* touches, VxEvent* event) override { record(2, touches, event); }
  void touchesCancelled(VxTouchSet* touches, VxEvent* event) override { record(3, touches, event); }
  std::vector<Call> calls;

 private:
  void record(int phase, VxTouchSet* touches, VxEvent* event) {
    calls.push_back({phase, Ref<VxTouchSet>(touches), Ref<VxEvent>(event)});
  }
};

platform::Touch record(platform::Touch::Id id, platform::TouchPhase phase, float x, float y) {
  platform::Touch touch;
  touch.id = id;
  touch.phase = phase;
  touch.location = {x, y};
  // The previous location equals the current one, so a record by itself carries no movement.
  touch.previousLocation = {x, y};
  return touch;
}

class VxGLViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxDirector::purgeSharedDirector();
    gl_ = vxtest::HeadlessGL::context(320, 480);
    ASSERT_NE(gl_, nullptr) << vxtest::HeadlessGL::error();
    view_ = VxGLView::viewWithFrame(CGRect{{0, 0}, {320, 480}}, kEAGLColorFormatRGBA8, 0, false, gl_, false, 0);
    ASSERT_TRUE(view_);
  }
  void TearDown() override {
    // Ending first lets the director finish with the view before it is purged itself.
    if (VxDirector* director = VxDirector::sharedDirector()) director->end();
    VxDirector::purgeSharedDirector();
  }

  platform::GLContext* gl_ = nullptr;
  Ref<VxGLView> view_;
};

TEST_F(VxGLViewTest, ViewOnAGivenContextDrawsIntoItsScreenFramebuffer) {
  EXPECT_EQ(view_->context(), gl_);
  EXPECT_EQ(view_->surfaceSize(), (CGSize{320, 480}));
  EXPECT_EQ(view_->pixelFormat(), kEAGLColorFormatRGBA8);
  EXPECT_EQ(view_->depthFormat(), 0u);
  EXPECT_FALSE(view_->multiSampling());
}

TEST_F(VxGLViewTest, UnknownDepthFormatGivesNoView) {
  // 0x1234 is not a depth format the view accepts. Creation then yields an empty reference, so
  // callers have to test the result before using it.
  auto view = VxGLView::viewWithFrame(CGRect{{0, 0}, {32, 32}}, kEAGLColorFormatRGBA8, 0x1234, false, gl_, false, 0);
  EXPECT_FALSE(view);
}

TEST_F(VxGLViewTest, ViewPointsBecomeSurfacePixels) {
  // The frame stays at 320 x 480 points while the surface doubles to 640 x 960 pixels. The
  // conversions below apply the same factor, to the origin of a rectangle as well as to its size.
  view_->setContentScaleFactor(2);
  EXPECT_EQ(view_->surfaceSize(), (CGSize{640, 960}));
  EXPECT_EQ(gl_->pixelWidth(), 640);
  EXPECT_EQ(gl_->pixelHeight(), 960);

  EXPECT_EQ(view_->convertPointFromViewToSurface(CGPoint{320, 480}), (CGPoint{640, 960}));
  EXPECT_EQ(view_->convertPointFromViewToSurface(CGPoint{10, 20}), (CGPoint{20, 40}));
  EXPECT_EQ(view_->convertRectFromViewToSurface(CGRect{{10, 20}, {30, 40}}), (CGRect{{20, 40}, {60, 80}}));
}

TEST_F(VxGLViewTest, LayoutResizesTheBuffersAndReshapesTheDirector) {
  VxDirector* director = VxDirector::sharedDirector();
  // The director has to own the view before the frame changes, or its window size would not follow
  // the layout.
  director->setView(view_);
  view_->setFrame(CGRect{{0, 0}, {400, 300}});
  EXPECT_EQ(view_->surfaceSize(), (CGSize{400, 300}));
  EXPECT_EQ(director->winSize(), (CGSize{400, 300}));
  EXPECT_EQ(director->winSizeInPixels(), (CGSize{400, 300}));
}

TEST_F(VxGLViewTest, FailedResizeIsLoggedAndTheBuffersKeepTheirSize) {
  VxDirector* director = VxDirector::sharedDirector();
  director->setView(view_);
  testing::internal::CaptureStderr();
  view_->setFrame(CGRect{{0, 0}, {0, 0}});
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.rfind("Vexel: ", 0), 0u) << log;
  EXPECT_NE(log.find("0 x 0"), std::string::npos) << log;
  // Buffers and director part ways here: the buffers keep the last size that worked, while the
  // director's window size follows the view's empty bounds.
  EXPECT_EQ(view_->surfaceSize(), (CGSize{320, 480}));
  EXPECT_EQ(gl_->pixelWidth(), 320);
  // The director is still told (the view's bounds are now empty).
  EXPECT_EQ(director->winSize(), CGSizeZero);
}

TEST_F(VxGLViewTest, TouchesGoToTheDelegateAsOneTouchObjectPerFinger) {
  using platform::TouchPhase;
  // Without a delegate the events are dropped.
  view_->touches(TouchPhase::Began, {record(1, TouchPhase::Began, 5, 5)});
  // Finger 1 is released again, and neither event may appear in the list of calls checked later.
  view_->touches(TouchPhase::Ended, {record(1, TouchPhase::Ended, 5, 5)});

  RecordingTouchDelegate delegate;
  view_->setTouchDelegate(&delegate);
  // Two fingers in one event must arrive as a single call with two touches. The identifiers 7 and
  // 8 link the later records to them.
  view_->touches(TouchPhase::Began,
                 {record(7, TouchPhase::Began, 10, 20), record(8, TouchPhase::Began, 30, 40)});
  view_->touches(TouchPhase::Moved, {record(7, TouchPhase::Moved, 12, 22)});
  view_->touches(TouchPhase::Cancelled, {record(8, TouchPhase::Cancelled, 30, 40)});
  view_->touches(TouchPhase::Stationary, {record(7, TouchPhase::Stationary, 12, 22)});
  view_->touches(TouchPhase::Ended, {record(7, TouchPhase::Ended, 14, 24)});
  // The delegate is a local object, so the view must drop its pointer before the test returns.
  view_->setTouchDelegate(nullptr);

  ASSERT_EQ(delegate.calls.size(), 5u);
  const auto& began = delegate.calls[0];
  EXPECT_EQ(began.phase, 0);
  ASSERT_EQ(began.touches->count(), 2u);
  // These plain pointers stay valid because the recorded calls hold the sets that contain the
  // touches.
  VxTouch* first = began.touches->allObjects()[0].get();
  VxTouch* second = began.touches->allObjects()[1].get();
  EXPECT_EQ(second->locationInView(), (CGPoint{30, 40}));
  EXPECT_EQ(began.event->allTouches()->count(), 2u);

  EXPECT_EQ(delegate.calls[1].phase, 1);
  EXPECT_EQ(delegate.calls[1].touches->anyObject(), first) << "the same touch object in every phase";
  // The location is read after all phases. The touch began at (10, 20) and now shows the (14, 24)
  // of its last record, as one object is updated throughout.
  EXPECT_EQ(first->locationInView(), (CGPoint{14, 24})) << "refreshed by each record";
  EXPECT_EQ(delegate.calls[2].phase, 3);
  EXPECT_EQ(delegate.calls[2].touches->anyObject(), second);
  EXPECT_EQ(delegate.calls[3].phase, 1) << "a stationary touch counts as moved";
  EXPECT_EQ(delegate.calls[3].touches->anyObject(), first);
  EXPECT_EQ(delegate.calls[4].phase, 2);
  EXPECT_EQ(delegate.calls[4].touches->anyObject(), first);
}

}  // namespace
