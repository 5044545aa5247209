#pragma once
// One named timing record of the profiler. Times are in milliseconds; nothing
// feeds the statistics yet, so a timer keeps the values of reset().

#include <cstdint>
#include <string>

#include "platform/foundation/Object.h"

class VxProfilingTimer : public platform::Object {
 public:
  virtual bool initWithName(const std::string& name);
  // No calls, average, total and maximum 0, minimum 10000, started now.
  void reset();
  // "<name> ::\tavg: <avg>ms,\tmin: <min>ms,\tmax: <max>ms,\ttotal: <total / 1000 to 2 places>s,\tnr calls: <n>".
  std::string description() const override;

  const std::string& name() const { return name_; }
  // Time of day, seconds since the Unix epoch.
  double startTime() const { return startTime_; }
  double averageTime() const { return averageTime_; }
  double minTime() const { return minTime_; }
  double maxTime() const { return maxTime_; }
  double totalTime() const { return totalTime_; }
  std::uint32_t numberOfCalls() const { return numberOfCalls_; }

 private:
  std::string name_;
  double startTime_ = 0;
  double averageTime_ = 0;
  double minTime_ = 0;
  double maxTime_ = 0;
  double totalTime_ = 0;
  std::uint32_t numberOfCalls_ = 0;
};
