/*
 * Slides tiles from their own cells to shuffled ones. startWithTarget() builds the order from the
 * seed and then one record per cell, with its displacement taken from getDelta(). Each update()
 * scales those displacements by t and hands them to placeTile(), which offsets the rest tile. The
 * order, the records and the loops all number cells column by column and must stay in step.
 */
#include "engine/effects/VxShuffleTiles.h"

#include <cmath>
#include <cstdint>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxShuffleTiles> VxShuffleTiles::actionWithDuration(float duration, CGSize gridSize, std::uint32_t seed) {
  auto action = make<VxShuffleTiles>();
  return action->initWithDuration(duration, gridSize, seed) ? action : nullptr;
}

Ref<VxShuffleTiles> VxShuffleTiles::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxShuffleTiles>(duration, gridSize);
}

Ref<VxShuffleTiles> VxShuffleTiles::actionWithSeed(std::uint32_t seed, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, seed);
}

bool VxShuffleTiles::initWithDuration(float duration, CGSize gridSize, std::uint32_t seed) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  seed_ = seed;
  // Emptying both makes getDelta() return zero and update() place nothing until the next start.
  tilesOrder_.clear();
  tiles_.clear();
  return true;
}

bool VxShuffleTiles::initWithSeed(std::uint32_t seed, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, seed);
}

Ref<VxAction> VxShuffleTiles::copy() const { return actionWithDuration(duration_, gridSize_, seed_); }

void VxShuffleTiles::shuffle(std::uint32_t* array, std::uint32_t count) { vxShuffleCells(array, count); }

// The cells are numbered column by column.
void VxShuffleTiles::startOrder() {
  tilesCount_ = static_cast<std::uint32_t>(gridSize_.width * gridSize_.height);
  tilesOrder_ = vxShuffledCellOrder(seed_, tilesCount_);
}

void VxShuffleTiles::startWithTarget(platform::Object* target) {
  VxTiledGrid3DAction::startWithTarget(target);
  // Must come before the records are built, as getDelta() reads the order and tilesCount_ sizes
  // the reserve.
  startOrder();

  tiles_.clear();
  tiles_.reserve(tilesCount_);
  for (unsigned i = 0; i < columns(); ++i) {
    for (unsigned j = 0; j < rows(); ++j) {
      const CGPoint cell{static_cast<float>(i), static_cast<float>(j)};
      tiles_.push_back(_vxShuffleTile{cell, cell, getDelta(CGSize{cell.x, cell.y})});
    }
  }
}

CGSize VxShuffleTiles::getDelta(CGSize pos) const {
  // Outside the order (no start yet, or a cell outside the grid) nothing
  // moves; the test is written so that not-a-number fails too.
  const float number = pos.width * gridSize_.height + pos.height;
  if (!(pos.width >= 0 && pos.height >= 0 && number < static_cast<float>(tilesOrder_.size()))) {
    return CGSizeZero;
  }
  // In a grid 4 wide and 3 high, cell (2, 1) is number 2 * 3 + 1 = 7. If the order holds 10 there,
  // the target is column 10 / 3 = 3, row 10 % 3 = 1, a displacement of (1, 0).
  const auto element = static_cast<std::uint32_t>(number);
  const std::uint32_t n = tilesOrder_[element];
  const std::uint32_t H = rows();
  return CGSize{static_cast<float>(n / H) - pos.width, static_cast<float>(n % H) - pos.height};
}

void VxShuffleTiles::placeTile(CGPoint pos, const _vxShuffleTile& tile) {
  _vxQuad3 coords = originalTile(pos);
  const CGPoint step = gridStep();
  // Tiles move by whole points.
  const float ox = std::trunc(tile.current.x * step.x);
  // Truncation is towards zero, so opposite moves stay symmetric: 1.5 cells of 32.5 points give
  // 48, and -1.5 give -48.
  const float oy = std::trunc(tile.current.y * step.y);
  for (_vxVertex3F* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
    corner->x += ox;
    corner->y += oy;
  }
  setTile(pos, coords);
}

void VxShuffleTiles::update(float t) {
  std::size_t k = 0;
  // k follows the order in which the records were pushed; its bound ends the loops when there are
  // fewer records than cells.
  for (unsigned i = 0; i < columns() && k < tiles_.size(); ++i) {
    for (unsigned j = 0; j < rows() && k < tiles_.size(); ++j, ++k) {
      _vxShuffleTile& tile = tiles_[k];
      // Computed from the full displacement each time, so t = 0 is the rest cell and t = 1 the
      // target cell.
      tile.current = CGPoint{tile.delta.width * t, tile.delta.height * t};
      placeTile(CGPoint{static_cast<float>(i), static_cast<float>(j)}, tile);
    }
  }
}
