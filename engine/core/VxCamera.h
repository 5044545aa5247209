#pragma once
// A node's own view matrix: an eye, a centre looked at and an up vector,
// turned into a look-at matrix that the node multiplies in around its anchor
// point. A camera that was never moved applies the identity.

#include <string>

#include "platform/foundation/Object.h"
#include "platform/math/kmMat4.h"

class VxCamera : public platform::Object {
 public:
  VxCamera() = default;

  static Ref<VxCamera> camera();
  // restore.
  virtual bool init();
  // "<VxCamera = 0x... | center = (0.00,0.00,0.00)>".
  std::string description() const override;

  // The default eye distance: the float epsilon, 2^-23.
  static float getZEye();
  // Eye (0, 0, getZEye), centre (0, 0, 0), up (0, 1, 0), identity matrix, not dirty.
  void restore();
  // Rebuilds the look-at matrix when dirty, then multiplies it into the
  // current matrix.
  void locate();

  // Store the vector and mark the camera dirty.
  void setEyeX(float x, float y, float z);
  void setCenterX(float x, float y, float z);
  void setUpX(float x, float y, float z);
  // Write the vector's components.
  void eyeX(float& x, float& y, float& z) const;
  void centerX(float& x, float& y, float& z) const;
  void upX(float& x, float& y, float& z) const;

  bool dirty() const { return dirty_; }
  void setDirty(bool dirty) { dirty_ = dirty; }

 private:
  float eyeX_ = 0, eyeY_ = 0, eyeZ_ = 0;
  float centerX_ = 0, centerY_ = 0, centerZ_ = 0;
  float upX_ = 0, upY_ = 1, upZ_ = 0;
  bool dirty_ = false;
  kmMat4 lookupMatrix_{};
};
