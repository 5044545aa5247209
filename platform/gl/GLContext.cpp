#include "platform/gl/GLContext.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

#include <malloc.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <fmt/format.h>

#include "platform/foundation/LargePages.h"
#include "platform/image/PngCodec.h"

namespace platform {

struct GLContext::Impl {
  Config config;
  bool shared = false;
  int width = 0;
  int height = 0;
  std::string extensions;  // the GL extension names, each with a space on both sides
  std::function<void()> beforePresent;

  // Headless.
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig eglConfig = nullptr;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0;
  GLuint colorbuffer = 0;
  GLuint depthbuffer = 0;

  // Window.
  SDL_Window* window = nullptr;
  SDL_GLContext sdlContext = nullptr;

  bool createHeadless(std::string* error);
  bool allocateBuffers(int newWidth, int newHeight);
  void destroyHeadless();
  bool startVideo(std::string* error);
  bool createWindowed(std::string* error);
  void destroyWindowed();
};

namespace {

// Whether a space-separated list of names holds `name` exactly.
bool listHas(const char* list, std::string_view name) {
  if (!list || name.empty()) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    std::size_t end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string eglErrorText(const char* what) { return fmt::format("{} failed (EGL error 0x{:04X})", what, eglGetError()); }

bool validSize(int width, int height) { return width > 0 && height > 0; }

// --- Headless display ------------------------------------------------------
//
// One surfaceless display serves every headless context of the process. It is
// initialised for the first user and terminated when the last one goes.

std::mutex displayMutex;
int displayUsers = 0;
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;

EGLDisplay acquireDisplay(std::string* error) {
  std::lock_guard lock(displayMutex);
  if (sharedDisplay != EGL_NO_DISPLAY) {
    ++displayUsers;
    return sharedDisplay;
  }
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!listHas(clientExtensions, "EGL_EXT_platform_base") ||
      !listHas(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    setError(error, "EGL: the surfaceless platform (EGL_MESA_platform_surfaceless) is not available");
    return EGL_NO_DISPLAY;
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    setError(error, "EGL: eglGetPlatformDisplayEXT is missing");
    return EGL_NO_DISPLAY;
  }
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    setError(error, eglErrorText("eglGetPlatformDisplayEXT"));
    return EGL_NO_DISPLAY;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    setError(error, eglErrorText("eglInitialize"));
    return EGL_NO_DISPLAY;
  }
  if (!listHas(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    eglTerminate(display);
    setError(error, "EGL: the display has no EGL_KHR_surfaceless_context");
    return EGL_NO_DISPLAY;
  }
  sharedDisplay = display;
  displayUsers = 1;
  return display;
}

// The display stays initialised when its last context goes: terminating it
// unloads the driver, which then leaves memory it never freed behind (and a
// later context would load the driver again). It lives as long as the process.
void releaseDisplay() {
  std::lock_guard lock(displayMutex);
  if (displayUsers > 0) --displayUsers;
}

// The GL dispatch of a thread is shared by EGL and GLX: the window system
// refuses to bind a context of one while a context of the other is current on
// the thread (under X11 that is a fatal protocol error). Before binding one of
// ours, the other back end's context is released.
void releaseHeadlessOnThisThread() {
  EGLDisplay current = eglGetCurrentDisplay();
  if (current == EGL_NO_DISPLAY) return;
  {
    std::lock_guard lock(displayMutex);
    if (current != sharedDisplay) return;
  }
  eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void releaseWindowOnThisThread() {
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(nullptr, nullptr);
}

bool chooseConfig(EGLDisplay display, EGLConfig* config, std::string* error) {
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, config, 1, &count) || count < 1) {
    setError(error, "EGL: no configuration renders OpenGL ES 2");
    return false;
  }
  return true;
}

EGLContext createEglContext(EGLDisplay display, EGLConfig config, EGLContext shareWith, std::string* error) {
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    setError(error, eglErrorText("eglBindAPI"));
    return EGL_NO_CONTEXT;
  }
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, shareWith, attributes);
  if (context == EGL_NO_CONTEXT) setError(error, eglErrorText("eglCreateContext"));
  return context;
}

std::string readExtensions() {
  const auto* names = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return " " + std::string(names ? names : "") + " ";
}

bool sizeWithinLimits(int width, int height) {
  GLint maxRenderbuffer = 0;
  GLint maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  return validSize(width, height) && width <= maxRenderbuffer && height <= maxRenderbuffer &&
         width <= maxViewport[0] && height <= maxViewport[1];
}

