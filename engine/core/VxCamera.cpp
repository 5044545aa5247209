/*
 * Keeps an eye, a centre and an up vector along with the look-at matrix made from them. The
 * setters only store numbers and raise the dirty flag. The matrix is rebuilt at the next locate,
 * so several moves between two draws cost one rebuild.
 */
#include "engine/core/VxCamera.h"

#include <limits>

#include <fmt/format.h>

#include "platform/math/MatrixStack.h"

Ref<VxCamera> VxCamera::camera() {
  auto camera = make<VxCamera>();
  return camera->init() ? camera : nullptr;
}

bool VxCamera::init() {
  restore();
  return true;
}

std::string VxCamera::description() const {
  return fmt::format("<{} = {} | center = ({:.2f},{:.2f},{:.2f})>", className(), static_cast<const void*>(this),
                     centerX_, centerY_, centerZ_);
}

// Tiny but not zero, so that the default eye does not fall on the centre.
float VxCamera::getZEye() { return std::numeric_limits<float>::epsilon(); }

void VxCamera::restore() {
  eyeX_ = eyeY_ = 0;
  eyeZ_ = getZEye();
  centerX_ = centerY_ = centerZ_ = 0;
  upX_ = 0;
  upY_ = 1;
  upZ_ = 0;
  // The identity is written directly and the flag cleared, so an unmoved camera never goes through
  // the look-at calculation.
  vxMat4Identity(&lookupMatrix_);
  dirty_ = false;
}

void VxCamera::locate() {
  if (dirty_) {
    const kmVec3 eye{eyeX_, eyeY_, eyeZ_};
    const kmVec3 centre{centerX_, centerY_, centerZ_};
    const kmVec3 up{upX_, upY_, upZ_};
    // A degenerate camera (eye on the centre, up along the line of sight)
    // keeps the matrix it had.
    vxMat4LookAt(&lookupMatrix_, &eye, &centre, &up);
    dirty_ = false;
  }
  // Done on every call, dirty or not; a caller that wants the earlier matrix back has to push it
  // first.
  vxMatrixMultiply(&lookupMatrix_);
}

void VxCamera::setEyeX(float x, float y, float z) {
  eyeX_ = x;
  eyeY_ = y;
  eyeZ_ = z;
  dirty_ = true;
}

void VxCamera::setCenterX(float x, float y, float z) {
  centerX_ = x;
  centerY_ = y;
  centerZ_ = z;
  dirty_ = true;
}

void VxCamera::setUpX(float x, float y, float z) {
  upX_ = x;
  upY_ = y;
  upZ_ = z;
  dirty_ = true;
}

void VxCamera::eyeX(float& x, float& y, float& z) const {
  x = eyeX_;
  y = eyeY_;
  z = eyeZ_;
}

void VxCamera::centerX(float& x, float& y, float& z) const {
  x = centerX_;
  y = centerY_;
  z = centerZ_;
}

void VxCamera::upX(float& x, float& y, float& z) const {
  x = upX_;
  y = upY_;
  z = upZ_;
}
