/*
 * Rotates each mesh point about a chosen position by an angle that swings with time. Each update
 * computes the points afresh from the rest mesh, so the rotation does not build up from frame to
 * frame.
 */
#include "engine/effects/VxTwirl.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"
#include "engine/support/vxPointExtension.h"

Ref<VxTwirl> VxTwirl::actionWithDuration(float duration, CGSize gridSize, CGPoint position, unsigned twirls,
                                         float amplitude) {
  auto action = make<VxTwirl>();
  return action->initWithDuration(duration, gridSize, position, twirls, amplitude) ? action : nullptr;
}

Ref<VxTwirl> VxTwirl::actionWithPosition(CGPoint position, unsigned twirls, float amplitude, CGSize gridSize,
                                         float duration) {
  return actionWithDuration(duration, gridSize, position, twirls, amplitude);
}

bool VxTwirl::initWithDuration(float duration, CGSize gridSize, CGPoint position, unsigned twirls,
                               float amplitude) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  setPosition(position);
  twirls_ = twirls;
  amplitude_ = amplitude;
  // The rate starts at 0 in the base class, and it multiplies the angle; without this line the
  // mesh would stay still unless something else set the rate.
  amplitudeRate_ = 1.0f;
  return true;
}

bool VxTwirl::initWithPosition(CGPoint position, unsigned twirls, float amplitude, CGSize gridSize,
                               float duration) {
  return initWithDuration(duration, gridSize, position, twirls, amplitude);
}

Ref<VxAction> VxTwirl::copy() const {
  return actionWithDuration(duration_, gridSize_, position_, twirls_, amplitude_);
}

void VxTwirl::update(float t) {
  const CGPoint c = position_;
  const CGPoint middle{gridSize_.width / 2.0f, gridSize_.height / 2.0f};
  // Starting a quarter turn in makes the cosine about 0 at t = 0, so the effect begins at rest,
  // and it returns there at t = 1 because the number of twirls is whole. With 1 twirl, t = 0.25
  // gives cos(π) = -1.
  const float turn = std::cos(kVxGridPi / 2.0f + t * kVxGridPi * static_cast<float>(twirls_) * 2.0f);
  // The bounds are inclusive because a mesh has one more line of points than cells each way.
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      // The distance from the grid's centre, in cells.
      const float r = vxPointLength(CGPoint{pos.x - middle.x, pos.y - middle.y});
      // The angle is in radians and grows with the distance from the grid's centre, even when the
      // position lies elsewhere. A distance of 5 cells, turn -1, amplitude 2 and rate 1 give -1
      // radian.
      const float a = r * turn * 0.1f * amplitude_ * amplitudeRate_;
      const float dx = v.x - c.x;
      const float dy = v.y - c.y;
      // dx and dy were taken beforehand, so overwriting v.x here does not disturb the line for
      // v.y. A positive angle turns clockwise when y points up.
      v.x = c.x + std::cos(a) * dx + std::sin(a) * dy;
      v.y = c.y - std::sin(a) * dx + std::cos(a) * dy;
      setVertex(pos, v);
    }
  }
}
