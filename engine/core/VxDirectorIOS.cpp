/*
 * Supplies the director's matrices, viewport, content scale, coordinate conversions and touch
 * routing. The view's bounds in points become the window sizes in points and pixels, setProjection
 * builds the matrices from those, and the conversions read them back from the matrix stacks. The
 * scale is the global vxContentScaleFactor, so whoever changes it must refresh the pixel size
 * before rebuilding the projection. A frame is a time step followed by drawFrame.
 */
#include "engine/core/VxDirectorIOS.h"

#include <GLES2/gl2.h>

#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/core/vxFpsImages.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/support/vxThreadBlocks.h"
#include "platform/foundation/RunLoop.h"
#include "platform/math/MatrixStack.h"

namespace {

// projection x model-view: the current tops of the two stacks.
kmMat4 glToClipTransform() {
  kmMat4 projection;
  kmMat4 modelView;
  vxMat4Identity(&projection);
  vxMat4Identity(&modelView);
  vxMatrixGet(kVxGLProjection, &projection);
  vxMatrixGet(kVxGLModelView, &modelView);
  kmMat4 transform;
  vxMat4Multiply(&transform, &projection, &modelView);
  return transform;
}

}  // namespace

VxDirectorIOS* VxDirectorIOS::sharedDirector() { return sharedDirectorOfClass<VxDirectorIOS>(); }

VxDirectorIOS::VxDirectorIOS() = default;

VxDirectorIOS::~VxDirectorIOS() = default;

bool VxDirectorIOS::init() {
  if (!VxDirector::init()) return false;
  // The scale is global, so a new director resets it for everyone; points and pixels coincide
  // until setContentScaleFactor.
  vxContentScaleFactor = 1.0f;
  isContentScaleSupported_ = false;
  auto dispatcher = make<VxTouchDispatcher>();
  if (!dispatcher->init()) return false;
  touchDispatcher_ = dispatcher;
  // Threads are known to the engine by their run loops; the main thread's is
  // the only one there is.
  setRunningThread(platform::RunLoop::isMainThread() ? &platform::RunLoop::main() : nullptr);
  return true;
}

// Unlike the base, this does not call startAnimation; viewWillAppear does. The captured reference
// keeps the director alive until the block has run.
void VxDirectorIOS::runWithScene(const Ref<VxScene>& scene) {
  if (!canRunWithScene(scene)) return;
  pushScene(scene);
  // The first frame is drawn at once; the animation starts with the view.
  Ref<VxDirectorIOS> self(this);
  if (runningThread()) {
    performBlock(
        runningThread(), [self] { self->drawScene(); }, true);
  } else {
    drawScene();
  }
}

void VxDirectorIOS::end() {
  // Touch delegates go first, before the base leaves the running scene and lets go of the view.
  if (touchDispatcher_) touchDispatcher_->removeAllDelegates();
  VxDirector::end();
}

void VxDirectorIOS::drawScene() {
  // Must precede drawFrame, whose scheduler uses the step. The call is virtual: in a
  // VxDirectorDisplayLink drawn from runWithScene before any refresh, both timestamps are still 0,
  // so the step is 0, and so is that of the first refresh.
  calculateDeltaTime();
  drawFrame();
}

// ---- Projection ----

void VxDirectorIOS::setProjection(int projection) {
  // Reads the stored window sizes, so they must be current. The two built-in kinds replace the
  // tops of both matrix stacks and leave the model-view stack selected; when a matrix cannot be
  // built, the identity stays in its place.
  CGSize sizePoint = winSize();
  CGSize size = winSizeInPixels();

  setViewport();

  switch (projection) {
    case kVxProjectionOrtho: {
      vxMatrixMode(kVxGLProjection);
      vxMatrixLoadIdentity();
      kmMat4 ortho;
      // Dividing pixels by the scale makes one unit one point: 960 x 640 pixels at scale 2 give a
      // 480 x 320 space with its origin at the lower left.
      if (vxMat4Ortho(&ortho, 0, size.width / vxContentScaleFactor, 0, size.height / vxContentScaleFactor, -1024,
                      1024)) {
        vxMatrixMultiply(&ortho);
      }
      vxMatrixMode(kVxGLModelView);
      vxMatrixLoadIdentity();
      break;
    }
    case kVxProjectionPerspective: {
      float zeye = getZEye();
      vxMatrixMode(kVxGLProjection);
      vxMatrixLoadIdentity();
      kmMat4 perspective;
      // The far plane lies at twice the eye distance, so the plane z = 0 is halfway. With zeye
      // 400, what is visible runs from z = 399.9 down to z = -400.
      if (vxMat4Perspective(&perspective, 60, size.width / size.height, 0.1f, zeye * 2)) {
        vxMatrixMultiply(&perspective);
      }
      vxMatrixMode(kVxGLModelView);
      vxMatrixLoadIdentity();
      kmVec3 eye{sizePoint.width / 2, sizePoint.height / 2, zeye};
      kmVec3 centre{sizePoint.width / 2, sizePoint.height / 2, 0};
      kmVec3 up{0, 1, 0};
      kmMat4 lookAt;
      if (vxMat4LookAt(&lookAt, &eye, &centre, &up)) vxMatrixMultiply(&lookAt);
      break;
    }
    case kVxProjectionByDelegate:
      // During this call projection() still returns the previous kind, as the new one is stored
      // after the switch.
      if (delegate()) delegate()->updateProjection();
      break;
    default:
      break;
  }
  setProjectionKind(projection);
  vxGLStateSetProjectionDirty();
}

