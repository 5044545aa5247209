/*
 * Plays two finite actions side by side by handing both the same progress. That only works if they
 * last equally long, so the init step pads the shorter one with a delay. Start, update and stop
 * are then passed to both parts, the first one first.
 */
#include "engine/actions/VxSpawn.h"

#include <algorithm>

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/vxActionFold.h"

Ref<VxFiniteTimeAction> VxSpawn::actions(const Ref<VxFiniteTimeAction>& first,
                                         const std::vector<Ref<VxFiniteTimeAction>>& rest) {
  return vxFoldActions<VxSpawn>(first, rest);
}

Ref<VxFiniteTimeAction> VxSpawn::actionWithArray(const std::vector<Ref<VxFiniteTimeAction>>& actions) {
  return vxFoldActionArray<VxSpawn>(actions);
}

Ref<VxFiniteTimeAction> VxSpawn::actionWithArray(const VxArray* actions) { return vxFoldActionArray<VxSpawn>(actions); }

Ref<VxSpawn> VxSpawn::actionOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two) {
  auto action = make<VxSpawn>();
  return action->initOne(one, two) ? action : nullptr;
}

bool VxSpawn::initOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two) {
  if (!one || !two) return false;
  const float d1 = one->duration();
  const float d2 = two->duration();
  if (!VxActionInterval::initWithDuration(std::max(d1, d2))) return false;
  Ref<VxFiniteTimeAction> first = one;
  Ref<VxFiniteTimeAction> second = two;
  // With durations 3 and 1, the second becomes a sequence of itself and a delay of 2. Without the
  // padding it would be stretched over all 3. Equal durations need no wrapper.
  if (d1 > d2) {
    second = VxSequence::actionOne(two, VxDelayTime::actionWithDuration(d1 - d2));
  } else if (d2 > d1) {
    first = VxSequence::actionOne(one, VxDelayTime::actionWithDuration(d2 - d1));
  }
  // Catches a padding sequence that could not be made, before either member is set.
  if (!first || !second) return false;
  one_ = first;
  two_ = second;
  return true;
}

Ref<VxAction> VxSpawn::copy() const {
  if (!one_ || !two_) return nullptr;
  // The held parts already include the padding, so the copy keeps the same timing.
  return actionOne(cast<VxFiniteTimeAction>(one_->copy()), cast<VxFiniteTimeAction>(two_->copy()));
}

void VxSpawn::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (!one_ || !two_) return;
  one_->startWithTarget(target);
  two_->startWithTarget(target);
}

void VxSpawn::stop() {
  if (one_) one_->stop();
  if (two_) two_->stop();
  VxActionInterval::stop();
}

void VxSpawn::update(float t) {
  Ref<VxSpawn> self(this);  // a part may call back into code that drops this spawn
  // Local references keep both parts alive for the second call, even if the first one drops them.
  Ref<VxFiniteTimeAction> first = one_;
  Ref<VxFiniteTimeAction> second = two_;
  if (!first || !second) return;
  first->update(t);
  second->update(t);
}

Ref<VxFiniteTimeAction> VxSpawn::reverse() const {
  if (!one_ || !two_) return nullptr;
  // A padded part reverses with its delay in front, so both still end where the forward run began.
  // A null reverse makes actionOne answer null.
  return actionOne(one_->reverse(), two_->reverse());
}
