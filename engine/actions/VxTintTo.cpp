/*
 * Moves a target's colour in a straight line from the colour it has at the start to a stored end
 * colour. The start colour is read in startWithTarget, which therefore has to run before the first
 * update. A target that is not a VxRGBAProtocol is left alone.
 */
#include "engine/actions/VxTintTo.h"

#include "engine/core/VxRGBAProtocol.h"

Ref<VxTintTo> VxTintTo::actionWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
  auto action = make<VxTintTo>();
  return action->initWithDuration(duration, red, green, blue) ? action : nullptr;
}

bool VxTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  to_ = _vxColor3B{red, green, blue};
  return true;
}

Ref<VxAction> VxTintTo::copy() const { return actionWithDuration(duration(), to_.r, to_.g, to_.b); }

void VxTintTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(target)) from_ = rgba->color();
}

void VxTintTo::update(float t) {
  auto* rgba = dynamic_cast<VxRGBAProtocol*>(target_);
  if (!rgba) return;
  auto mix = [t](GLubyte from, GLubyte to) {
    // From 200 to 100 at t = 0.25 gives 200 - 25 = 175; the cast drops any fraction.
    return static_cast<GLubyte>(static_cast<float>(from) +
                                (static_cast<float>(to) - static_cast<float>(from)) * t);
  };
  rgba->setColor(_vxColor3B{mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}
