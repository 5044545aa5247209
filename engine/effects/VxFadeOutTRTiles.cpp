/*
 * Rebuilds every tile from its rest position on each update, sized by testFunc, so no frame
 * depends on the one before. Subclasses change the direction of the fade by overriding testFunc.
 */
#include "engine/effects/VxFadeOutTRTiles.h"

#include <cmath>

Ref<VxFadeOutTRTiles> VxFadeOutTRTiles::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxFadeOutTRTiles>(duration, gridSize);
}

Ref<VxFadeOutTRTiles> VxFadeOutTRTiles::actionWithSize(CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize);
}

Ref<VxAction> VxFadeOutTRTiles::copy() const { return actionWithDuration(duration_, gridSize_); }

// On a 4 x 4 grid at t = 0.5, n is 4: tile (1, 1) gets (2/4)^6, about 0.016, and (2, 2) gets 1. At
// t = 0 the divisor is zero and every tile is whole.
float VxFadeOutTRTiles::testFunc(CGSize pos, float t) const {
  const float n = t * gridSize_.width + t * gridSize_.height;
  if (n == 0.0f) return 1.0f;
  return std::pow((pos.width + pos.height) / n, 6.0f);
}

void VxFadeOutTRTiles::turnOnTile(CGPoint pos) { setTile(pos, originalTile(pos)); }

void VxFadeOutTRTiles::turnOffTile(CGPoint pos) { setTile(pos, _vxQuad3{}); }

void VxFadeOutTRTiles::transformTile(CGPoint pos, float distance) {
  _vxQuad3 coords = originalTile(pos);
  const CGPoint step = gridStep();
  // Each edge moves in by half of the lost size: with a step of 20 and distance 0.5, a is 5 and
  // the tile becomes 10 wide.
  const float a = step.x / 2 * (1.0f - distance);
  const float b = step.y / 2 * (1.0f - distance);
  coords.bl.x += a;
  coords.bl.y += b;
  coords.br.x -= a;
  coords.br.y += b;
  coords.tl.x += a;
  coords.tl.y -= b;
  coords.tr.x -= a;
  coords.tr.y -= b;
  setTile(pos, coords);
}

void VxFadeOutTRTiles::update(float t) {
  for (unsigned i = 0; i < columns(); ++i) {
    for (unsigned j = 0; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      const float distance = testFunc(CGSize{pos.x, pos.y}, t);
      if (distance == 0) {
        turnOffTile(pos);
      } else if (distance < 1) {
        transformTile(pos, distance);
      } else {
        turnOnTile(pos);
      }
    }
  }
}
