#include "platform/foundation/Random.h"

namespace platform {

Random::Random() : engine_(std::random_device{}()) {}

Random& Random::shared() {
  static auto* instance = new Random;  // never destroyed: other threads may draw during exit
  return *instance;
}

void Random::seed(std::uint32_t value) {
  std::lock_guard lock(mutex_);
  engine_.seed(value);
}

int Random::rand() { return static_cast<int>(uniform32() >> 1); }

long Random::random() { return static_cast<long>(uniform32() >> 1); }

std::uint32_t Random::uniform32() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(engine_());
}

std::uint32_t Random::uniform(std::uint32_t upperBound) {
  if (upperBound < 2) return 0;
  // Outputs below 2^32 mod upperBound would make the low results more likely;
  // drawing again when one comes up leaves a range that divides evenly.
  const std::uint32_t threshold = static_cast<std::uint32_t>(-upperBound) % upperBound;
  std::lock_guard lock(mutex_);
  for (;;) {
    auto r = static_cast<std::uint32_t>(engine_());
    if (r >= threshold) return r % upperBound;
  }
}

}  // namespace platform
