/*
 * Keeps a GL surface matched in pixels to a view measured in points, and passes touches and typed
 * text on to their receivers. The shorter initialisers end in the longest one, which stores the
 * settings, has a renderer made from them and sizes its buffers. Later size or scale changes store
 * the new value and then run layoutSubviews. There the renderer calls back into drawableSize for
 * the pixels it needs, size_ takes what the context really got, and the director reshapes last.
 * The conversions to surface pixels work from that size_, through viewport.
 */
#include "engine/core/VxGLView.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/core/VxTouchSet.h"
#include "engine/support/VxConfiguration.h"
#include "platform/app/Application.h"
#include "platform/gl/GLContext.h"

VxGLView::VxGLView() = default;

void VxGLView::logFailedResize() const {
  fmt::print(stderr, "Vexel: the GL view cannot size its buffers to {} x {} points at scale {}\n", frame_.size.width,
             frame_.size.height, contentScaleFactor_);
}

VxGLView::~VxGLView() = default;

Ref<VxGLView> VxGLView::viewWithFrame(const CGRect& frame) {
  auto view = make<VxGLView>();
  return view->initWithFrame(frame) ? view : nullptr;
}

Ref<VxGLView> VxGLView::viewWithFrame(const CGRect& frame, const std::string& pixelFormat) {
  auto view = make<VxGLView>();
  return view->initWithFrame(frame, pixelFormat) ? view : nullptr;
}

Ref<VxGLView> VxGLView::viewWithFrame(const CGRect& frame, const std::string& pixelFormat, GLuint depthFormat) {
  auto view = make<VxGLView>();
  return view->initWithFrame(frame, pixelFormat, depthFormat, false, nullptr, false, 0) ? view : nullptr;
}

Ref<VxGLView> VxGLView::viewWithFrame(const CGRect& frame, const std::string& pixelFormat, GLuint depthFormat,
                                      bool preserveBackbuffer, platform::GLContext* sharegroup, bool multiSampling,
                                      unsigned int numberOfSamples) {
  auto view = make<VxGLView>();
  bool made = view->initWithFrame(frame, pixelFormat, depthFormat, preserveBackbuffer, sharegroup, multiSampling,
                                  numberOfSamples);
  return made ? view : nullptr;
}

Ref<VxGLView> VxGLView::viewFittedToSurface(const CGRect& frame, const std::string& pixelFormat,
                                            platform::GLContext* surface) {
  // As a sharegroup, null means that the renderer makes a context of its own, so it cannot stand
  // for a surface to fit.
  if (!surface) return nullptr;
  auto view = make<VxGLView>();
  // Both fields must be set before initWithFrame, whose first resize already asks drawableSize.
  // Otherwise a 480 x 320 frame on a 1280 x 720 surface would resize that surface to 480 x 320.
  view->fitsSurface_ = true;
  view->surfaceSize_ = {surface->pixelWidth(), surface->pixelHeight()};
  return view->initWithFrame(frame, pixelFormat, 0, false, surface, false, 0) ? view : nullptr;
}

