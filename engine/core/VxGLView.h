#pragma once
// The view the engine draws into. Its OpenGL ES 2.0 renderer holds the GL
// context and the screen framebuffer; the view sizes the buffers to its bounds
// times its content scale on every layout and then has the director reshape
// its projection, presents each finished frame, and hands the platform's
// touches to its touch delegate (the director's touch dispatcher).
//
// The desktop shell's view fits its surface instead (viewFittedToSurface):
// its bounds stay the device's design size in points, the surface keeps the
// size the shell gives it (a window the player resizes), and the director
// draws the bounds scaled to fit the surface, aspect kept and centred, the
// rest cleared as bars.
//
// A view either makes a context of its own (a window when a display exists,
// offscreen otherwise) or draws on a context it is given as its sharegroup:
// the platform gives one headless context per process, and tests share it.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/VxES2Renderer.h"
#include "engine/core/VxTouchTracker.h"
#include "engine/support/vxTypes.h"
#include "platform/app/TextInput.h"
#include "platform/app/surfaceFit.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakRef.h"

class VxEvent;
class VxTouchDelegate;
class VxTouchSet;

namespace platform {
class GLContext;
}

// The colour formats of the view's drawable.
inline constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
inline constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";

// An object that takes the typed text while it is the view's text responder
// (an editable field with the keyboard focus).
class VxTextResponder {
 public:
  virtual ~VxTextResponder() = default;
  virtual void textInput(const platform::TextInputEvent& event) = 0;
  // A touch begins at that GL point; told before any touch handler sees it,
  // so that a responder can end its edit when the touch falls elsewhere and a
  // button's action then finds the edit over.
  virtual void touchBeganAt(CGPoint /*glPoint*/) {}
};

class VxGLView : public platform::Object {
 public:
  VxGLView();
  ~VxGLView() override;

  // New views through the matching initialisers; null when the surface cannot
  // be set up. Missing arguments: RGB565, no depth buffer, no backbuffer
  // preservation, no sharegroup, no multisampling, 0 samples.
  static Ref<VxGLView> viewWithFrame(const CGRect& frame);
  static Ref<VxGLView> viewWithFrame(const CGRect& frame, const std::string& pixelFormat);
  static Ref<VxGLView> viewWithFrame(const CGRect& frame, const std::string& pixelFormat, GLuint depthFormat);
  static Ref<VxGLView> viewWithFrame(const CGRect& frame, const std::string& pixelFormat, GLuint depthFormat,
                                     bool preserveBackbuffer, platform::GLContext* sharegroup, bool multiSampling,
                                     unsigned int numberOfSamples);

  // A view of `frame` (the design size in points) drawing on `surface` (not
  // owned) at the surface's own size; null when the surface cannot be set up.
  static Ref<VxGLView> viewFittedToSurface(const CGRect& frame, const std::string& pixelFormat,
                                           platform::GLContext* surface);

  virtual bool initWithFrame(const CGRect& frame);
  virtual bool initWithFrame(const CGRect& frame, const std::string& pixelFormat);
  // Stores the formats and flags, sets up the surface and sizes its buffers to
  // the frame. False when the surface cannot be set up.
  virtual bool initWithFrame(const CGRect& frame, const std::string& pixelFormat, GLuint depthFormat,
                             bool preserveBackbuffer, platform::GLContext* sharegroup, bool multiSampling,
                             unsigned int numberOfSamples);

  // Makes the renderer; false when it cannot be made.
  bool setupSurfaceWithSharegroup(platform::GLContext* sharegroup);
  // Sizes the buffers to the bounds times the content scale (a failure is
  // logged), then has the director reshape its projection.
  virtual void layoutSubviews();
  // Presents the frame.
  void swapBuffers();
  void lockOpenGLContext() {}
  void unlockOpenGLContext() {}

