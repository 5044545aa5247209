/*
 * Sets opacity from the remaining progress, with no start value stored; targets without the RGBA
 * protocol are skipped.
 */
#include "engine/actions/VxFadeOut.h"

#include "engine/actions/VxFadeIn.h"
#include "engine/core/VxRGBAProtocol.h"

Ref<VxFadeOut> VxFadeOut::actionWithDuration(float duration) {
  auto action = make<VxFadeOut>();
  return action->initWithDuration(duration) ? action : nullptr;
}

Ref<VxAction> VxFadeOut::copy() const { return actionWithDuration(duration()); }

void VxFadeOut::update(float t) {
  // The cast drops the fraction: at t = 0.25, 191.25 becomes 191.
  if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(target_))
    rgba->setOpacity(static_cast<GLubyte>(255 * (1 - t)));
}

Ref<VxFiniteTimeAction> VxFadeOut::reverse() const { return VxFadeIn::actionWithDuration(duration()); }
