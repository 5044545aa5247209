/*
 * Shifts the colour of a target that implements VxRGBAProtocol by signed amounts. The start call
 * records the colour, and update derives each component from it, so clamping in one update does
 * not affect the next. Other targets are ignored.
 */
#include "engine/actions/VxTintBy.h"

#include <algorithm>

#include "engine/core/VxRGBAProtocol.h"

Ref<VxTintBy> VxTintBy::actionWithDuration(float duration, std::int16_t red, std::int16_t green,
                                           std::int16_t blue) {
  auto action = make<VxTintBy>();
  return action->initWithDuration(duration, red, green, blue) ? action : nullptr;
}

bool VxTintBy::initWithDuration(float duration, std::int16_t red, std::int16_t green, std::int16_t blue) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  deltaR_ = red;
  deltaG_ = green;
  deltaB_ = blue;
  return true;
}

Ref<VxAction> VxTintBy::copy() const { return actionWithDuration(duration(), deltaR_, deltaG_, deltaB_); }

void VxTintBy::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(target)) {
    const _vxColor3B color = rgba->color();
    // Kept as signed 16-bit values, wider than a colour byte.
    fromR_ = color.r;
    fromG_ = color.g;
    fromB_ = color.b;
  }
}

void VxTintBy::update(float t) {
  auto* rgba = dynamic_cast<VxRGBAProtocol*>(target_);
  if (!rgba) return;
  // Clamped so that a component out of range cannot spill into another.
  auto component = [t](std::int16_t from, std::int16_t delta) {
    const float value = static_cast<float>(from) + static_cast<float>(delta) * t;
    // The cast drops the fraction before clamping: from 10 with delta -15, t = 0.5 gives 2.5,
    // stored as 2, and t = 1 gives -5, stored as 0.
    return static_cast<GLubyte>(std::clamp(static_cast<int>(value), 0, 255));
  };
  rgba->setColor(
      _vxColor3B{component(fromR_, deltaR_), component(fromG_, deltaG_), component(fromB_, deltaB_)});
}

Ref<VxFiniteTimeAction> VxTintBy::reverse() const {
  // Negating promotes to int, hence the casts back.
  return actionWithDuration(duration(), static_cast<std::int16_t>(-deltaR_),
                            static_cast<std::int16_t>(-deltaG_), static_cast<std::int16_t>(-deltaB_));
}
