#pragma once
// The director with a GL view: the frame, the projection matrices, the
// content scale and the retina display, the conversions between view and GL
// coordinates, the touch dispatcher that receives the view's touches, and the
// view-controller events.

#include "engine/core/VxDirector.h"

class VxDirectorIOS : public VxDirector {
 public:
  // The single director; made as a VxDirectorIOS when there is none yet.
  static VxDirectorIOS* sharedDirector();

  VxDirectorIOS();
  ~VxDirectorIOS() override;

  // The base's init, then content scale 1, a new touch dispatcher, and the
  // calling thread as the running thread.
  bool init() override;

  // pushScene, then draws the first frame at once on the running thread.
  void runWithScene(const Ref<VxScene>& scene) override;
  // Unregisters every touch delegate, then the base's end.
  void end() override;

  // The time step, the scheduler (unless paused), clear, the scene switch, the
  // running scene and the notification node, present.
  void drawScene() override;

  void setProjection(int projection) override;
  // The GL viewport over the window size in pixels.
  void setViewport() override;
  // Reads the view's bounds whatever the argument, then tells the delegate.
  void reshapeProjection(const CGSize& size) override;
  float contentScaleFactor() const override;
  void setContentScaleFactor(float scale) override;
  void updateContentScaleFactor() override;
  // Content scale 2 (or back to 1). False without a view or on a screen of
  // scale 1.
  bool enableRetinaDisplay(bool enabled) override;
  CGPoint convertToGL(const CGPoint& uiPoint) const override;
  CGPoint convertToUI(const CGPoint& glPoint) const override;
  CGPoint convertTouchToGL(const VxTouch* touch) const override;

  // The base's setView; then the pixel size and content scale of the view,
  // and the view's touches routed to the touch dispatcher.
  void setView(const Ref<VxGLView>& view) override;

  // The high-resolution counter image on a retina phone, the pad's on a
  // retina pad, else the standard one.
  void getFPSImageData(const unsigned char** datapointer, unsigned int* length) override;

  VxTouchDispatcher* touchDispatcher() const override;
  void setTouchDispatcher(const Ref<VxTouchDispatcher>& dispatcher) override;

  bool shouldAutorotateToInterfaceOrientation(int orientation) override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;

 private:
  bool isContentScaleSupported_ = false;
  Ref<VxTouchDispatcher> touchDispatcher_;
};
