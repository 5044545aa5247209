/*
 * Squeezes tiles vertically towards their middle line, using a power curve over the rows so that
 * low rows flatten first.
 */
#include "engine/effects/VxFadeOutUpTiles.h"

#include <cmath>

Ref<VxFadeOutUpTiles> VxFadeOutUpTiles::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxFadeOutUpTiles>(duration, gridSize);
}

Ref<VxFadeOutUpTiles> VxFadeOutUpTiles::actionWithSize(CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize);
}

Ref<VxAction> VxFadeOutUpTiles::copy() const { return actionWithDuration(duration_, gridSize_); }

float VxFadeOutUpTiles::testFunc(CGSize pos, float t) const {
  const float n = t * gridSize_.height;
  // At the start n is 0 and the division below would fail, so a row counts as unshrunk.
  if (n == 0.0f) return 1.0f;
  // With 10 rows and t = 0.5, n is 5: row 4 gives 0.8 to the sixth, about 0.26, and row 5 gives 1.
  return std::pow(pos.height / n, 6.0f);
}

void VxFadeOutUpTiles::transformTile(CGPoint pos, float distance) {
  _vxQuad3 coords = originalTile(pos);
  // A step of 32 and a distance of 0.25 move both edges by 12, leaving a height of 8.
  const float b = gridStep().y / 2 * (1.0f - distance);
  coords.bl.y += b;
  coords.br.y += b;
  coords.tl.y -= b;
  coords.tr.y -= b;
  setTile(pos, coords);
}
