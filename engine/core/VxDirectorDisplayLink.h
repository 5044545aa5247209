#pragma once
// The director driven by the display refresh: a frame source on the main run
// loop calls mainLoop every animationInterval (in whole refreshes of 60 Hz),
// and the time step is the difference of the refresh timestamps.
//
// While it animates, the frame source's callback holds the director, so an
// animating director is never destroyed.

#include "engine/core/VxDirectorIOS.h"
#include "platform/app/FrameSource.h"

class VxDirectorDisplayLink : public VxDirectorIOS {
 public:
  // The single director; made as a VxDirectorDisplayLink when there is none.
  static VxDirectorDisplayLink* sharedDirector();

  VxDirectorDisplayLink();
  ~VxDirectorDisplayLink() override;

  // Makes the next time step 0; unless animating, installs the frame source
  // with floor(animationInterval x 60) refreshes per frame (at least 1).
  void startAnimation() override;
  // Removes the frame source: no frames until startAnimation.
  void stopAnimation() override;
  // Stores the interval; a running frame source is restarted with it.
  void setAnimationInterval(double interval) override;

  // The frame source's callback with the refresh timestamp: one frame.
  void mainLoop(double timestamp);
  // The timestamp minus the previous frame's; 0 for the first frame, after
  // setNextDeltaTimeZero and when the timestamp goes back.
  void calculateDeltaTime() override;

  // The frame source while animating, null otherwise.
  platform::FrameSource* displayLink() { return isAnimating() ? &displayLink_ : nullptr; }

 private:
  platform::FrameSource displayLink_;
  double lastDisplayTime_ = 0;
  double timestamp_ = 0;  // of the frame being drawn
};
