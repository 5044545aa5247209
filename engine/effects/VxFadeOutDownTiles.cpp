/*
 * Supplies a tile test that depends on the row alone, so a whole row shares one value.
 */
#include "engine/effects/VxFadeOutDownTiles.h"

#include <cmath>

Ref<VxFadeOutDownTiles> VxFadeOutDownTiles::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxFadeOutDownTiles>(duration, gridSize);
}

Ref<VxFadeOutDownTiles> VxFadeOutDownTiles::actionWithSize(CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize);
}

Ref<VxAction> VxFadeOutDownTiles::copy() const { return actionWithDuration(duration_, gridSize_); }

// With 4 rows at t = 0.5, row 2 gets 1 and row 3 gets (2/3)^6, about 0.09. Row 0 would divide by
// zero and gets 1.
float VxFadeOutDownTiles::testFunc(CGSize pos, float t) const {
  if (pos.height == 0.0f) return 1.0f;
  return std::pow((1.0f - t) * gridSize_.height / pos.height, 6.0f);
}
