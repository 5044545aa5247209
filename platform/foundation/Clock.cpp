/*
 * Supplies real and manually driven time behind one interface. The shared clock is looked up
 * through an atomic pointer on each call, so installing another takes effect at the next lookup,
 * while references already obtained keep their old clock.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace platform {

namespace {

std::atomic<Clock*> gInstalled{nullptr};

RealClock& realClock() {
  static RealClock clock;
  return clock;
}

}  // namespace

Clock& Clock::shared() {
  Clock* installed = gInstalled.load(std::memory_order_acquire);
  return installed ? *installed : realClock();
}

// The release store pairs with the acquire load in shared(), so a thread that sees the pointer
// also sees the clock fully built.
void Clock::setShared(Clock* clock) { gInstalled.store(clock, std::memory_order_release); }

double RealClock::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::timeOfDay() const {
  using namespace std::chrono;
  auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<double>(micros) / 1e6;
}

VirtualClock::VirtualClock(double start, double epochOffset) : now_(start), epochOffset_(epochOffset) {}

double VirtualClock::now() const { return now_.load(std::memory_order_acquire); }

double VirtualClock::timeOfDay() const { return epochOffset_ + now(); }

void VirtualClock::advance(double seconds) { now_.fetch_add(seconds, std::memory_order_acq_rel); }

void VirtualClock::set(double seconds) { now_.store(seconds, std::memory_order_release); }

}  // namespace platform
