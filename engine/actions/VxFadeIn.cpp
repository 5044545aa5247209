/*
 * Sets opacity straight from the progress, with no start value stored; targets without the RGBA
 * protocol are skipped.
 */
#include "engine/actions/VxFadeIn.h"

#include "engine/actions/VxFadeOut.h"
#include "engine/core/VxRGBAProtocol.h"

Ref<VxFadeIn> VxFadeIn::actionWithDuration(float duration) {
  auto action = make<VxFadeIn>();
  return action->initWithDuration(duration) ? action : nullptr;
}

Ref<VxAction> VxFadeIn::copy() const { return actionWithDuration(duration()); }

void VxFadeIn::update(float t) {
  // The cast drops the fraction: at t = 0.5, 127.5 becomes 127.
  if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(target_)) rgba->setOpacity(static_cast<GLubyte>(255 * t));
}

Ref<VxFiniteTimeAction> VxFadeIn::reverse() const { return VxFadeOut::actionWithDuration(duration()); }
