/*
 * Turns SDL events, read from the window's queue or injected, into delegate calls for the life
 * cycle, touches, text input and resizes. poll() feeds each event to handle(), which sorts it by
 * type; window events move the state between Active, Inactive and Background, while mouse and
 * finger events share one list of active touches. Touch positions are scaled to surface pixels and
 * then fitted to the view, so they depend on the window, pixel and view sizes stored beforehand.
 * Once terminated_ is set, handle() drops what follows.
 */
#include "platform/app/Application.h"

#include <algorithm>
#include <cstring>

#include "platform/app/surfaceFit.h"
#include "platform/foundation/Clock.h"

namespace platform {

namespace {

// With an SDL window the loop cannot be woken by SDL, so it polls this often.
constexpr double kSdlPollPeriod = 0.01;
// Events read from SDL in one turn at most, so that a flood cannot hold up frames.
constexpr int kMaxSdlEventsPerPoll = 512;

}  // namespace

Application& Application::shared() {
  static Application application;
  return application;
}

Application::Application(Clock* clock) : clock_(clock) {}

// Takes over the window's sizes without a viewDidResize call. A null window, or a size reported as
// 0, leaves the earlier sizes in place.
void Application::setWindow(SDL_Window* window) {
  window_ = window;
  if (!window_) return;
  // SDL turns text input on with the window; it follows our switch instead.
  if (textInput_) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width > 0 && height > 0) {
    windowWidth_ = width;
    windowHeight_ = height;
  }
  int pixelWidth = 0;
  int pixelHeight = 0;
  SDL_GL_GetDrawableSize(window_, &pixelWidth, &pixelHeight);
  if (pixelWidth > 0 && pixelHeight > 0) {
    pixelSize_ = {pixelWidth, pixelHeight};
  } else if (width > 0 && height > 0) {
    // With no drawable size to go by, one pixel per window unit is assumed.
    pixelSize_ = {width, height};
  }
}

void Application::setViewSize(float widthPoints, float heightPoints) {
  // Written as !(x > 0) so that NaN is refused too; the old size then stays.
  if (!(widthPoints > 0) || !(heightPoints > 0)) return;
  viewWidth_ = widthPoints;
  viewHeight_ = heightPoints;
}

void Application::setWindowSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  windowWidth_ = width;
  windowHeight_ = height;
  // Without a window there is no drawable to ask, so pixels equal window units. With one, the
  // pixel size is left to what SDL reports.
  if (!window_) pixelSize_ = {width, height};
}

void Application::inject(const SDL_Event& event) { injected_.push_back(event); }

void Application::poll() {
  // Events injected while these are delivered wait for the next turn.
  std::vector<SDL_Event> pending;
  // The swap also keeps this loop's vector unchanged when a handler injects an event, which could
  // otherwise reallocate it in mid-loop.
  pending.swap(injected_);
  for (const auto& event : pending) handle(event);

  if (!window_) return;
  SDL_Event event;
  // The count is tested first: at the limit SDL_PollEvent is not called, so no event is taken from
  // the queue and then lost.
  for (int count = 0; count < kMaxSdlEventsPerPoll && SDL_PollEvent(&event); ++count) handle(event);
}

// Waiting injected events are due at once. Otherwise a window asks for a turn 0.01 seconds from
// now, and with neither there is no deadline.
std::optional<double> Application::nextDeadline() const {
  if (!injected_.empty()) return now();
  if (window_) return now() + kSdlPollPeriod;
  return std::nullopt;
}

void Application::handle(const SDL_Event& event) {
  // SDL follows the closing of its last window with a quit; this test keeps the delegate from
  // being told twice.
  if (terminated_) return;
  switch (event.type) {
    case SDL_QUIT:
      terminated_ = true;
      if (delegate_) delegate_->applicationWillTerminate();
      break;
    case SDL_APP_LOWMEMORY:
      if (delegate_) delegate_->applicationDidReceiveMemoryWarning();
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleMouseButton(event.button);
      break;
    case SDL_MOUSEMOTION:
      handleMouseMotion(event.motion);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      handleFinger(event.tfinger);
      break;
    case SDL_TEXTINPUT:
      // The text is NUL-terminated within its fixed buffer.
      deliverText(TextInputEvent::Kind::Insert,
                  std::string(event.text.text, strnlen(event.text.text, sizeof event.text.text)));
      break;
    case SDL_TEXTEDITING:
      deliverText(TextInputEvent::Kind::Editing,
                  std::string(event.edit.text, strnlen(event.edit.text, sizeof event.edit.text)));
      break;
    case SDL_KEYDOWN:
      handleKey(event.key);
      break;
    default:
      break;
  }
}

// ---- text input ----

void Application::startTextInput() {
  // The switch is remembered even without a window, and setWindow() applies it when one arrives.
  if (textInput_) return;
  textInput_ = true;
  if (window_) SDL_StartTextInput();
}

