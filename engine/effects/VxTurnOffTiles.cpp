/*
 * Hides a growing share of the tiles in a shuffled order. The initialiser only stores the seed;
 * starting on a target builds the order, and update then splits it into a hidden front part and a
 * visible rest. The shuffle draws from the process's shared generator, so starting this action
 * also changes what other users of that generator draw next.
 */
#include "engine/effects/VxTurnOffTiles.h"

#include <cstdint>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxTurnOffTiles> VxTurnOffTiles::actionWithDuration(float duration, CGSize gridSize, std::uint32_t seed) {
  auto action = make<VxTurnOffTiles>();
  return action->initWithDuration(duration, gridSize, seed) ? action : nullptr;
}

Ref<VxTurnOffTiles> VxTurnOffTiles::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxTurnOffTiles>(duration, gridSize);
}

Ref<VxTurnOffTiles> VxTurnOffTiles::actionWithSeed(std::uint32_t seed, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, seed);
}

bool VxTurnOffTiles::initWithDuration(float duration, CGSize gridSize, std::uint32_t seed) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  seed_ = seed;
  // An empty order makes update return at once, so nothing is drawn from an earlier order until
  // the action is started again.
  tilesOrder_.clear();
  return true;
}

bool VxTurnOffTiles::initWithSeed(std::uint32_t seed, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, seed);
}

// The seed is passed on, not the order; the copy shuffles its own when it starts.
Ref<VxAction> VxTurnOffTiles::copy() const { return actionWithDuration(duration_, gridSize_, seed_); }

void VxTurnOffTiles::shuffle(std::uint32_t* array, std::uint32_t count) { vxShuffleCells(array, count); }

// The cells are numbered column by column.
void VxTurnOffTiles::startOrder() {
  tilesCount_ = static_cast<std::uint32_t>(gridSize_.width * gridSize_.height);
  tilesOrder_ = vxShuffledCellOrder(seed_, tilesCount_);
}

void VxTurnOffTiles::startWithTarget(platform::Object* target) {
  VxTiledGrid3DAction::startWithTarget(target);
  startOrder();
}

void VxTurnOffTiles::turnOnTile(CGPoint pos) { setTile(pos, originalTile(pos)); }

void VxTurnOffTiles::turnOffTile(CGPoint pos) { setTile(pos, _vxQuad3{}); }

void VxTurnOffTiles::update(float t) {
  if (tilesCount_ == 0 || tilesOrder_.size() < tilesCount_) return;
  // Eased times may leave 0..1: below 0 (or not a number) no tile is off,
  // above 1 all are.
  const float share = t * static_cast<float>(tilesCount_);
  std::uint32_t l = 0;
  // Comparing before the cast matters, since converting a float beyond the integer's range is
  // undefined. With 12 tiles, t = 0.3 gives a share of 3.6, so 3 tiles are off.
  if (share >= static_cast<float>(tilesCount_)) {
    l = tilesCount_;
  } else if (share > 0) {
    l = static_cast<std::uint32_t>(share);
  }
  const std::uint32_t H = rows();
  for (std::uint32_t k = 0; k < tilesCount_; ++k) {
    const std::uint32_t n = tilesOrder_[k];
    // Undoes the column-by-column numbering: with 3 rows, number 7 is column 2, row 1.
    const CGPoint cell{static_cast<float>(n / H), static_cast<float>(n % H)};
    if (k < l) {
      turnOffTile(cell);
    } else {
      // Tiles past the limit are rewritten too, so a time that moves backwards brings hidden tiles
      // back.
      turnOnTile(cell);
    }
  }
}
