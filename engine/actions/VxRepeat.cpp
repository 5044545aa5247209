#include "engine/actions/VxRepeat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/actions/VxActionInstant.h"

namespace {
constexpr float kMinDuration = std::numeric_limits<float>::epsilon();
}

Ref<VxRepeat> VxRepeat::actionWithAction(const Ref<VxFiniteTimeAction>& action, std::uint32_t times) {
  auto repeat = make<VxRepeat>();
  return repeat->initWithAction(action, times) ? repeat : nullptr;
}

bool VxRepeat::initWithAction(const Ref<VxFiniteTimeAction>& action, std::uint32_t times) {
  if (!action) return false;
  if (!VxActionInterval::initWithDuration(action->duration() * static_cast<float>(times))) return false;
  times_ = times;
  total_ = 0;
  setInnerAction(action);
  return true;
}

void VxRepeat::setInnerAction(const Ref<VxFiniteTimeAction>& action) {
  if (!action) return;
  innerAction_ = action;
  isActionInstant_ = dynamic_cast<VxActionInstant*>(action.get()) != nullptr;
}

Ref<VxAction> VxRepeat::copy() const {
  return innerAction_ ? actionWithAction(cast<VxFiniteTimeAction>(innerAction_->copy()), times_) : nullptr;
}

Ref<VxFiniteTimeAction> VxRepeat::reverse() const {
  return innerAction_ ? actionWithAction(innerAction_->reverse(), times_) : nullptr;
}

void VxRepeat::startWithTarget(platform::Object* target) {
  total_ = 0;
  nextDt_ = innerAction_ ? innerAction_->duration() / std::max(duration(), kMinDuration) : 1;
  VxActionInterval::startWithTarget(target);
  if (innerAction_) innerAction_->startWithTarget(target);
}

void VxRepeat::stop() {
  if (innerAction_) innerAction_->stop();
  VxActionInterval::stop();
}

bool VxRepeat::isDone() const { return total_ == times_; }

void VxRepeat::update(float t) {
  Ref<VxRepeat> self(this);  // the inner action may call back into code that drops this repeat
  Ref<VxFiniteTimeAction> inner = innerAction_;
  if (!inner) return;
  // One repetition's share of the whole.
  const float share = inner->duration() / std::max(duration(), kMinDuration);

  if (t < nextDt_) {
    inner->update(std::fmod(t * static_cast<float>(times_), 1.0f));
    return;
  }
  // Complete every repetition this update has passed, restarting the inner
  // action after each.
  while (t > nextDt_ && total_ < times_) {
    inner->update(1);
    ++total_;
    inner->stop();
    inner->startWithTarget(target_);
    nextDt_ += share;
  }
  // The last repetition ends exactly at 1 even when the sum of shares falls short.
  if (t >= 1 && total_ < times_) ++total_;
  // An instant action has no progress to set: it only runs in the loop above.
  if (isActionInstant_) return;
  if (total_ == times_) {
    inner->update(1);
    inner->stop();
  } else if (share > 0) {
    inner->update((t - (nextDt_ - share)) / share);
  }
}
