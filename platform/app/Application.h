#pragma once
// The application shell's event pump. Each run-loop turn it reads the SDL
// window's events (when there is a window) and the events a test injected, and
// turns them into touches, life-cycle changes, memory warnings and resizes for
// its delegate. The mouse with its left button held acts as one finger.
// While text input is on (startTextInput), typed text, the input method's
// composition and the backspace and return keys go to the delegate as text
// input events; while it is off they are dropped.

#include <optional>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/app/ApplicationDelegate.h"
#include "platform/app/Touch.h"
#include "platform/foundation/RunLoopSource.h"

namespace platform {

class Clock;

class Application final : public RunLoopSource {
 public:
  static constexpr Stage kStage = Stage::Input;

  // Active: focused and in front. Inactive: visible but not focused (also the
  // state at start, until the window first gains focus). Background: minimised.
  enum class State { Active, Inactive, Background };

  // The process-wide application, reading Clock::shared().
  static Application& shared();

  // `clock` stamps the touches; null means Clock::shared() at each use. The
  // clock must outlive the application.
  explicit Application(Clock* clock = nullptr);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Not owned; null drops every report.
  ApplicationDelegate* delegate() const { return delegate_; }
  void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }

  // The SDL window whose events are read (not owned; null stops reading SDL
  // events). Takes the window's size and its drawable size in pixels.
  void setWindow(SDL_Window* window);
  SDL_Window* window() const { return window_; }

  // The view's size in points. The view is drawn scaled to fit the surface,
  // aspect kept and centred (platform::fitToSurface), and mouse and finger
  // positions are taken back through the same fit, so a position in the bars
  // falls outside the view.
  void setViewSize(float widthPoints, float heightPoints);
  // The window's size in the coordinates of its mouse events; with no SDL
  // window it is also the surface size in pixels.
  void setWindowSize(int width, int height);

  // Queues an event as if SDL had reported it; delivered by the next poll().
  // Main thread only.
  void inject(const SDL_Event& event);

  // Delivers the queued events, then the SDL window's pending events.
  void poll() override;
  // Now when events are queued; with an SDL window, soon (SDL events must be
  // polled for); otherwise none.
  std::optional<double> nextDeadline() const override;

  // Text input on or off (the window's input method follows when there is a
  // window). Main thread only.
  void startTextInput();
  void stopTextInput();
  bool isTextInputActive() const { return textInput_; }
  // Whether typing brings up a keyboard on the screen (one that covers the
  // lower part of the view): the value set with setScreenKeyboard when there
  // is one, else SDL's answer for the window (none without a window).
  // Screens that make room for such a keyboard ask this.
  bool hasScreenKeyboard() const;
  void setScreenKeyboard(std::optional<bool> shown) { screenKeyboard_ = shown; }

  State state() const { return state_; }
  bool isFocused() const { return focused_; }
  // Set once the window was closed or the process was asked to quit; every
  // later event is dropped.
  bool isTerminated() const { return terminated_; }

 private:
  struct ActiveTouch {
    Touch::Id id;
    TouchPoint location;
  };

  void handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void handleMouseButton(const SDL_MouseButtonEvent& event);
  void handleMouseMotion(const SDL_MouseMotionEvent& event);
  void handleFinger(const SDL_TouchFingerEvent& event);
  void handleKey(const SDL_KeyboardEvent& event);
  void deliverText(TextInputEvent::Kind kind, std::string text);

  void focusGained();
  void focusLost();
  void minimised();
  void restored();
  void resized(int width, int height);

  void beginTouch(Touch::Id id, TouchPoint location);
  void moveTouch(Touch::Id id, TouchPoint location);
  void endTouch(Touch::Id id, TouchPoint location);
  void cancelTouch(Touch::Id id);
  void cancelAllTouches();
  ActiveTouch* findTouch(Touch::Id id);
  void deliver(TouchPhase phase, Touch::Id id, TouchPoint location, TouchPoint previous);

  TouchPoint fromWindow(float x, float y) const;
  TouchPoint fromNormalised(float x, float y) const;
  // A surface pixel position (origin at the upper left) in view points: the
  // view is scaled to fit the surface, aspect kept and centred, as it is drawn.
  TouchPoint fromSurface(float x, float y) const;
  double now() const;

  Clock* clock_;
  ApplicationDelegate* delegate_ = nullptr;
  SDL_Window* window_ = nullptr;
  float viewWidth_ = 0;
  float viewHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  std::pair<int, int> pixelSize_{0, 0};
  std::vector<SDL_Event> injected_;
  std::vector<ActiveTouch> touches_;  // in the order they began
  State state_ = State::Inactive;
  bool focused_ = false;
  bool terminated_ = false;
  bool textInput_ = false;
  std::optional<bool> screenKeyboard_;
};

}  // namespace platform
