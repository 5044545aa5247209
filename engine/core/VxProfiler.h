#pragma once
// The profiler: named timing records, printed on request. One shared
// instance; the timers are kept in the order they were first added.

#include <string>
#include <vector>

#include "engine/core/VxProfilingTimer.h"
#include "platform/foundation/Object.h"

class VxProfiler : public platform::Object {
 public:
  static VxProfiler* sharedProfiler();

  // A new timer stored under `name`, replacing an earlier one of that name in
  // its place; answers it.
  Ref<VxProfilingTimer> createAndAddTimerWithName(const std::string& name);
  void releaseTimer(const std::string& name);
  void releaseAllTimers();
  // Each timer's description and a line break, to standard output.
  void displayTimers() const;

 private:
  std::vector<Ref<VxProfilingTimer>> activeTimers_;
};
