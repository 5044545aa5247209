#pragma once
// A platform-free stand-in for a platform view (a text field, a web view) laid
// over the engine's GL view. The platform layer has no views of its own, so
// this keeps what a view wrapper needs to keep in step with its node: the
// frame and bounds, the transform, whether it is hidden, its transparency and
// the GL view it is on. The transform maps a point of the view's own space
// (origin at its upper-left corner, y downward) to its place on the GL view
// (also y downward), after the frame's origin.
//
// A GL view holds the views added to it until they are removed. Main thread
// only.

#include <vector>

#include "engine/core/VxGLView.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakRef.h"

class VxUIView : public platform::Object {
 public:
  static Ref<VxUIView> view() { return make<VxUIView>(); }

  CGRect frame() const { return frame_; }
  void setFrame(CGRect frame) { frame_ = frame; }
  CGRect bounds() const { return bounds_; }
  void setBounds(CGRect bounds) { bounds_ = bounds; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // 0 (clear) to 1 (opaque).
  float alpha() const { return alpha_; }
  void setAlpha(float alpha) { alpha_ = alpha; }
  CGAffineTransform transform() const { return transform_; }
  void setTransform(const CGAffineTransform& transform) { transform_ = transform; }

  // Puts the view on `glView`, over the views already there (off any other
  // one first). Null removes it.
  void addToView(VxGLView* glView);
  void removeFromSuperview();
  // The GL view the view is on, or null.
  VxGLView* superview() const;
  // Where a point of the view shows on its GL view.
  CGPoint convertToSuperview(CGPoint point) const;

  // The views on `glView`, from the bottom one up.
  static std::vector<VxUIView*> subviewsOf(const VxGLView* glView);

 private:
  CGRect frame_{};
  CGRect bounds_{};
  bool hidden_ = false;
  float alpha_ = 1;
  CGAffineTransform transform_{};
  platform::WeakRef<VxGLView> superview_;
};