bool VxGLView::initWithFrame(const CGRect& frame) {
  return initWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

bool VxGLView::initWithFrame(const CGRect& frame, const std::string& pixelFormat) {
  return initWithFrame(frame, pixelFormat, 0, false, nullptr, false, 0);
}

bool VxGLView::initWithFrame(const CGRect& frame, const std::string& pixelFormat, GLuint depthFormat,
                             bool preserveBackbuffer, platform::GLContext* sharegroup, bool multiSampling,
                             unsigned int numberOfSamples) {
  // Stored first because the steps below take no sizes or formats as arguments: the setup reads
  // the format and sampling fields, and the resize reads frame_ through drawableSize.
  frame_ = frame;
  pixelformat_ = pixelFormat;
  depthFormat_ = depthFormat;
  multiSampling_ = multiSampling;
  requestedSamples_ = numberOfSamples;
  preserveBackbuffer_ = preserveBackbuffer;
  if (!setupSurfaceWithSharegroup(sharegroup)) return false;
  // The buffers take the frame's size now; the director hears of the size
  // when it is given the view.
  if (!renderer_->resizeFromLayer(this)) logFailedResize();
  // Read back from the context, so after a failed resize this is the size it reports, not the one
  // asked for. Such a failure is only logged and the view still counts as made.
  size_ = renderer_->backingSize();
  return true;
}

bool VxGLView::setupSurfaceWithSharegroup(platform::GLContext* sharegroup) {
  auto renderer = make<VxES2Renderer>();
  if (!renderer->initWithDepthFormat(depthFormat_, convertPixelFormat(pixelformat_), sharegroup, multiSampling_,
                                     requestedSamples_)) {
    return false;
  }
  // Assigned only after the renderer's init succeeds, so a failure leaves the fields as they were.
  // context_ is a plain pointer obtained from the renderer and must be replaced together with it.
  renderer_ = renderer;
  context_ = renderer_->context();
  // The renderer's answer replaces the request: VxES2Renderer reports false even when
  // multisampling was asked for.
  multiSampling_ = renderer_->multiSampling();
  discardFramebufferSupported_ = VxConfiguration::sharedConfiguration()->supportsDiscardFramebuffer();
  return true;
}

void VxGLView::layoutSubviews() {
  if (!renderer_) return;
  if (!renderer_->resizeFromLayer(this)) logFailedResize();
  // Updated before the director is called, since viewport computes from size_ and would otherwise
  // still give the old surface.
  size_ = renderer_->backingSize();
  if (VxDirector* director = VxDirector::sharedDirector()) director->reshapeProjection(size_);
}

void VxGLView::swapBuffers() {
  if (!context_) return;
  // Discarding the depth buffer after the frame is a hint for tiled GPUs; it
  // needs the extension's entry point, which the platform layer does not hand
  // out, and changes nothing that can be seen, so it is left out even where
  // discardFramebufferSupported_ says the GL has it. Multisampled frames would
  // be resolved here; the renderer draws single-sampled.
  context_->present();
}

GLenum VxGLView::convertPixelFormat(const std::string& pixelFormat) const {
  return pixelFormat == kEAGLColorFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
}

std::pair<int, int> VxGLView::drawableSize() const {
  if (fitsSurface_) return surfaceSize_;
  // Rounded to the nearest pixel, not cut off: 100.5 points at scale 1.5 are 150.75, which gives
  // 151.
  return {static_cast<int>(std::lround(frame_.size.width * contentScaleFactor_)),
          static_cast<int>(std::lround(frame_.size.height * contentScaleFactor_))};
}

void VxGLView::setSurfaceSize(int width, int height) {
  if (!fitsSurface_ || width <= 0 || height <= 0) return;
  // A repeated size costs no new buffers and no reshape.
  if (surfaceSize_ == std::pair{width, height}) return;
  surfaceSize_ = {width, height};
  layoutSubviews();
}

platform::SurfaceFit VxGLView::viewport() const {
  const int width = static_cast<int>(size_.width);
  const int height = static_cast<int>(size_.height);
  if (!fitsSurface_) return platform::SurfaceFit{0, 0, width, height};
  return platform::fitToSurface(frame_.size.width, frame_.size.height, width, height);
}

// The y axis is not flipped, so points count upward from the lower edge as the viewport does. With
// 480 x 320 bounds on a 1280 x 720 surface the fit is 1080 x 720 at x = 100, and the point (240,
// 160) lands on (640, 360).
CGPoint VxGLView::convertPointFromViewToSurface(const CGPoint& point) const {
  CGRect b = bounds();
  // Empty bounds would divide by zero below.
  if (b.size.width == 0 || b.size.height == 0) return CGPointZero;
  const platform::SurfaceFit fit = viewport();
  return CGPoint{fit.x + (point.x - b.origin.x) / b.size.width * fit.width,
                 fit.y + (point.y - b.origin.y) / b.size.height * fit.height};
}

CGRect VxGLView::convertRectFromViewToSurface(const CGRect& rect) const {
  CGRect b = bounds();
  if (b.size.width == 0 || b.size.height == 0) return CGRectZero;
  const platform::SurfaceFit fit = viewport();
  // Only the origin takes the viewport's offset; the size is just scaled. In a 1080 x 720 fit of
  // 480 x 320 bounds, a 48 x 32 rectangle becomes 108 x 72.
  return CGRect{convertPointFromViewToSurface(rect.origin),
                CGSize{rect.size.width * fit.width / b.size.width, rect.size.height * fit.height / b.size.height}};
}

void VxGLView::touchesBegan(VxTouchSet* touches, VxEvent* event) {
  // The text responder hears of the touches first (it may give up the
  // keyboard and go).
  if (touches) {
    const VxTouchSet::Touches began = touches->allObjects();
    for (const Ref<VxTouch>& touch : began) {
      // Looked up again for each touch, because touchBeganAt may clear or replace the responder.
      // The strong reference keeps it alive during its own call. Once none is left the loop stops,
      // and the delegate still gets the whole set.
      Ref<platform::Object> responder = textResponder_.lock();
      auto* target = dynamic_cast<VxTextResponder*>(responder.get());
      if (!target) break;
      if (touch) target->touchBeganAt(touch->locationInGL());
    }
  }
  if (touchDelegate_) touchDelegate_->touchesBegan(touches, event);
}

void VxGLView::touchesMoved(VxTouchSet* touches, VxEvent* event) {
  if (touchDelegate_) touchDelegate_->touchesMoved(touches, event);
}

void VxGLView::touchesEnded(VxTouchSet* touches, VxEvent* event) {
  if (touchDelegate_) touchDelegate_->touchesEnded(touches, event);
}

void VxGLView::touchesCancelled(VxTouchSet* touches, VxEvent* event) {
  if (touchDelegate_) touchDelegate_->touchesCancelled(touches, event);
}

void VxGLView::touches(platform::TouchPhase phase, const std::vector<platform::Touch>& records) {
  // The local delivery holds the set and the event while the plain pointers taken from it travel
  // through the handlers.
  auto delivery = touchTracker_->touchesWithRecords(records);
  VxTouchSet* touches = delivery.touches.get();
  VxEvent* event = delivery.event.get();
  switch (phase) {
    case platform::TouchPhase::Began:
      touchesBegan(touches, event);
      break;
    case platform::TouchPhase::Moved:
    case platform::TouchPhase::Stationary:
      touchesMoved(touches, event);
      break;
    case platform::TouchPhase::Ended:
      touchesEnded(touches, event);
      break;
    case platform::TouchPhase::Cancelled:
      touchesCancelled(touches, event);
      break;
  }
}

void VxGLView::textInput(const platform::TextInputEvent& event) {
  // Held strongly so that the responder outlives the call even if handling the text drops its last
  // other reference.
  Ref<platform::Object> responder = textResponder_.lock();
  if (auto* target = dynamic_cast<VxTextResponder*>(responder.get())) target->textInput(event);
}

void VxGLView::setTextResponder(platform::Object* responder) {
  if (!responder) {
    if (textResponder_.lock()) textResponder_ = {};
    // Called even when the weak reference is already empty: a responder that was destroyed while
    // active leaves the application's text input switched on.
    platform::Application::shared().stopTextInput();
    return;
  }
  textResponder_ = responder;
  platform::Application::shared().startTextInput();
}

void VxGLView::resignTextResponder(platform::Object* responder) {
  // A field that resigns late, after another has taken over, must not switch off the new one's
  // input.
  if (!responder || textResponder_.lock().get() != responder) return;
  setTextResponder(nullptr);
}

platform::Object* VxGLView::textResponder() const { return textResponder_.lock().get(); }

void VxGLView::setFrame(const CGRect& frame) {
  // Compared before frame_ is overwritten. A move alone needs no layout, since the bounds start at
  // (0, 0) wherever the frame lies.
  bool resized = frame.size != frame_.size;
  frame_ = frame;
  if (resized) layoutSubviews();
}

void VxGLView::setContentScaleFactor(float scale) {
  // Written as a negated test so that NaN is refused along with zero and negative scales; scale <=
  // 0 would let it through.
  if (!(scale > 0) || scale == contentScaleFactor_) return;
  contentScaleFactor_ = scale;
  layoutSubviews();
}