void VxDirectorIOS::setViewport() {
  // A view that fits its surface has the scene drawn into the part of the
  // surface its bounds scale to; the rest keeps the clear colour.
  if (view() && view()->fitsSurface() && winSize().width > 0) {
    const platform::SurfaceFit fit = view()->viewport();
    glViewport(fit.x, fit.y, fit.width, fit.height);
    // Scissor rectangles need the same offset and scale as the viewport. A 480-point window fitted
    // to 960 surface pixels gives 2 pixels per point; the width check above keeps this division
    // from being by zero.
    VxScissorStack::mapToSurface(CGPoint{static_cast<float>(fit.x), static_cast<float>(fit.y)},
                                 static_cast<float>(fit.width) / winSize().width);
    return;
  }
  CGSize size = winSizeInPixels();
  glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
  VxScissorStack::mapWithContentScale();
}

void VxDirectorIOS::reshapeProjection(const CGSize& size) {
  (void)size;
  // The view's bounds decide, not the argument; without a view the window is 0 x 0. The sizes are
  // set before setProjection, which reads them, and the delegate is told last.
  CGSize points = view() ? view()->bounds().size : CGSizeZero;
  setWinSizes(points, CGSize{points.width * vxContentScaleFactor, points.height * vxContentScaleFactor});
  setProjection(projection());
  if (delegate()) delegate()->directorDidReshapeProjection(this);
}

// ---- Content scale ----

float VxDirectorIOS::contentScaleFactor() const { return vxContentScaleFactor; }

void VxDirectorIOS::setContentScaleFactor(float scale) {
  if (scale == vxContentScaleFactor) return;
  // Set first, because updateContentScaleFactor passes the global on to the view. The size in
  // points stays as it was: 480 x 320 going to scale 2 becomes 960 x 640 pixels.
  vxContentScaleFactor = scale;
  CGSize points = winSize();
  setWinSizes(points, CGSize{points.width * scale, points.height * scale});
  if (view()) updateContentScaleFactor();
  setProjection(projection());
}

void VxDirectorIOS::updateContentScaleFactor() {
  if (!view()) return;
  view()->setContentScaleFactor(vxContentScaleFactor);
  isContentScaleSupported_ = true;
}

bool VxDirectorIOS::enableRetinaDisplay(bool enabled) {
  // True means the requested scale is in force, even if nothing had to change; false means there
  // is no view or the device's scale is 1.
  if (enabled && vxContentScaleFactor == 2) return true;
  if (!enabled && vxContentScaleFactor == 1) return true;
  if (!view()) return false;
  // The main screen is the one of the device the client stands for.
  if (VxConfiguration::sharedConfiguration()->deviceProfile().scale() == 1) return false;

  setContentScaleFactor(enabled ? 2.0f : 1.0f);
  // These follow the scale change so that the search order and the labels are rebuilt with the new
  // scale in place.
  VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
  createStatsLabel();
  return true;
}

// ---- Conversions ----

