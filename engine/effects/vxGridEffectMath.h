#pragma once
// Shared pieces of the grid effects: π in single precision, the random
// offsets of the shaking and shattering effects and the random cell order of
// the shuffling effects.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/support/vxTypes.h"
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

// Random offsets for the corners of `coords`: x of the four corners in corner
// order, then y, then z when asked.
inline void vxShakeTile(_vxQuad3& coords, int range, bool withZ) {
  _vxVertex3F* corners[4] = {&coords.bl, &coords.br, &coords.tl, &coords.tr};
  for (_vxVertex3F* corner : corners) corner->x += vxGridRandomOffset(range);
  for (_vxVertex3F* corner : corners) corner->y += vxGridRandomOffset(range);
  if (withZ) {
    for (_vxVertex3F* corner : corners) corner->z += vxGridRandomOffset(range);
  }
}

// Fisher-Yates shuffle of the first `count` elements with the process's
// generator: for k from count - 1 down to 0, element k swaps with a random
// one of 0..k. Nothing without an array.
inline void vxShuffleCells(std::uint32_t* array, std::uint32_t count) {
  if (!array) return;
  for (std::uint32_t k = count; k-- > 0;) {
    const auto m = static_cast<std::uint32_t>(platform::Random::shared().rand() % (std::int64_t{k} + 1));
    std::swap(array[k], array[m]);
  }
}

// The cell numbers 0..count-1 in a shuffled order, after seeding the
// process's generator with `seed` unless it is kVxNoSeed.
inline std::vector<std::uint32_t> vxShuffledCellOrder(std::uint32_t seed, std::uint32_t count) {
  if (seed != kVxNoSeed) platform::Random::shared().seed(seed);
  std::vector<std::uint32_t> order(count);
  for (std::uint32_t k = 0; k < count; ++k) order[k] = k;
  vxShuffleCells(order.data(), count);
  return order;
}
