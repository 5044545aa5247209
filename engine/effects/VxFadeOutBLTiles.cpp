/*
 * Reuses the tile update of its base class and replaces only the test that sizes each tile.
 */
#include "engine/effects/VxFadeOutBLTiles.h"

#include <cmath>

Ref<VxFadeOutBLTiles> VxFadeOutBLTiles::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxFadeOutBLTiles>(duration, gridSize);
}

Ref<VxFadeOutBLTiles> VxFadeOutBLTiles::actionWithSize(CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize);
}

Ref<VxAction> VxFadeOutBLTiles::copy() const { return actionWithDuration(duration_, gridSize_); }

// On a 4 x 4 grid at t = 0.5, n is 4: tile (2, 2) gets 1 and stays whole, while (3, 3) gets
// (4/6)^6, about 0.09. Tile (0, 0) would divide by zero and gets 1.
float VxFadeOutBLTiles::testFunc(CGSize pos, float t) const {
  if (pos.width + pos.height == 0.0f) return 1.0f;
  const float n = (1.0f - t) * gridSize_.width + (1.0f - t) * gridSize_.height;
  return std::pow(n / (pos.width + pos.height), 6.0f);
}
