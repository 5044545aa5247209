#pragma once
// The display link: a 60 Hz refresh clock that calls back every n-th refresh.
// Refreshes fall at t0 + k/60 on the clock, t0 being the time of start(). A
// poll fires at most once, when at least n refreshes have passed since the
// last firing (or the start); after a stall it fires once and counts the next
// n refreshes from there, so frames never come in a burst.

#include <functional>
#include <optional>

#include "platform/foundation/RunLoopSource.h"

namespace platform {

class Clock;

class FrameSource final : public RunLoopSource {
 public:
  static constexpr Stage kStage = Stage::Frame;
  static constexpr int kRefreshRate = 60;

  // `clock` is read for the refresh times; null means Clock::shared() at each
  // use. The clock must outlive the source.
  explicit FrameSource(Clock* clock = nullptr);
  FrameSource(const FrameSource&) = delete;
  FrameSource& operator=(const FrameSource&) = delete;

  // Refreshes per firing, from a frame duration in seconds: the nearest whole
  // number, at least 1 (1/60 s -> 1, 1/30 s -> 2, 0.25 s -> 15).
  static int intervalFromSeconds(double seconds);

  int frameInterval() const { return interval_; }
  // Fires every `refreshes` refreshes; refuses (false, nothing changed) below 1.
  bool setFrameInterval(int refreshes);

  // Receives the refresh time of each firing.
  void setCallback(std::function<void(double timestamp)> callback);

  // Starts counting refreshes from now; nothing when already running.
  void start();
  void stop();
  bool isRunning() const { return running_; }

  void poll() override;
  // The refresh time of the next firing while running; none when stopped.
  std::optional<double> nextDeadline() const override;

  // Fires now as if the next due refresh had come, whatever the clock says;
  // false (and nothing fired) when stopped.
  bool tick();

 private:
  void fire(long long refresh);
  double refreshTime(long long refresh) const;
  double now() const;

  Clock* clock_;
  std::function<void(double)> callback_;
  int interval_ = 1;
  bool running_ = false;
  double startTime_ = 0;
  long long lastRefresh_ = 0;  // index of the last firing, 0 at start
};

}  // namespace platform