// Clears pending GL errors so that a check after an operation sees only its own.
void drainGLErrors() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

// --- Headless framebuffer --------------------------------------------------

static GLenum colorStorageFor(GLContext::ColorFormat format, const std::string& extensions) {
  if (format == GLContext::ColorFormat::RGB565) return GL_RGB565;
  return extensions.find(" GL_OES_rgb8_rgba8 ") != std::string::npos ? GL_RGBA8_OES : GL_RGBA4;
}

// Gives the screen framebuffer's renderbuffers storage of the given size and
// answers whether the framebuffer is complete. Bindings are put back.
bool GLContext::Impl::allocateBuffers(int newWidth, int newHeight) {
  GLint previousFramebuffer = 0, previousRenderbuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
  drainGLErrors();

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, colorbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, colorStorageFor(config.color, extensions), newWidth, newHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorbuffer);
  if (depthbuffer) {
    bool packed = config.depth == GLContext::DepthFormat::Depth24Stencil8;
    glBindRenderbuffer(GL_RENDERBUFFER, depthbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, packed ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16, newWidth,
                          newHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthbuffer);
    if (packed) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthbuffer);
    }
  }
  bool complete = glGetError() == GL_NO_ERROR &&
                  glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
  return complete;
}

bool GLContext::Impl::createHeadless(std::string* error) {
  display = acquireDisplay(error);
  if (display == EGL_NO_DISPLAY) return false;
  if (!chooseConfig(display, &eglConfig, error)) return false;
  context = createEglContext(display, eglConfig, EGL_NO_CONTEXT, error);
  if (context == EGL_NO_CONTEXT) return false;
  releaseWindowOnThisThread();
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    setError(error, eglErrorText("eglMakeCurrent"));
    return false;
  }
  extensions = readExtensions();

  if (!sizeWithinLimits(config.width, config.height)) {
    setError(error, fmt::format("GL: a {}x{} framebuffer is beyond the renderer's limits", config.width,
                                config.height));
    return false;
  }
  if (config.depth == GLContext::DepthFormat::Depth24Stencil8 &&
      extensions.find(" GL_OES_packed_depth_stencil ") == std::string::npos) {
    setError(error, "GL: 24-bit depth with stencil needs GL_OES_packed_depth_stencil");
    return false;
  }
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colorbuffer);
  if (config.depth != GLContext::DepthFormat::None) glGenRenderbuffers(1, &depthbuffer);
  if (!allocateBuffers(config.width, config.height)) {
    setError(error, "GL: the screen framebuffer is incomplete");
    return false;
  }
  width = config.width;
  height = config.height;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  return true;
}

// Deletes what the headless back end made. GL objects are deleted with the
// context current (they belong to the share group, which may outlive this
// context); the calling thread's previous context is put back afterwards.
void GLContext::Impl::destroyHeadless() {
  if (display == EGL_NO_DISPLAY) return;
  if (context != EGL_NO_CONTEXT) {
    EGLDisplay previousDisplay = eglGetCurrentDisplay();
    EGLContext previousContext = eglGetCurrentContext();
    EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    bool hasObjects = framebuffer || colorbuffer || depthbuffer;
    bool current = previousContext == context;
    if (hasObjects && !current) {
      current = eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }
    if (hasObjects && current) {
      if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
      if (colorbuffer) glDeleteRenderbuffers(1, &colorbuffer);
      if (depthbuffer) glDeleteRenderbuffers(1, &depthbuffer);
    }
    if (current) {
      if (previousContext != EGL_NO_CONTEXT && previousContext != context) {
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
      } else {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
    }
    eglDestroyContext(display, context);
    context = EGL_NO_CONTEXT;
  }
  releaseDisplay();
  display = EGL_NO_DISPLAY;
}

// --- Window ------------------------------------------------------------------

static void setWindowAttributes(const GLContext::Config& config, bool shareWithCurrent) {
  bool rgb565 = config.color == GLContext::ColorFormat::RGB565;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, rgb565 ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, rgb565 ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, rgb565 ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, rgb565 ? 0 : 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depth == GLContext::DepthFormat::None      ? 0
                                         : config.depth == GLContext::DepthFormat::Depth16 ? 16
                                                                                           : 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.depth == GLContext::DepthFormat::Depth24Stencil8 ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWithCurrent ? 1 : 0);
}

bool GLContext::Impl::startVideo(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    setError(error, fmt::format("SDL: cannot start video: {}", SDL_GetError()));
    return false;
  }
  return true;
}

