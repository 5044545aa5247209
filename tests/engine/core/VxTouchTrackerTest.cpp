/*
 * Feeds hand-made platform touch records to a tracker and checks which touch objects come back. A
 * delivery holds the set of touches its records named and an event that lists the touches still
 * known, so one object can be followed from Began to Ended by its id. The last test passes such
 * deliveries on to a dispatcher, where a claim made at Began must still match the touch at Moved
 * and Ended.
 */
#include "engine/core/VxTouchTracker.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/VxTouchDispatcher.h"

namespace {

using platform::Touch;
using platform::TouchPhase;

Touch record(Touch::Id id, TouchPhase phase, float x, float y, float px, float py, double at = 0) {
  Touch touch;
  touch.id = id;
  touch.phase = phase;
  touch.location = {x, y};
  touch.previousLocation = {px, py};
  touch.timestamp = at;
  return touch;
}

TEST(VxTouchTracker, OneTouchObjectFromBeginningToEndRefreshedWithEachRecord) {
  auto tracker = make<VxTouchTracker>();
  auto began = tracker->touchesWithRecords({record(7, TouchPhase::Began, 10, 20, 10, 20, 1.0),
                                            record(8, TouchPhase::Began, 50, 60, 50, 60, 1.0)});
  ASSERT_EQ(began.touches->count(), 2u);
  // Holding a reference keeps this object alive after its touch ends, so its address cannot be
  // reused and the pointer comparisons below stay meaningful.
  Ref<VxTouch> seven(began.touches->allObjects()[0]);
  EXPECT_EQ(seven->touchId(), 7);
  EXPECT_EQ(began.event->allTouches()->count(), 2u);
  EXPECT_DOUBLE_EQ(began.event->timestamp(), 1.0);

  auto moved = tracker->touchesWithRecords({record(7, TouchPhase::Moved, 12, 25, 10, 20, 1.5)});
  ASSERT_EQ(moved.touches->count(), 1u);
  EXPECT_EQ(moved.touches->anyObject(), seven.get());
  EXPECT_EQ(seven->locationInView(), (CGPoint{12, 25}));
  EXPECT_EQ(seven->previousLocationInView(), (CGPoint{10, 20}));
  EXPECT_EQ(seven->phase(), TouchPhase::Moved);
  EXPECT_EQ(moved.event->allTouches()->count(), 2u);  // touch 8 is still down

  auto ended = tracker->touchesWithRecords({record(7, TouchPhase::Ended, 13, 26, 12, 25, 2.0)});
  EXPECT_EQ(ended.touches->anyObject(), seven.get());
  // Two touches began and one ended, which leaves touch 8. The ended object is dropped from the
  // tracker yet still appears in the delivery that reports its end.
  EXPECT_EQ(tracker->liveTouchCount(), 1u);

  // The same id later is another touch.
  auto again = tracker->touchesWithRecords({record(7, TouchPhase::Began, 0, 0, 0, 0, 3.0)});
  EXPECT_NE(again.touches->anyObject(), seven.get());
  EXPECT_EQ(seven->phase(), TouchPhase::Ended);
}

TEST(VxTouchTracker, ABeginningOfATouchThatNeverEndedStartsAFreshObject) {
  auto tracker = make<VxTouchTracker>();
  auto first = tracker->touchesWithRecords({record(1, TouchPhase::Began, 0, 0, 0, 0)}).touches->anyObject();
  Ref<VxTouch> held(first);
  auto second = tracker->touchesWithRecords({record(1, TouchPhase::Began, 5, 5, 5, 5)}).touches->anyObject();
  EXPECT_NE(second, held.get());
  // The second Began replaces the entry for id 1 instead of adding to it, so the count is 1 and
  // not 2.
  EXPECT_EQ(tracker->liveTouchCount(), 1u);
}

// A claimer sees its touch through every phase when the events come from a tracker.
TEST(VxTouchTracker, ClaimsHoldAcrossPhasesThroughTheDispatcher) {
  struct Claimer : public platform::Object, public VxTouchOneByOneDelegate {
    bool vxTouchBegan(VxTouch*, VxEvent*) override { return true; }
    void vxTouchMoved(VxTouch* touch, VxEvent*) override { moved.push_back(touch->locationInView()); }
    void vxTouchEnded(VxTouch*, VxEvent*) override { ++ended; }
    std::vector<CGPoint> moved;
    int ended = 0;
  };
  auto claimer = make<Claimer>();
  auto dispatcher = make<VxTouchDispatcher>();
  dispatcher->addTargetedDelegate(claimer.get(), 0, true);
  auto tracker = make<VxTouchTracker>();

  // The local delivery owns the touch set and the event while the dispatcher works on raw pointers
  // to them.
  auto deliver = [&](void (VxTouchDispatcher::*phase)(VxTouchSet*, VxEvent*), const Touch& r) {
    auto delivery = tracker->touchesWithRecords({r});
    ((*dispatcher).*phase)(delivery.touches.get(), delivery.event.get());
  };
  deliver(&VxTouchDispatcher::touchesBegan, record(3, TouchPhase::Began, 1, 1, 1, 1));
  deliver(&VxTouchDispatcher::touchesMoved, record(3, TouchPhase::Moved, 2, 2, 1, 1));
  deliver(&VxTouchDispatcher::touchesEnded, record(3, TouchPhase::Ended, 2, 2, 2, 2));
  ASSERT_EQ(claimer->moved.size(), 1u);
  EXPECT_EQ(claimer->moved[0], (CGPoint{2, 2}));
  EXPECT_EQ(claimer->ended, 1);
  // The end of the touch must also release the claim, or the handler would keep a finished touch.
  EXPECT_EQ(dispatcher->targetedHandlers()[0]->claimedTouches()->count(), 0u);
}

}  // namespace
