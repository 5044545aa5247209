#include "engine/core/VxDirectorDisplayLink.h"

#include <cmath>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Refreshes of 60 Hz per frame: floor(interval x 60), at least 1. The small
// allowance keeps an interval such as 1/60 s at 1 whatever its rounding.
int refreshesPerFrame(double interval) {
  double refreshes = std::floor(interval * platform::FrameSource::kRefreshRate + 1e-9);
  if (!(refreshes >= 1)) return 1;  // also NaN
  if (refreshes >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(refreshes);
}

}  // namespace

VxDirectorDisplayLink* VxDirectorDisplayLink::sharedDirector() {
  return sharedDirectorOfClass<VxDirectorDisplayLink>();
}

VxDirectorDisplayLink::VxDirectorDisplayLink() = default;

VxDirectorDisplayLink::~VxDirectorDisplayLink() {
  // Only a director that does not animate is destroyed; the source is out of
  // the run loop already, this is for certainty.
  displayLink_.stop();
  platform::RunLoop::main().removeSource(&displayLink_);
}

void VxDirectorDisplayLink::startAnimation() {
  VxDirectorIOS::startAnimation();
  if (isAnimating()) return;

  setLastUpdate(platform::Clock::shared().timeOfDay());
  displayLink_.setFrameInterval(refreshesPerFrame(animationInterval()));
  // The callback holds the director while the source is installed.
  Ref<VxDirectorDisplayLink> self(this);
  displayLink_.setCallback([self](double timestamp) { self->mainLoop(timestamp); });
  displayLink_.start();
  platform::RunLoop::main().addSource(&displayLink_, platform::FrameSource::kStage);
  setAnimating(true);
}

void VxDirectorDisplayLink::stopAnimation() {
  if (!isAnimating()) return;
  // Dropping the callback may drop the last hold on this director.
  Ref<VxDirectorDisplayLink> keep(this);
  displayLink_.stop();
  platform::RunLoop::main().removeSource(&displayLink_);
  displayLink_.setCallback(nullptr);
  setAnimating(false);
}

void VxDirectorDisplayLink::setAnimationInterval(double interval) {
  animationInterval_ = interval;
  if (isAnimating()) {
    stopAnimation();
    startAnimation();
  }
}

void VxDirectorDisplayLink::mainLoop(double timestamp) {
  timestamp_ = timestamp;
  drawScene();
}

void VxDirectorDisplayLink::calculateDeltaTime() {
  if (nextDeltaTimeZero() || lastDisplayTime_ == 0) {
    setDt(0);
    setNextDeltaTimeZero(false);
  } else {
    double dt = timestamp_ - lastDisplayTime_;
    setDt(dt < 0 ? 0.0f : static_cast<float>(dt));
  }
  lastDisplayTime_ = timestamp_;
  if (displayStats()) setLastUpdate(platform::Clock::shared().timeOfDay());
}
