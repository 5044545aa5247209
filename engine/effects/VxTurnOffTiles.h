#pragma once
// Turns the tiles off one by one in a random order: at time t the first
// t·count tiles of the order are off. The order comes from the process's
// random generator, seeded with the seed unless it is 4294967295.

#include <cstdint>
#include <vector>

#include "engine/effects/VxTiledGrid3DAction.h"

class VxTurnOffTiles : public VxTiledGrid3DAction {
 public:
  static Ref<VxTurnOffTiles> actionWithDuration(float duration, CGSize gridSize, std::uint32_t seed);
  // Seed 0.
  static Ref<VxTurnOffTiles> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxTurnOffTiles> actionWithSeed(std::uint32_t seed, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  virtual bool initWithDuration(float duration, CGSize gridSize, std::uint32_t seed);
  virtual bool initWithSeed(std::uint32_t seed, CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  // The grid action's start, then the seed and a new shuffled order.
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

  // Fisher-Yates shuffle of the first `count` elements with the process's
  // random generator.
  void shuffle(std::uint32_t* array, std::uint32_t count);
  // The rest tile of cell `pos`.
  void turnOnTile(CGPoint pos);
  // An all-zero tile: the tile disappears.
  void turnOffTile(CGPoint pos);

 private:
  // Seeds the generator (unless the seed is 4294967295) and builds the
  // shuffled order.
  void startOrder();

  std::uint32_t seed_ = 0;
  std::uint32_t tilesCount_ = 0;
  std::vector<std::uint32_t> tilesOrder_;
};
