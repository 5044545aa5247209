#pragma once
// A* path search over the tile grid of a logic map.
//
// The finder names a ground layer, whose size in tiles is the search grid, and
// a set of collide layers: a tile inside the grid is walkable when one of them
// has a tile there. Searches never read the layers themselves: the finder
// keeps an immutable walkability grid made from them on the main thread (again
// whenever the set changes), and a search works on a Snapshot, which holds
// that grid and the finder's cancel flag. A Snapshot may be copied to a
// background queue; nothing else of the finder may be used off the main thread.
//
// Steps go to the eight neighbours in the order (-1,+1), (0,+1), (+1,+1),
// (-1,0), (+1,0), (-1,-1), (0,-1), (+1,-1) (y downward), costing 14 diagonally
// and 10 otherwise; the estimate is the Manhattan distance times 10. The next
// node expanded is the open node of lowest G + H, then of lowest H, then the
// one opened first.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "world/AStarNode.h"

class VxTMXLayer;
class VxTMXTiledMap;

class AStarPathFinder : public platform::Object {
 public:
  // Walkability of the search grid, fixed once made.
  struct Grid {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> walkable;  // width x height, row by row from the top

    // Outside the grid, or no collide layer has a tile there.
    bool isCollision(std::int32_t x, std::int32_t y) const {
      return x < 0 || y < 0 || x >= width || y >= height ||
             walkable[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] == 0;
    }
  };

  // What one search needs; cheap to copy, safe to read from any thread.
  struct Snapshot {
    std::shared_ptr<const Grid> grid;
    std::shared_ptr<const std::atomic<bool>> released;
    bool considerDiagonalMovement = true;

    bool isReleased() const { return released && released->load(std::memory_order_relaxed); }
  };

  using Path = std::vector<Ref<AStarNode>>;

  AStarPathFinder();

  // A finder on `map` whose grid is the size of its layer `groundLayer`
  // ((0, 0) without such a layer), with no collide layer yet.
  static Ref<AStarPathFinder> finderWithTileMap(VxTMXTiledMap* map, const std::string& groundLayer);
  bool initWithTileMap(VxTMXTiledMap* map, const std::string& groundLayer);

  // Adds (removes) the map's layer of that name to (from) the collide layers;
  // nothing when the map has no such layer.
  void addCollideLayer(const std::string& layerName, VxTMXTiledMap* map);
  void removeCollideLayer(const std::string& layerName, VxTMXTiledMap* map);

  const CGSize& groundLayerSize() const { return groundLayerSize_; }
  const std::vector<Ref<VxTMXLayer>>& collideLayers() const { return collideLayers_; }
  bool considerDiagonalMovement() const { return considerDiagonalMovement_; }
  void setConsiderDiagonalMovement(bool on) { considerDiagonalMovement_ = on; }
  bool isRelease() const { return released_->load(std::memory_order_relaxed); }

  // The tile is blocked.
  bool isCollision(const CGPoint& tile) const;

  // The search from `from` to `to`: the node at the target, whose parent chain
  // leads back to the start; null when there is no path or the finder was cancelled.
  Ref<AStarNode> findPathFrom(const CGPoint& from, const CGPoint& to) const;
  // The path from `from` to `to`, both included; empty when there is none.
  Path getPathTo(const CGPoint& from, const CGPoint& to) const;
  // The search run from `to` back to `from`; its chain, read from the node
  // found at `from`, lists the tiles from `from` to `to`. Empty when there is none.
  Path getPathFrom(const CGPoint& from, const CGPoint& to) const;
  // The path a walk takes: the forward path when it has fewer turns than the
  // backward one, otherwise the shorter of the two (a tie goes backward).
  Path getBasePathFrom(const CGPoint& from, const CGPoint& to) const;

  // Cancels: running searches give up at their next step; the finder (and so
  // its collide layers) is kept alive 3.0 s longer by the main run loop.
  void delayRelease();

  // The state a search reads; made on the main thread.
  Snapshot snapshot() const;

  // The searches above, on a snapshot, for any thread.
  static Ref<AStarNode> findPathFrom(const Snapshot& snapshot, const CGPoint& from, const CGPoint& to);
  static Path getPathTo(const Snapshot& snapshot, const CGPoint& from, const CGPoint& to);
  static Path getPathFrom(const Snapshot& snapshot, const CGPoint& from, const CGPoint& to);
  static Path getBasePathFrom(const Snapshot& snapshot, const CGPoint& from, const CGPoint& to);

  // Seconds a cancelled finder stays alive.
  static constexpr double kReleaseDelay = 3.0;

 private:
  void rebuildGrid();

  CGSize groundLayerSize_{};
  std::vector<Ref<VxTMXLayer>> collideLayers_;
  bool considerDiagonalMovement_ = true;
  std::shared_ptr<std::atomic<bool>> released_;
  std::shared_ptr<const Grid> grid_;
};
