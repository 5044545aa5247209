/*
 * Sets up a named timing record and formats it as one line of text.
 */
#include "engine/core/VxProfilingTimer.h"

#include <fmt/format.h>

#include "platform/foundation/Clock.h"

bool VxProfilingTimer::initWithName(const std::string& name) {
  name_ = name;
  reset();
  return true;
}

void VxProfilingTimer::reset() {
  numberOfCalls_ = 0;
  averageTime_ = 0;
  totalTime_ = 0;
  // Starts high so that a smaller measurement could replace it.
  minTime_ = 10000;
  maxTime_ = 0;
  startTime_ = platform::Clock::shared().timeOfDay();
}

std::string VxProfilingTimer::description() const {
  // The total is converted to seconds: 1500 ms prints as 1.50s.
  return fmt::format("{} ::\tavg: {:f}ms,\tmin: {:f}ms,\tmax: {:f}ms,\ttotal: {:.2f}s,\tnr calls: {}", name_,
                     averageTime_, minTime_, maxTime_, totalTime_ / 1000.0, numberOfCalls_);
}