bool Application::hasScreenKeyboard() const {
  // An explicit setting, even false, outranks what SDL reports.
  if (screenKeyboard_) return *screenKeyboard_;
  return window_ && SDL_HasScreenKeyboardSupport() == SDL_TRUE;
}

void Application::stopTextInput() {
  if (!textInput_) return;
  textInput_ = false;
  if (window_) SDL_StopTextInput();
}

void Application::handleKey(const SDL_KeyboardEvent& event) {
  switch (event.keysym.sym) {
    // These keys produce no SDL_TEXTINPUT event, so they are translated here; typed characters
    // arrive through handle() as text.
    case SDLK_BACKSPACE:
      deliverText(TextInputEvent::Kind::Backspace, {});
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      deliverText(TextInputEvent::Kind::Return, {});
      break;
    default:
      break;
  }
}

void Application::deliverText(TextInputEvent::Kind kind, std::string text) {
  if (!textInput_ || !delegate_) return;
  delegate_->textInput(TextInputEvent{kind, std::move(text)});
}

// ---- life cycle ----

void Application::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusGained();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focusLost();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      restored();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      resized(event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      terminated_ = true;
      if (delegate_) delegate_->applicationWillTerminate();
      break;
    default:
      break;
  }
}

void Application::focusGained() {
  // Recorded in the background too, because restored() reads it to decide whether to become
  // active.
  focused_ = true;
  // A minimised window becomes active only once it is restored.
  if (state_ != State::Inactive) return;
  state_ = State::Active;
  if (delegate_) delegate_->applicationDidBecomeActive();
}

void Application::focusLost() {
  focused_ = false;
  // Without focus the release of a held button or finger may never arrive.
  cancelAllTouches();
  // Losing focus while already inactive or in the background changes no state and makes no second
  // resign call.
  if (state_ != State::Active) return;
  state_ = State::Inactive;
  if (delegate_) delegate_->applicationWillResignActive();
}

void Application::minimised() {
  cancelAllTouches();
  if (state_ == State::Background) return;
  // Passes through Inactive so that the delegate hears of resigning before the background. If
  // focus was lost first, that call has been made and only the background one follows.
  if (state_ == State::Active) {
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillResignActive();
  }
  state_ = State::Background;
  if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::restored() {
  // Also reported when a maximised window returns to its size: nothing then.
  if (state_ != State::Background) return;
  state_ = State::Inactive;
  if (delegate_) delegate_->applicationWillEnterForeground();
  // If the focus came back before the restore, both steps happen here; otherwise focusGained()
  // takes the second one later.
  if (focused_) {
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive();
  }
}

void Application::resized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  windowWidth_ = width;
  windowHeight_ = height;
  std::pair<int, int> pixels{width, height};
  if (window_) {
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GL_GetDrawableSize(window_, &pixelWidth, &pixelHeight);
    if (pixelWidth > 0 && pixelHeight > 0) pixels = {pixelWidth, pixelHeight};
  }
  // The window units above are stored even when the pixel size is unchanged, as fromWindow()
  // scales by them; the delegate hears only of a new pixel size.
  if (pixels == pixelSize_) return;
  pixelSize_ = pixels;
  if (delegate_) delegate_->viewDidResize(pixels.first, pixels.second);
}

// ---- touches ----

void Application::handleMouseButton(const SDL_MouseButtonEvent& event) {
  // Touch screens also produce mouse events; their finger events are used instead.
  if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
  auto location = fromWindow(static_cast<float>(event.x), static_cast<float>(event.y));
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    beginTouch(Touch::kMouseId, location);
  } else {
    endTouch(Touch::kMouseId, location);
  }
}

void Application::handleMouseMotion(const SDL_MouseMotionEvent& event) {
  if (event.which == SDL_TOUCH_MOUSEID) return;
  if (!(event.state & SDL_BUTTON_LMASK)) {
    // The button is up though its release was never seen: the touch cannot go on.
    if (findTouch(Touch::kMouseId)) cancelTouch(Touch::kMouseId);
    return;
  }
  moveTouch(Touch::kMouseId, fromWindow(static_cast<float>(event.x), static_cast<float>(event.y)));
}

void Application::handleFinger(const SDL_TouchFingerEvent& event) {
  // Touches that SDL makes up from the mouse; the mouse events are used instead.
  if (event.touchId == SDL_MOUSE_TOUCHID) return;
  auto id = static_cast<Touch::Id>(event.fingerId);
  auto location = fromNormalised(event.x, event.y);
  switch (event.type) {
    case SDL_FINGERDOWN:
      beginTouch(id, location);
      break;
    case SDL_FINGERMOTION:
      moveTouch(id, location);
      break;
    // handle() sends only the three finger types here, so this is the release.
    default:
      endTouch(id, location);
      break;
  }
}