  // GL_RGB565 for "EAGLColorFormat565", GL_RGBA8_OES for anything else.
  GLenum convertPixelFormat(const std::string& pixelFormat) const;
  // The drawable's size in pixels that layouts size the buffers to: the
  // bounds times the content scale, or for a view that fits its surface the
  // surface's size.
  std::pair<int, int> drawableSize() const;
  // Whether the view fits its surface (see viewFittedToSurface).
  bool fitsSurface() const { return fitsSurface_; }
  // The surface of a view that fits it has become `width` x `height` pixels
  // (the window was resized): the buffers take that size and the director
  // reshapes. Sizes of zero or less are ignored; so is any size for another view.
  void setSurfaceSize(int width, int height);
  // The pixels of the surface the bounds are drawn into (origin lower left):
  // for a view that fits its surface, the bounds scaled to fit it, centred;
  // otherwise the whole drawable.
  platform::SurfaceFit viewport() const;
  // View points to surface pixels, through the viewport.
  CGPoint convertPointFromViewToSurface(const CGPoint& point) const;
  CGRect convertRectFromViewToSurface(const CGRect& rect) const;

  // Handed unchanged to the touch delegate; dropped without one.
  virtual void touchesBegan(VxTouchSet* touches, VxEvent* event);
  virtual void touchesMoved(VxTouchSet* touches, VxEvent* event);
  virtual void touchesEnded(VxTouchSet* touches, VxEvent* event);
  virtual void touchesCancelled(VxTouchSet* touches, VxEvent* event);
  // Where the platform's touches enter the engine: the records of one event
  // (as the application reports them) become engine touches, handed to the
  // operation above that `phase` names (a stationary event counts as moved).
  void touches(platform::TouchPhase phase, const std::vector<platform::Touch>& records);

  // Where the platform's typed text enters the engine, as touches do: handed
  // to the text responder, dropped without one.
  void textInput(const platform::TextInputEvent& event);
  // The object (a VxTextResponder) that takes typed text; not retained, and
  // forgotten when it goes. Setting one turns the application's text input
  // on, clearing it turns it off. Clearing with an object other than the
  // current responder changes nothing.
  void setTextResponder(platform::Object* responder);
  void resignTextResponder(platform::Object* responder);
  platform::Object* textResponder() const;

  // The surface size in pixels as of the last layout.
  CGSize surfaceSize() const { return size_; }
  const std::string& pixelFormat() const { return pixelformat_; }
  GLuint depthFormat() const { return depthFormat_; }
  platform::GLContext* context() const { return context_; }
  // Not retained.
  VxTouchDelegate* touchDelegate() const { return touchDelegate_; }
  void setTouchDelegate(VxTouchDelegate* delegate) { touchDelegate_ = delegate; }
  bool multiSampling() const { return multiSampling_; }
  // Changes only what swapBuffers does; the buffers were made at creation.
  void setMultiSampling(bool multiSampling) { multiSampling_ = multiSampling; }

  // ---- The platform view ----

  // The frame in points; a new size lays the view out again.
  const CGRect& frame() const { return frame_; }
  void setFrame(const CGRect& frame);
  // (0, 0) and the frame's size.
  CGRect bounds() const { return CGRect{CGPointZero, frame_.size}; }
  // Pixels per point of the drawable; a new value lays the view out again.
  float contentScaleFactor() const { return contentScaleFactor_; }
  void setContentScaleFactor(float scale);

 private:
  void logFailedResize() const;

  Ref<VxES2Renderer> renderer_;
  platform::GLContext* context_ = nullptr;  // the renderer's
  std::string pixelformat_ = kEAGLColorFormatRGB565;
  GLuint depthFormat_ = 0;
  bool preserveBackbuffer_ = false;
  CGSize size_{};
  bool discardFramebufferSupported_ = false;
  VxTouchDelegate* touchDelegate_ = nullptr;  // not retained
  unsigned int requestedSamples_ = 0;
  bool multiSampling_ = false;
  bool fitsSurface_ = false;
  std::pair<int, int> surfaceSize_{0, 0};  // of a view that fits its surface

  CGRect frame_{};
  float contentScaleFactor_ = 1.0f;
  Ref<VxTouchTracker> touchTracker_ = make<VxTouchTracker>();
  platform::WeakRef<platform::Object> textResponder_;
};
