#pragma once
// A lens over a circle of the picture: points inside the radius rise in z,
// more the nearer they are to the centre. The mesh is computed once and again
// only after the position changes.

#include "engine/effects/VxGrid3DAction.h"

class VxLens3D : public VxGrid3DAction {
 public:
  static Ref<VxLens3D> actionWithDuration(float duration, CGSize gridSize, CGPoint position, float radius);
  // Older argument order of actionWithDuration.
  static Ref<VxLens3D> actionWithPosition(CGPoint position, float radius, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  // Lens effect 0.7; dirty.
  virtual bool initWithDuration(float duration, CGSize gridSize, CGPoint position, float radius);
  virtual bool initWithPosition(CGPoint position, float radius, CGSize gridSize, float duration);

  // Same class and construction values; the lens effect starts again at 0.7.
  Ref<VxAction> copy() const override;
  // Only while dirty; then the lens is clean.
  void update(float t) override;

  // Applied the next time the lens is dirty.
  float lensEffect() const { return lensEffect_; }
  void setLensEffect(float lensEffect) { lensEffect_ = lensEffect; }
  CGPoint position() const { return position_; }
  // Marks the lens dirty when the point differs from the stored one.
  void setPosition(CGPoint position);

 private:
  CGPoint position_{-1, -1};
  float radius_ = 0;
  float lensEffect_ = 0;
  bool dirty_ = false;
};
