#pragma once
// Shuffles the tiles: each tile slides, by whole points, from its own cell to
// the cell a random order gives it. The order comes from the process's random
// generator, seeded with the seed unless it is 4294967295.

#include <cstdint>
#include <vector>

#include "engine/effects/VxTiledGrid3DAction.h"

// One tile of a shuffle (cells, x = column, y = row): where it started, the
// displacement reached so far (the cell itself until the first update) and
// the displacement to the cell it ends in.
struct _vxShuffleTile {
  CGPoint current;
  CGPoint origin;
  CGSize delta;
};

class VxShuffleTiles : public VxTiledGrid3DAction {
 public:
  static Ref<VxShuffleTiles> actionWithDuration(float duration, CGSize gridSize, std::uint32_t seed);
  // Seed 0.
  static Ref<VxShuffleTiles> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxShuffleTiles> actionWithSeed(std::uint32_t seed, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  virtual bool initWithDuration(float duration, CGSize gridSize, std::uint32_t seed);
  virtual bool initWithSeed(std::uint32_t seed, CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  // The grid action's start, then the seed, a new shuffled order and new
  // tile records (replacing those of an earlier start).
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

  // Fisher-Yates shuffle of the first `count` elements with the process's
  // random generator.
  void shuffle(std::uint32_t* array, std::uint32_t count);
  // The displacement in cells from cell `pos` to the cell its tile ends in.
  CGSize getDelta(CGSize pos) const;
  // Writes the rest tile of cell `pos` moved by the tile's current
  // displacement (in whole points).
  void placeTile(CGPoint pos, const _vxShuffleTile& tile);

 private:
  // Seeds the generator (unless the seed is 4294967295) and builds the
  // shuffled order.
  void startOrder();

  std::uint32_t seed_ = 0;
  std::uint32_t tilesCount_ = 0;
  std::vector<std::uint32_t> tilesOrder_;
  std::vector<_vxShuffleTile> tiles_;
};