void Application::beginTouch(Touch::Id id, TouchPoint location) {
  if (findTouch(id)) return;  // already down: its own release ends it
  touches_.push_back({id, location});
  deliver(TouchPhase::Began, id, location, location);
}

void Application::moveTouch(Touch::Id id, TouchPoint location) {
  auto* touch = findTouch(id);
  if (!touch) return;  // cancelled, or pressed before we could see it
  auto previous = touch->location;
  // Stored before the delivery: the next move needs it as its previous point, and the delegate's
  // call may change touches_ and leave the pointer dangling.
  touch->location = location;
  deliver(TouchPhase::Moved, id, location, previous);
}

void Application::endTouch(Touch::Id id, TouchPoint location) {
  auto* touch = findTouch(id);
  if (!touch) return;
  // Copied out first, since the erase below invalidates the pointer.
  auto previous = touch->location;
  // Removed before the delivery, so that a cancelAllTouches() set off by the delegate cannot also
  // cancel a touch that has ended.
  std::erase_if(touches_, [id](const ActiveTouch& t) { return t.id == id; });
  deliver(TouchPhase::Ended, id, location, previous);
}

void Application::cancelTouch(Touch::Id id) {
  auto* touch = findTouch(id);
  if (!touch) return;
  // A cancel brings no position of its own, so the last known one serves as both location and
  // previous.
  auto location = touch->location;
  std::erase_if(touches_, [id](const ActiveTouch& t) { return t.id == id; });
  deliver(TouchPhase::Cancelled, id, location, location);
}

void Application::cancelAllTouches() {
  if (touches_.empty()) return;
  std::vector<ActiveTouch> cancelled;
  // The list is emptied first, with or without a delegate, so later moves and releases of these
  // touches find nothing. The delegate then gets them all in one call with one timestamp.
  cancelled.swap(touches_);
  if (!delegate_) return;
  std::vector<Touch> touches;
  touches.reserve(cancelled.size());
  double timestamp = now();
  for (const auto& active : cancelled) {
    touches.push_back({active.id, TouchPhase::Cancelled, active.location, active.location, timestamp, 1});
  }
  delegate_->touches(TouchPhase::Cancelled, touches);
}

// The pointer is good only until touches_ next gains or loses an entry.
Application::ActiveTouch* Application::findTouch(Touch::Id id) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const ActiveTouch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

void Application::deliver(TouchPhase phase, Touch::Id id, TouchPoint location, TouchPoint previous) {
  if (!delegate_) return;
  delegate_->touches(phase, {{id, phase, location, previous, now(), 1}});
}

TouchPoint Application::fromWindow(float x, float y) const {
  // Window units to surface pixels (they differ on a high-density display).
  const auto [pixelWidth, pixelHeight] = pixelSize_;
  // A window 800 units wide with 1600 pixels gives 2, so x 100 becomes 200. An unknown size gives
  // 1.
  const float scaleX = windowWidth_ > 0 && pixelWidth > 0 ? static_cast<float>(pixelWidth) / windowWidth_ : 1.0f;
  const float scaleY =
      windowHeight_ > 0 && pixelHeight > 0 ? static_cast<float>(pixelHeight) / windowHeight_ : 1.0f;
  return fromSurface(x * scaleX, y * scaleY);
}

TouchPoint Application::fromNormalised(float x, float y) const {
  const auto [pixelWidth, pixelHeight] = pixelSize_;
  // SDL's finger coordinates run from 0 to 1: x 0.5 on a surface 1600 pixels wide is pixel 800,
  // which is then fitted to the view.
  if (pixelWidth > 0 && pixelHeight > 0) {
    return fromSurface(x * static_cast<float>(pixelWidth), y * static_cast<float>(pixelHeight));
  }
  // Without a pixel size the fraction is scaled straight to the view, or to the window where the
  // view size is not set.
  float width = viewWidth_ > 0 ? viewWidth_ : static_cast<float>(windowWidth_);
  float height = viewHeight_ > 0 ? viewHeight_ : static_cast<float>(windowHeight_);
  return {x * width, y * height};
}

TouchPoint Application::fromSurface(float x, float y) const {
  const auto [pixelWidth, pixelHeight] = pixelSize_;
  // Without a view or a surface size there is nothing to fit, so the point passes through in
  // pixels.
  if (!(viewWidth_ > 0) || !(viewHeight_ > 0) || pixelWidth <= 0 || pixelHeight <= 0) return {x, y};
  const SurfaceFit fit = fitToSurface(viewWidth_, viewHeight_, pixelWidth, pixelHeight);
  return surfaceToView(x, y, fit, pixelHeight, viewWidth_, viewHeight_);
}

// A null clock_ means the shared clock, looked up at each call.
double Application::now() const { return clock_ ? clock_->now() : Clock::shared().now(); }

}  // namespace platform
