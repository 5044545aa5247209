/*
 * Turns the frame times passed to step into a clamped progress for update, which subclasses
 * override to apply their effect. startWithTarget rewinds the clock, so one instance can be run
 * again, and isDone compares that same clock with the duration.
 */
#include "engine/actions/VxActionInterval.h"

#include <algorithm>
#include <cfloat>

#include "engine/support/VxException.h"

Ref<VxActionInterval> VxActionInterval::actionWithDuration(float duration) {
  auto action = make<VxActionInterval>();
  return action->initWithDuration(duration) ? action : nullptr;
}

bool VxActionInterval::init() { return false; }

bool VxActionInterval::initWithDuration(float duration) {
  if (!VxFiniteTimeAction::init()) return false;
  // A zero duration would divide by zero in step.
  duration_ = duration == 0.0f ? FLT_EPSILON : duration;
  elapsed_ = 0.0f;
  firstTick_ = true;
  return true;
}

Ref<VxAction> VxActionInterval::copy() const { return actionWithDuration(duration_); }

void VxActionInterval::startWithTarget(platform::Object* target) {
  VxFiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.0f;
  firstTick_ = true;
}

void VxActionInterval::step(float dt) {
  if (firstTick_) {
    // The first tick only starts the clock: with duration 2, four steps of 0.5 send t = 0, 0.25,
    // 0.5 and 0.75.
    firstTick_ = false;
    elapsed_ = 0.0f;
  } else {
    elapsed_ += dt;
  }
  // Both comparisons are written so that not-a-number passes the first and
  // becomes 0 in the second.
  float t = elapsed_ / std::max(duration_, FLT_EPSILON);
  t = 1.0f < t ? 1.0f : t;
  t = t > 0.0f ? t : 0.0f;
  update(t);
}

// Only t is clamped, not elapsed_, so a last step that overshoots still sends 1. elapsed_ grows
// before update is called, so this is already true inside that last update.
bool VxActionInterval::isDone() const { return elapsed_ >= duration_; }

Ref<VxFiniteTimeAction> VxActionInterval::reverse() const { return nullptr; }

void VxActionInterval::setAmplitudeRate(float) {
  throw VxException("IntervalAction (Amplitude): Abstract class needs implementation");
}

float VxActionInterval::getAmplitudeRate() const {
  throw VxException("IntervalAction (Amplitude): Abstract class needs implementation");
}
