#pragma once
// Shared pieces of the grid effects: π in single precision and the random
// offset of the shaking and shattering effects.

#include <cstdint>

#include "platform/foundation/Random.h"

inline constexpr float kVxGridPi = 3.1415927f;

// The seed of the shuffling effects that leaves the random generator as it is.
inline constexpr std::uint32_t kVxNoSeed = 4294967295u;

// A random whole offset in [-range, range): (r mod 2·range) - range with r a
// new draw of the process's generator. A range below 1 has no such interval:
// it gives 0 and draws nothing.
inline float vxGridRandomOffset(int range) {
  if (range < 1) return 0.0f;
  const std::int64_t span = std::int64_t{range} * 2;
  const std::int64_t r = platform::Random::shared().rand();
  return static_cast<float>(r % span - range);
}
