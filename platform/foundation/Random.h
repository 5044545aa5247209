#pragma once
// The process-wide random number generator. Everything random in the engine
// and the game draws from Random::shared(), so a test that seeds it gets the
// same numbers on every run.

#include <cstdint>
#include <mutex>
#include <random>

namespace platform {

// A 32-bit Mersenne Twister (std::mt19937, so a seed gives the same sequence
// with any standard library) behind a mutex. Until seed() is called it starts
// from a seed taken from std::random_device. All members are thread-safe.
class Random {
 public:
  static constexpr int kRandMax = 2147483647;

  static Random& shared();

  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  // Restarts the sequence: the same seed gives the same numbers from here on.
  void seed(std::uint32_t value);

  // An int in [0, kRandMax], the range of the C library's rand().
  int rand();
  // A long in [0, 2^31 - 1].
  long random();
  // A uniformly distributed 32-bit number (one output of the generator).
  std::uint32_t uniform32();
  // A uniformly distributed number in [0, upperBound) without modulo bias;
  // 0 when upperBound is 0.
  std::uint32_t uniform(std::uint32_t upperBound);

 private:
  Random();

  std::mutex mutex_;
  std::mt19937 engine_;
};

}  // namespace platform