CGPoint VxDirectorIOS::convertToGL(const CGPoint& uiPoint) const {
  if (!view()) return CGPointZero;
  CGSize glSize = view()->bounds().size;
  if (glSize.width == 0 || glSize.height == 0) return CGPointZero;

  // Uses whatever is on top of the stacks now, so a node transform pushed there would shift the
  // result into that node's space.
  kmMat4 transform = glToClipTransform();
  kmMat4 inverse;
  vxMat4Identity(&inverse);
  vxMat4Inverse(&inverse, &transform);

  // The clip depth of the plane z = 0.
  float zClip = transform.mat[14] / transform.mat[15];
  // Maps the view to -1..1 with y flipped. In a 480 x 320 orthographic view, (120, 80) becomes
  // clip (-0.5, 0.5) and then GL (120, 240). One depth serves every point because both built-in
  // projections face the plane z = 0 squarely.
  kmVec3 clipCoord{2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};
  kmVec3 glCoord;
  vxVec3TransformCoord(&glCoord, &clipCoord, &inverse);
  return CGPoint{glCoord.x, glCoord.y};
}

CGPoint VxDirectorIOS::convertToUI(const CGPoint& glPoint) const {
  if (!view()) return CGPointZero;
  kmMat4 transform = glToClipTransform();
  kmVec3 glCoord{glPoint.x, glPoint.y, 0};
  kmVec3 clipCoord;
  vxVec3TransformCoord(&clipCoord, &glCoord, &transform);
  CGSize glSize = view()->bounds().size;
  // The reverse mapping: GL (120, 240) in that view has clip (-0.5, 0.5) and returns to (120, 80).
  return CGPoint{glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f)};
}

CGPoint VxDirectorIOS::convertTouchToGL(const VxTouch* touch) const {
  if (!touch) return CGPointZero;
  return convertToGL(touch->locationInView());
}

// ---- View ----

void VxDirectorIOS::setView(const Ref<VxGLView>& view) {
  if (view.get() == this->view()) return;
  // Held so the old view outlives its replacement in the base and can still have its touch
  // delegate cleared.
  Ref<VxGLView> previous(this->view());
  VxDirector::setView(view);
  // The view that leaves no longer routes its touches to this director.
  if (previous && previous->touchDelegate() == touchDispatcher_.get()) previous->setTouchDelegate(nullptr);
  if (!view) return;

  CGSize points = winSize();
  setWinSizes(points, CGSize{points.width * vxContentScaleFactor, points.height * vxContentScaleFactor});
  if (vxContentScaleFactor != 1) updateContentScaleFactor();
  view->setTouchDelegate(touchDispatcher_.get());
  if (touchDispatcher_) touchDispatcher_->setDispatchEvents(true);
}

// ---- Statistics ----

void VxDirectorIOS::getFPSImageData(const unsigned char** datapointer, unsigned int* length) {
  const unsigned char* data = vxFpsImages();
  unsigned int size = vxFpsAtlasSize();
  // Chosen by device, not by the current content scale. Data and size must come from the same
  // image; either output pointer may be null.
  switch (VxConfiguration::sharedConfiguration()->runningDevice()) {
    case kVxDevicePhoneRetina:
    case kVxDevicePhoneTallRetina:
      data = vxFpsImagesHD();
      size = vxFpsAtlasSizeHD();
      break;
    case kVxDevicePadRetina:
      data = vxFpsImagesIPadHD();
      size = vxFpsAtlasSizeIPadHD();
      break;
    default:
      break;
  }
  if (datapointer) *datapointer = data;
  if (length) *length = size;
}

// ---- Touch dispatcher ----

VxTouchDispatcher* VxDirectorIOS::touchDispatcher() const { return touchDispatcher_.get(); }

void VxDirectorIOS::setTouchDispatcher(const Ref<VxTouchDispatcher>& dispatcher) {
  if (dispatcher == touchDispatcher_) return;
  // The view does not hold its touch delegate: it follows the new dispatcher
  // rather than keep pointing at the one released here.
  if (view() && view()->touchDelegate() == touchDispatcher_.get()) view()->setTouchDelegate(dispatcher.get());
  touchDispatcher_ = dispatcher;
}

// ---- View-controller events ----

bool VxDirectorIOS::shouldAutorotateToInterfaceOrientation(int orientation) {
  if (delegate()) return delegate()->shouldAutorotateToInterfaceOrientation(orientation);
  return true;
}

void VxDirectorIOS::viewWillAppear(bool animated) {
  VxDirector::viewWillAppear(animated);
  // Restarting makes the next time step 0, so the time spent hidden does not reach the scheduler
  // as one large step.
  startAnimation();
}

void VxDirectorIOS::viewDidDisappear(bool animated) {
  stopAnimation();
  VxDirector::viewDidDisappear(animated);
}

void VxDirectorIOS::didReceiveMemoryWarning() {
  // Includes the resolved file paths, which are then searched for again on next use.
  VxDirector::purgeCachedData();
  VxDirector::didReceiveMemoryWarning();
}
