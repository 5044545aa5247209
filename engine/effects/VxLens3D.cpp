/*
 * Raises the mesh vertices within a radius of a point to form a lens. The shape does not depend on
 * time, so update() rebuilds it only while dirty_ is set, which initWithDuration() does, as does
 * setPosition() when the point changes. A new lens effect alone leaves the mesh as it is.
 */
#include "engine/effects/VxLens3D.h"

#include <cmath>

#include "engine/support/vxPointExtension.h"

Ref<VxLens3D> VxLens3D::actionWithDuration(float duration, CGSize gridSize, CGPoint position, float radius) {
  auto action = make<VxLens3D>();
  return action->initWithDuration(duration, gridSize, position, radius) ? action : nullptr;
}

Ref<VxLens3D> VxLens3D::actionWithPosition(CGPoint position, float radius, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, position, radius);
}

bool VxLens3D::initWithDuration(float duration, CGSize gridSize, CGPoint position, float radius) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  position_ = CGPoint{-1, -1};
  setPosition(position);
  radius_ = radius;
  lensEffect_ = 0.7f;
  // Set outright, because setPosition() returns early when the given point equals the (-1, -1)
  // stored above.
  dirty_ = true;
  return true;
}

bool VxLens3D::initWithPosition(CGPoint position, float radius, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, position, radius);
}

Ref<VxAction> VxLens3D::copy() const { return actionWithDuration(duration_, gridSize_, position_, radius_); }

void VxLens3D::setPosition(CGPoint position) {
  if (position == position_) return;
  position_ = position;
  dirty_ = true;
}

void VxLens3D::update(float t) {
  (void)t;
  if (!dirty_) return;
  // Vertices outnumber tiles by one along each axis, hence <=.
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      const CGPoint offset{position_.x - v.x, position_.y - v.y};
      const float r = vxPointLength(offset);
      if (r < radius_ && r > 0) {
        float pre = (radius_ - r) / radius_;
        if (pre == 0) pre = 0.001f;
        const float l = std::log(pre) * lensEffect_;
        // This is pre to the power lensEffect_, times the radius: radius 100 and r 50 give 0.5^0.7
        // * 100, about 61.6, and a rise of about 43.1.
        const float newR = std::exp(l) * radius_;
        const CGPoint unit = vxPointNormalize(offset);
        const float length = vxPointLength(CGPoint{unit.x * newR, unit.y * newR});
        v.z += length * lensEffect_;
      }
      setVertex(pos, v);
    }
  }
  dirty_ = false;
}