bool GLContext::Impl::createWindowed(std::string* error) {
  releaseHeadlessOnThisThread();
  if (!startVideo(error)) return false;
  setWindowAttributes(config, false);
  window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            config.width, config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    setError(error, fmt::format("SDL: cannot open a window: {}", SDL_GetError()));
    return false;
  }
  sdlContext = SDL_GL_CreateContext(window);
  if (!sdlContext) {
    setError(error, fmt::format("SDL: cannot create an OpenGL ES 2 context: {}", SDL_GetError()));
    return false;
  }
  if (SDL_GL_MakeCurrent(window, sdlContext) != 0) {
    setError(error, fmt::format("SDL: cannot make the context current: {}", SDL_GetError()));
    return false;
  }
  SDL_GL_SetSwapInterval(1);  // vsync where the driver has it; no error otherwise
  extensions = readExtensions();
  SDL_GL_GetDrawableSize(window, &width, &height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  return true;
}

void GLContext::Impl::destroyWindowed() {
  if (sdlContext) {
    if (SDL_GL_GetCurrentContext() == sdlContext) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(sdlContext);
    sdlContext = nullptr;
  }
  if (window) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  // SDL's video stays up for the life of the process, as the EGL display does:
  // shutting it down unloads the GL driver, which then leaves memory it never
  // freed behind, and a later window would load the driver again.
}

// --- GLContext -----------------------------------------------------------------

GLContext::GLContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GLContext::~GLContext() {
  if (impl_->config.headless) {
    impl_->destroyHeadless();
  } else {
    impl_->destroyWindowed();
  }
}

namespace {

// A software GL keeps the state of every draw that changes it (a texture, a
// uniform) in blocks of some tens of kilobytes for the frame and frees them
// when the frame is drawn: megabytes a frame when the texture switches are in
// the hundreds. With the allocator's defaults that memory, on top of the
// heap, went back to the system at the end of each frame and was faulted in
// again page by page during the next, a tenth of a millisecond per switch.
// The process keeps up to 64 MiB of freed memory at the top of its heaps, and
// blocks up to 32 MiB come from the heaps (the most the allocator's own
// adjustment would reach, fixed from the start since setting the first limit
// turns that adjustment off).
void keepFrameMemoryInTheHeap() {
#if defined(__GLIBC__) && !defined(VX_MEMORY_UNDER_ASAN)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  });
#endif
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(const Config& config, std::string* error) {
  keepFrameMemoryInTheHeap();
  if (!validSize(config.width, config.height)) {
    setError(error, fmt::format("GL: invalid framebuffer size {}x{}", config.width, config.height));
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->config = config;
  // Owned from here on, so that a failure half-way releases what was made.
  std::unique_ptr<GLContext> context(new GLContext(std::move(impl)));
  bool made = config.headless ? context->impl_->createHeadless(error) : context->impl_->createWindowed(error);
  if (!made) return nullptr;
  return context;
}

GLContext::DisplayStatus GLContext::displayStatus() {
  DisplayStatus status;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x11 && *x11) {
    status.named = x11;
  } else if (wayland && *wayland) {
    status.named = wayland;
  } else {
    status.problem = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return status;
  }
  // SDL tries the display the environment names first, unless the user chose
  // its driver: probing the other one only prints that library's complaints.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!chosen || !*chosen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, x11 && *x11 ? "x11" : "wayland", SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* why = SDL_GetError();
    status.problem = why && *why ? why : "no video device answers";
    return status;
  }
  // When no display answers, SDL falls back to drivers that show nothing.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  status.usable = !driver.empty() && driver != "offscreen" && driver != "dummy";
  if (!status.usable) status.problem = fmt::format("no display answers (only the '{}' video driver started)", driver);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
  return status;
}

bool GLContext::displayAvailable() { return displayStatus().usable; }

bool GLContext::makeCurrent() {
  if (isCurrent()) return true;  // the director asks every frame
  if (impl_->config.headless) {
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
    releaseWindowOnThisThread();
    return eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context) == EGL_TRUE;
  }
  releaseHeadlessOnThisThread();
  return SDL_GL_MakeCurrent(impl_->window, impl_->sdlContext) == 0;
}

void GLContext::releaseCurrent() {
  if (!isCurrent()) return;
  if (impl_->config.headless) {
    eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  } else {
    SDL_GL_MakeCurrent(nullptr, nullptr);
  }
}

