#include "engine/effects/VxPageTurn3D.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxPageTurn3D> VxPageTurn3D::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxPageTurn3D>(duration, gridSize);
}

Ref<VxPageTurn3D> VxPageTurn3D::actionWithSize(CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize);
}

Ref<VxAction> VxPageTurn3D::copy() const { return actionWithDuration(duration_, gridSize_); }

void VxPageTurn3D::update(float t) {
  const float tt = std::max(0.0f, t - 0.25f);
  const float deltaAy = tt * tt * 500.0f;
  const float ay = -100.0f - deltaAy;

  const float deltaTheta = -kVxGridPi / 2.0f * std::sqrt(t);
  const float theta = kVxGridPi / 2.0f + deltaTheta;
  const float sinTheta = std::sin(theta);
  const float cosTheta = std::cos(theta);

  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F p = originalVertex(pos);

      const float R = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
      const float r = R * sinTheta;
      // A point on the cone's apex has no angle of its own.
      const float alpha = R > 0 ? std::asin(p.x / R) : 0.0f;

      if (sinTheta > 0) {
        const float beta = alpha / sinTheta;
        const float cosBeta = std::cos(beta);
        // Points that would wrap past the cone are folded flat to x = 0.
        p.x = static_cast<double>(beta) <= static_cast<double>(kVxGridPi) ? r * std::sin(beta) : 0.0f;
        p.y = R + ay - (r * (1 - cosBeta) * sinTheta);
        p.z = std::max(0.5f, r * (1 - cosBeta) * cosTheta / 7.0f);
      } else {
        // At the very end the cone is flat (θ = 0): the page lies folded onto
        // x = 0, the limit of the curl, instead of dividing by zero.
        p.x = 0.0f;
        p.y = R + ay;
        p.z = 0.5f;
      }
      setVertex(pos, p);
    }
  }
}
