// The older forms of VxAnimate that take the restore flag (and a duration)
// and apply them to a copy of the animation.

#include <optional>

#include "engine/actions/VxAnimate.h"
#include "engine/nodes/VxAnimation.h"

namespace {

// A copy of `animation` restoring the original frame as asked, with
// `duration` spread over the frames of the animation given.
Ref<VxAnimation> preparedCopy(const Ref<VxAnimation>& animation, bool restoreOriginalFrame,
                              std::optional<float> duration) {
  if (!animation) return nullptr;
  Ref<VxAnimation> copy = animation->copy();
  if (!copy) return nullptr;
  copy->setRestoreOriginalFrame(restoreOriginalFrame);
  // Without frames there is nothing to spread the duration over.
  if (duration && !animation->frames().empty())
    copy->setDelayPerUnit(*duration / static_cast<float>(animation->frames().size()));
  return copy;
}

}  // namespace

Ref<VxAnimate> VxAnimate::actionWithAnimation(const Ref<VxAnimation>& animation, bool restoreOriginalFrame) {
  auto action = make<VxAnimate>();
  return action->initWithAnimation(animation, restoreOriginalFrame) ? action : nullptr;
}

Ref<VxAnimate> VxAnimate::actionWithDuration(float duration, const Ref<VxAnimation>& animation,
                                             bool restoreOriginalFrame) {
  auto action = make<VxAnimate>();
  return action->initWithDuration(duration, animation, restoreOriginalFrame) ? action : nullptr;
}

bool VxAnimate::initWithAnimation(const Ref<VxAnimation>& animation, bool restoreOriginalFrame) {
  return initWithAnimation(preparedCopy(animation, restoreOriginalFrame, std::nullopt));
}

bool VxAnimate::initWithDuration(float duration, const Ref<VxAnimation>& animation,
                                 bool restoreOriginalFrame) {
  return initWithAnimation(preparedCopy(animation, restoreOriginalFrame, duration));
}