bool GLContext::isCurrent() const {
  if (impl_->config.headless) return impl_->context != EGL_NO_CONTEXT && eglGetCurrentContext() == impl_->context;
  return impl_->sdlContext && SDL_GL_GetCurrentContext() == impl_->sdlContext;
}

bool GLContext::anyCurrent() {
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) return true;
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() != nullptr;
}

void GLContext::setBeforePresent(std::function<void()> hook) { impl_->beforePresent = std::move(hook); }

void GLContext::present() {
  if (impl_->beforePresent) impl_->beforePresent();
  if (impl_->config.headless) {
    if (isCurrent()) glFlush();
  } else if (!impl_->shared) {
    SDL_GL_SwapWindow(impl_->window);
  }
}

int GLContext::pixelWidth() const { return impl_->width; }
int GLContext::pixelHeight() const { return impl_->height; }

bool GLContext::resize(int width, int height) {
  if (impl_->shared || !validSize(width, height)) return false;
  if (!isCurrent() && !makeCurrent()) return false;
  if (!sizeWithinLimits(width, height)) return false;

  if (!impl_->config.headless) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(impl_->window, &windowWidth, &windowHeight);
    if (windowWidth != width || windowHeight != height) SDL_SetWindowSize(impl_->window, width, height);
    SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
    return true;
  }
  if (width == impl_->width && height == impl_->height) return true;
  if (!impl_->allocateBuffers(width, height)) {
    impl_->allocateBuffers(impl_->width, impl_->height);  // put the previous size back
    return false;
  }
  impl_->width = width;
  impl_->height = height;
  return true;
}

bool GLContext::isHeadless() const { return impl_->config.headless; }

SDL_Window* GLContext::window() const { return impl_->shared ? nullptr : impl_->window; }

unsigned GLContext::defaultFramebuffer() const { return impl_->framebuffer; }

bool GLContext::hasExtension(std::string_view name) const {
  if (name.empty() || name.find(' ') != std::string_view::npos) return false;
  return impl_->extensions.find(" " + std::string(name) + " ") != std::string::npos;
}

std::vector<std::uint8_t> GLContext::readPixels() {
  if (impl_->shared || impl_->width <= 0 || impl_->height <= 0) return {};
  if (!isCurrent() && !makeCurrent()) return {};

  GLint previousFramebuffer = 0, previousAlignment = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);

  const std::size_t rowBytes = static_cast<std::size_t>(impl_->width) * 4;
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(impl_->height));
  glReadPixels(0, 0, impl_->width, impl_->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));

  // The GL hands the bottom row first.
  for (std::size_t top = 0, bottom = static_cast<std::size_t>(impl_->height) - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
  }
  return pixels;
}

bool GLContext::saveScreenshot(const std::filesystem::path& file) {
  std::vector<std::uint8_t> pixels = readPixels();
  if (pixels.empty()) return false;
  return writePng(file, pixels.data(), impl_->width, impl_->height, static_cast<std::size_t>(impl_->width) * 4);
}

std::unique_ptr<GLContext> GLContext::createSharedContext(std::string* error) {
  if (!isCurrent() && !makeCurrent()) {
    setError(error, "GL: the context to share with cannot be made current on this thread");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->config = impl_->config;
  impl->config.width = 0;
  impl->config.height = 0;
  impl->shared = true;
  impl->extensions = impl_->extensions;

  if (impl_->config.headless) {
    Impl& made = *impl;
    std::unique_ptr<GLContext> context(new GLContext(std::move(impl)));
    made.display = acquireDisplay(error);
    if (made.display == EGL_NO_DISPLAY) return nullptr;
    made.eglConfig = impl_->eglConfig;
    made.context = createEglContext(made.display, made.eglConfig, impl_->context, error);
    if (made.context == EGL_NO_CONTEXT) return nullptr;
    return context;
  }

  // SDL shares with the context current at creation time and makes the new
  // context current; the hidden window gives it a drawable of its own.
  Impl& made = *impl;
  std::unique_ptr<GLContext> context(new GLContext(std::move(impl)));
  if (!made.startVideo(error)) return nullptr;
  setWindowAttributes(made.config, true);
  made.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (made.window) made.sdlContext = SDL_GL_CreateContext(made.window);
  std::string sdlError = SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  SDL_GL_MakeCurrent(impl_->window, impl_->sdlContext);
  if (!made.window || !made.sdlContext) {
    setError(error, fmt::format("SDL: cannot create a shared context: {}", sdlError));
    return nullptr;
  }
  return context;
}

}  // namespace platform
