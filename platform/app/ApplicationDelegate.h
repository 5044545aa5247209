#pragma once
// What the application tells the game: touches, life-cycle changes, memory
// warnings and resizes. Every operation does nothing unless overridden.

#include <vector>

#include "platform/app/TextInput.h"
#include "platform/app/Touch.h"

namespace platform {

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;

  // The touches of one event, all in `phase` (began, moved, ended or cancelled).
  virtual void touches(TouchPhase /*phase*/, const std::vector<Touch>& /*touches*/) {}
  // Typed text and editing keys, reported only while text input is on.
  virtual void textInput(const TextInputEvent& /*event*/) {}

  virtual void applicationWillResignActive() {}
  virtual void applicationDidBecomeActive() {}
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  virtual void applicationWillTerminate() {}
  virtual void applicationDidReceiveMemoryWarning() {}

  // The drawing surface now measures this many pixels.
  virtual void viewDidResize(int /*pixelWidth*/, int /*pixelHeight*/) {}
};

}  // namespace platform
