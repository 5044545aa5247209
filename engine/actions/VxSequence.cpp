/*
 * Chains two finite actions by mapping one progress value onto whichever part is due. The start
 * call computes the split point and forgets the last part; update then starts, advances and stops
 * the parts as progress crosses the split. Longer chains come from the fold helpers, which nest
 * sequences.
 */
#include "engine/actions/VxSequence.h"

#include <algorithm>
#include <limits>

#include "engine/actions/vxActionFold.h"

namespace {
// Lower bound for the divisor in startWithTarget, so that a total duration of 0 does not divide by
// zero.
constexpr float kMinSequenceDuration = std::numeric_limits<float>::epsilon();
}

Ref<VxFiniteTimeAction> VxSequence::actions(const Ref<VxFiniteTimeAction>& first,
                                            const std::vector<Ref<VxFiniteTimeAction>>& rest) {
  return vxFoldActions<VxSequence>(first, rest);
}

Ref<VxFiniteTimeAction> VxSequence::actionWithArray(const std::vector<Ref<VxFiniteTimeAction>>& actions) {
  return vxFoldActionArray<VxSequence>(actions);
}

Ref<VxFiniteTimeAction> VxSequence::actionWithArray(const VxArray* actions) { return vxFoldActionArray<VxSequence>(actions); }

Ref<VxSequence> VxSequence::actionOne(const Ref<VxFiniteTimeAction>& one,
                                      const Ref<VxFiniteTimeAction>& two) {
  auto action = make<VxSequence>();
  return action->initOne(one, two) ? action : nullptr;
}

bool VxSequence::initOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two) {
  if (!one || !two) return false;
  if (!VxActionInterval::initWithDuration(one->duration() + two->duration())) return false;
  actions_[0] = one;
  actions_[1] = two;
  return true;
}

Ref<VxAction> VxSequence::copy() const {
  if (!actions_[0] || !actions_[1]) return nullptr;
  return actionOne(cast<VxFiniteTimeAction>(actions_[0]->copy()),
                   cast<VxFiniteTimeAction>(actions_[1]->copy()));
}

void VxSequence::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (!actions_[0] || !actions_[1]) return;
  // Durations 1 and 3 give 0.25. The parts are not started here: each starts when update first
  // reaches it, so the second sees the target as the first left it.
  split_ = actions_[0]->duration() / std::max(duration(), kMinSequenceDuration);
  last_ = -1;
}

void VxSequence::stop() {
  // Only the part updated last can still be running, as update stops the other when it crosses
  // over.
  if (last_ != -1) actions_[last_]->stop();
  VxActionInterval::stop();
}

void VxSequence::update(float t) {
  // A part may call back into game code that releases this sequence or its
  // target's actions; keep the sequence and its parts alive until the update ends.
  Ref<VxSequence> self(this);
  Ref<VxFiniteTimeAction> first = actions_[0];
  Ref<VxFiniteTimeAction> second = actions_[1];
  if (!first || !second) return;

  int found;
  float newT;
  if (t < split_) {
    found = 0;
    // Rescales to the part's own 0..1: with a split of 0.25, t = 0.125 gives 0.5.
    newT = split_ != 0 ? t / split_ : 1;
  } else {
    found = 1;
    // A split of 1 leaves the second part no time, so it goes straight to its end instead of
    // dividing by zero. With a split of 0.25, t = 0.625 gives 0.375 / 0.75 = 0.5.
    newT = split_ == 1 ? 1 : (t - split_) / (1 - split_);
  }

  if (found == 1) {
    if (last_ == -1) {
      // The first update lies past the split: the first action never ran.
      first->startWithTarget(target_);
      first->update(1);
      first->stop();
    } else if (last_ == 0) {
      // A large step can jump over the first action's end, so it is brought to 1 before it is
      // stopped.
      first->update(1);
      first->stop();
    }
  } else if (last_ == 1) {
    // Progress went back across the split.
    second->update(0);
    second->stop();
  }

  VxFiniteTimeAction* action = found == 0 ? first.get() : second.get();
  if (found == last_ && action->isDone()) return;  // an instant action runs once
  // Started only on a change of part, since starting again would make a part take new start
  // values.
  if (found != last_) action->startWithTarget(target_);
  action->update(newT);
  last_ = found;
}

Ref<VxFiniteTimeAction> VxSequence::reverse() const {
  if (!actions_[0] || !actions_[1]) return nullptr;
  auto two = actions_[1]->reverse();
  auto one = actions_[0]->reverse();
  return actionOne(two, one);
}
