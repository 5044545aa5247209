#pragma once
// Time sources. The engine and the run loop read time from a Clock so that
// headless tests drive frames with a virtual clock.

#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double now() const = 0;
  // Time of day: seconds since the Unix epoch, with microseconds.
  virtual double timeOfDay() const = 0;

  // The process-wide clock: the real one unless a test installs another.
  static Clock& shared();
  // Installs `clock` as the shared clock (null restores the real one); the
  // caller keeps it alive while installed.
  static void setShared(Clock* clock);
};

class RealClock final : public Clock {
 public:
  double now() const override;
  double timeOfDay() const override;
};

// A clock that moves only when told to. Thread-safe.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double start = 0.0, double epochOffset = 1.7e9);
  double now() const override;
  double timeOfDay() const override;
  void advance(double seconds);
  void set(double seconds);

 private:
  std::atomic<double> now_;
  double epochOffset_;
};

}  // namespace platform
