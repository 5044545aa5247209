#pragma once
// An OpenGL ES 2.0 context and the framebuffer that stands for the screen.
//
// Two back ends behind one class:
// - headless: a surfaceless EGL context (Mesa) drawing into a framebuffer
//   object of the requested size; defaultFramebuffer() names that object, so
//   the engine binds it wherever it would bind the screen;
// - window: an SDL2 window with a GLES2 context; defaultFramebuffer() is 0.
// A second context in the same share group (createSharedContext) serves a
// loader thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace platform {

class GLContext {
 public:
  enum class ColorFormat { RGBA8, RGB565 };
  enum class DepthFormat { None, Depth16, Depth24Stencil8 };

  struct Config {
    int width = 0;  // pixels
    int height = 0;
    bool headless = true;
    ColorFormat color = ColorFormat::RGBA8;
    DepthFormat depth = DepthFormat::None;
    std::string title;  // window title (window mode)
  };

  // Makes the context and its screen framebuffer and leaves the context
  // current on the calling thread, with the screen framebuffer bound and the
  // viewport covering it. On failure answers null and, when `error` is given,
  // stores a description there. The first call also has the process keep the
  // memory its heaps free (up to 64 MiB) instead of handing it back to the
  // system, so that the GL's per-frame memory is not faulted in every frame.
  static std::unique_ptr<GLContext> create(const Config& config, std::string* error = nullptr);

  // The display the environment names (DISPLAY, else WAYLAND_DISPLAY), and
  // whether a window can be opened on it: SDL starts its video subsystem on a
  // display (not on its offscreen or dummy driver, which it falls back to
  // when the display named cannot be opened). `problem` says why not.
  struct DisplayStatus {
    std::string named;  // empty: the environment names none
    bool usable = false;
    std::string problem;
  };
  static DisplayStatus displayStatus();
  // Whether a window can be opened (displayStatus().usable).
  static bool displayAvailable();

  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // Makes the context current on the calling thread, releasing there a context
  // of the other back end (a thread cannot hold an EGL and an SDL context at
  // once). False when it is current on another thread or the platform refuses.
  bool makeCurrent();
  // Leaves the calling thread without this context; nothing when this context
  // is not current there.
  void releaseCurrent();
  // Whether this context is current on the calling thread.
  bool isCurrent() const;
  // Whether any GL context (of either back end, made here or elsewhere) is
  // current on the calling thread.
  static bool anyCurrent();

  // Ends a frame: calls the before-present hook, then swaps the window's
  // buffers, or flushes in headless mode.
  void present();
  // Called at each present() while the finished frame can still be read back
  // (a window's back buffer is undefined after the swap); empty for none.
  void setBeforePresent(std::function<void()> hook);

  // Size of the screen framebuffer in pixels (0 x 0 for a shared context).
  int pixelWidth() const;
  int pixelHeight() const;
  // Headless: reallocates the screen framebuffer's buffers at the new size
  // (same framebuffer and renderbuffer names; bindings and viewport are left
  // as they were; GL errors pending before the call are cleared). Window: sets the window to that size when it differs and
  // takes the drawable's size. False, with nothing changed, for a size of zero
  // or less or beyond what the GL allows, and for a shared context.
  bool resize(int width, int height);

  bool isHeadless() const;
  // The window (null in headless mode and for a shared context).
  SDL_Window* window() const;
  // The framebuffer that stands for the screen: the headless framebuffer
  // object, or 0 in window mode.
  unsigned defaultFramebuffer() const;
  // Whether the GL reports the extension (exact name, e.g. "GL_OES_rgb8_rgba8").
  bool hasExtension(std::string_view name) const;

  // The screen framebuffer's pixels as RGBA8, top row first; makes the context
  // current when it is not. In window mode read before present(). Empty when
  // the context cannot be made current and for a shared context.
  std::vector<std::uint8_t> readPixels();
  // readPixels() written to a PNG file. False on any failure.
  bool saveScreenshot(const std::filesystem::path& file);

  // A second context in the same share group, for a loader thread: textures
  // and buffers made in either are visible in both. Call it on the thread where
  // this context is current (it stays current there). The new context is not
  // current anywhere; the loader thread calls makeCurrent() on it, and
  // releaseCurrent() when done. Headless it is a surfaceless EGL context; in
  // window mode an SDL context on a hidden 1x1 window of its own, because a
  // window surface may be current on one thread only. Destroy it on the thread
  // that created it, after the loader thread released it. Null on failure.
  std::unique_ptr<GLContext> createSharedContext(std::string* error = nullptr);

 private:
  struct Impl;
  explicit GLContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
