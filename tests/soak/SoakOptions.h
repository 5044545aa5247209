#pragma once
// What a run of the random-tap soak is asked to do (its command line), and
// the log of its last taps that a crash or a sanitizer report prints.

#include <cstdint>
#include <deque>
#include <string>

namespace vxsoak {

struct SoakOptions {
  // Taps (and drags) per device profile; with `minutes` the run goes on
  // until that much wall time has passed on each profile instead.
  long taps = 120;
  double minutes = 0;
  // The seed of every device profile; none: a seed from the system, printed.
  bool seedGiven = false;
  std::uint64_t seed = 0;
  // Prints every tap as it is made.
  bool verbose = false;
};

SoakOptions& soakOptions();

// The last taps made, kept for the report of a stuck state or a crash.
class TapLog {
 public:
  static constexpr std::size_t kKept = 100;
  void begin(const std::string& device, std::uint64_t seed);
  void add(std::string line);
  // The taps and drags made so far (the log also holds the ways out tried).
  void setMade(long made) { made_ = made; }
  // Seed, device and the kept taps, to standard error.
  void print(const char* why) const;
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::string device_;
  std::uint64_t seed_ = 0;
  long count_ = 0;
  long made_ = 0;
  std::deque<std::string> lines_;
};

// The log of the device under way (printed by the death callback).
TapLog& currentTapLog();

}  // namespace vxsoak
