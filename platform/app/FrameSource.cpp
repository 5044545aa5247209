#include "platform/app/FrameSource.h"

#include <cmath>
#include <limits>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {

// Clock readings a hair short of a refresh time still count as that refresh.
constexpr double kRefreshTolerance = 1e-6;

}  // namespace

FrameSource::FrameSource(Clock* clock) : clock_(clock) {}

int FrameSource::intervalFromSeconds(double seconds) {
  double refreshes = std::round(seconds * kRefreshRate);
  if (!(refreshes >= 1)) return 1;  // also NaN
  if (refreshes >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(refreshes);
}

bool FrameSource::setFrameInterval(int refreshes) {
  if (refreshes < 1) return false;
  interval_ = refreshes;
  return true;
}

void FrameSource::setCallback(std::function<void(double timestamp)> callback) {
  callback_ = std::move(callback);
}

void FrameSource::start() {
  if (running_) return;
  running_ = true;
  startTime_ = now();
  lastRefresh_ = 0;
}

void FrameSource::stop() { running_ = false; }

void FrameSource::poll() {
  if (!running_) return;
  double elapsed = (now() - startTime_) * kRefreshRate;
  if (!(elapsed >= 0)) return;  // the clock went back before the start
  if (elapsed >= static_cast<double>(std::numeric_limits<long long>::max() / 2)) return;
  auto current = static_cast<long long>(std::floor(elapsed + kRefreshTolerance));
  if (current - lastRefresh_ < interval_) return;
  fire(current);
}

std::optional<double> FrameSource::nextDeadline() const {
  if (!running_) return std::nullopt;
  return refreshTime(lastRefresh_ + interval_);
}

bool FrameSource::tick() {
  if (!running_) return false;
  fire(lastRefresh_ + interval_);
  return true;
}

void FrameSource::fire(long long refresh) {
  lastRefresh_ = refresh;
  if (!callback_) return;
  // A copy, so that the callback may replace itself or stop and restart the source.
  auto callback = callback_;
  callback(refreshTime(refresh));
}

double FrameSource::refreshTime(long long refresh) const {
  return startTime_ + static_cast<double>(refresh) / kRefreshRate;
}

double FrameSource::now() const { return clock_ ? clock_->now() : Clock::shared().now(); }

}  // namespace platform
