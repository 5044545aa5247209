/*
 * Keeps a shared list of named timers and prints it on request. Names are unique in the list,
 * because adding a timer under a used name takes over the old one's slot.
 */
#include "engine/core/VxProfiler.h"

#include <algorithm>
#include <cstdio>

VxProfiler* VxProfiler::sharedProfiler() {
  static Ref<VxProfiler> shared = [] {
    auto profiler = make<VxProfiler>();
    profiler->activeTimers_.reserve(10);
    return profiler;
  }();
  return shared.get();
}

Ref<VxProfilingTimer> VxProfiler::createAndAddTimerWithName(const std::string& name) {
  auto timer = make<VxProfilingTimer>();
  timer->initWithName(name);
  auto same = std::find_if(activeTimers_.begin(), activeTimers_.end(),
                           [&](const Ref<VxProfilingTimer>& t) { return t->name() == name; });
  if (same != activeTimers_.end()) {
    *same = timer;
  } else {
    activeTimers_.push_back(timer);
  }
  // The caller shares ownership, so the timer outlives its removal from the list for as long as it
  // is held.
  return timer;
}

void VxProfiler::releaseTimer(const std::string& name) {
  std::erase_if(activeTimers_, [&](const Ref<VxProfilingTimer>& t) { return t->name() == name; });
}

void VxProfiler::releaseAllTimers() { activeTimers_.clear(); }

void VxProfiler::displayTimers() const {
  for (const auto& timer : activeTimers_) {
    const std::string line = timer->description() + "\n";
    std::fputs(line.c_str(), stdout);
  }
  // Flushes once after the loop, so the lines appear without waiting for the buffer to fill.
  std::fflush(stdout);
}
