#include "world/AStarPathFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <tuple>

#include "engine/tilemap/VxTMXLayer.h"
#include "engine/tilemap/VxTMXTiledMap.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Neighbour offsets in the order the search tries them (y downward).
constexpr int kOffsets[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// A grid side in tiles from a layer size; sizes the engine read are already capped.
std::int32_t gridSide(float side) {
  if (!(side > 0)) return 0;
  if (side > 1e8f) return 0;
  return static_cast<std::int32_t>(side);
}

// A search node while the search runs: the nodes live in one vector and refer
// to each other by index.
struct SearchNode {
  std::int32_t x;
  std::int32_t y;
  std::int32_t parent;  // index, -1 for the start
  std::int32_t G;
  std::int32_t H;
  std::int32_t cod;
};

enum : std::uint8_t { kUnseen = 0, kOpen = 1, kClosed = 2 };

// The turn count of `node` linked to the node at `parent`.
std::int32_t turnsVia(const std::vector<SearchNode>& nodes, std::int32_t parent, std::int32_t x,
                      std::int32_t y) {
  const SearchNode& p = nodes[static_cast<std::size_t>(parent)];
  std::int32_t cod = p.cod;
  if (p.parent >= 0) {
    const SearchNode& q = nodes[static_cast<std::size_t>(p.parent)];
    if (p.x - q.x != x - p.x || p.y - q.y != y - p.y) ++cod;
  }
  return cod;
}

// The found node's chain as linked AStarNodes; answers the node at `index`.
Ref<AStarNode> materialise(const std::vector<SearchNode>& nodes, std::int32_t index) {
  std::vector<std::int32_t> chain;
  for (std::int32_t i = index; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) chain.push_back(i);
  Ref<AStarNode> parent;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SearchNode& n = nodes[static_cast<std::size_t>(*it)];
    auto node = AStarNode::nodeAtPoint(CGPoint{static_cast<float>(n.x), static_cast<float>(n.y)});
    node->setParent(parent.get());
    node->setG(n.G);
    node->setH(n.H);
    // The count made when the node was linked, as the search saw it.
    node->setCod(n.cod);
    parent = node;
  }
  return parent;
}

// The search with open-set keys of type Key (wide enough for the grid).
template <class Key>
Ref<AStarNode> search(const AStarPathFinder::Snapshot& snapshot, std::int32_t sx, std::int32_t sy,
                      std::int32_t tx, std::int32_t ty, int hShift, int costShift) {
  const AStarPathFinder::Grid& grid = *snapshot.grid;

  const auto width = static_cast<std::size_t>(grid.width);
  const auto cellOf = [width](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
  };
  // Open and closed membership and the node of each tile, indexed by tile.
  std::vector<std::uint8_t> state(grid.walkable.size(), kUnseen);
  std::vector<std::int32_t> nodeOf(grid.walkable.size(), -1);
  std::vector<SearchNode> nodes;
  nodes.reserve(256);

  // Open nodes by (G + H, H, opening order), smallest first; nodes are
  // numbered in the order they were opened, so one key orders them: G + H,
  // H and the number in fields of their own. A node whose G drops is queued
  // again; the key left behind is recognised by its cost.
  const auto keyOf = [hShift, costShift](const SearchNode& n, std::int32_t index) -> Key {
    return (static_cast<Key>(static_cast<std::uint32_t>(n.G + n.H)) << costShift) |
           (static_cast<Key>(static_cast<std::uint32_t>(n.H)) << hShift) | static_cast<std::uint32_t>(index);
  };
  const Key indexMask = (static_cast<Key>(1) << hShift) - 1;
  std::priority_queue<Key, std::vector<Key>, std::greater<>> open;
  std::size_t openCount = 0;

  nodes.push_back(SearchNode{sx, sy, -1, 0, 0, 0});
  state[cellOf(sx, sy)] = kOpen;
  nodeOf[cellOf(sx, sy)] = 0;
  open.push(keyOf(nodes[0], 0));
  openCount = 1;

  while (!snapshot.isReleased()) {
    const Key top = open.top();
    open.pop();
    const auto ci = static_cast<std::int32_t>(top & indexMask);
    const SearchNode current = nodes[static_cast<std::size_t>(ci)];
    if (state[cellOf(current.x, current.y)] != kOpen || keyOf(current, ci) != top) {
      continue;  // left behind when the node's G dropped
    }
    if (current.x == tx && current.y == ty) return materialise(nodes, ci);
    state[cellOf(current.x, current.y)] = kClosed;
    --openCount;

    for (const auto& offset : kOffsets) {
      const std::int32_t nx = current.x + offset[0], ny = current.y + offset[1];
      if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height) continue;  // blocked
      const std::size_t cell = cellOf(nx, ny);
      if (state[cell] == kClosed) continue;
      if (grid.walkable[cell] == 0) {
        state[cell] = kClosed;
        continue;
      }
      const bool diagonal = offset[0] != 0 && offset[1] != 0;
      if (diagonal && !snapshot.considerDiagonalMovement) continue;
      const std::int32_t step = diagonal ? 14 : 10;
      if (state[cell] == kOpen) {
        SearchNode& existing = nodes[static_cast<std::size_t>(nodeOf[cell])];
        // Its own step cost on its current link, applied as if reached from here.
        const std::int32_t parentG =
            existing.parent >= 0 ? nodes[static_cast<std::size_t>(existing.parent)].G : 0;
        const std::int32_t relinked = existing.G - parentG + current.G;
        if (relinked < existing.G) {
          existing.G = relinked;
          existing.cod = turnsVia(nodes, ci, nx, ny);
          existing.parent = ci;
          open.push(keyOf(existing, nodeOf[cell]));
        }
        continue;
      }
      const std::int32_t nh = (std::abs(nx - tx) + std::abs(ny - ty)) * 10;
      const std::int32_t ng = current.G + step;
      const std::int32_t cod = turnsVia(nodes, ci, nx, ny);
      const auto index = static_cast<std::int32_t>(nodes.size());
      nodes.push_back(SearchNode{nx, ny, ci, ng, nh, cod});
      state[cell] = kOpen;
      nodeOf[cell] = index;
      open.push(keyOf(nodes.back(), index));
      ++openCount;
    }
    if (openCount == 0) break;
  }
  return nullptr;
}

}  // namespace

AStarPathFinder::AStarPathFinder()
    : released_(std::make_shared<std::atomic<bool>>(false)), grid_(std::make_shared<const Grid>()) {}

Ref<AStarPathFinder> AStarPathFinder::finderWithTileMap(VxTMXTiledMap* map, const std::string& groundLayer) {
  auto finder = make<AStarPathFinder>();
  return finder->initWithTileMap(map, groundLayer) ? finder : nullptr;
}

bool AStarPathFinder::initWithTileMap(VxTMXTiledMap* map, const std::string& groundLayer) {
  const VxTMXLayer* ground = map != nullptr ? map->layerNamed(groundLayer) : nullptr;
  groundLayerSize_ = ground != nullptr ? ground->layerSize() : CGSize{};
  collideLayers_.clear();
  considerDiagonalMovement_ = true;
  released_->store(false);
  rebuildGrid();
  return true;
}

void AStarPathFinder::addCollideLayer(const std::string& layerName, VxTMXTiledMap* map) {
  VxTMXLayer* layer = map != nullptr ? map->layerNamed(layerName) : nullptr;
  if (layer == nullptr) return;
  for (const auto& known : collideLayers_) {
    if (known.get() == layer) return;  // a set
  }
  collideLayers_.emplace_back(layer);
  rebuildGrid();
}

void AStarPathFinder::removeCollideLayer(const std::string& layerName, VxTMXTiledMap* map) {
  VxTMXLayer* layer = map != nullptr ? map->layerNamed(layerName) : nullptr;
  if (layer == nullptr) return;
  std::erase_if(collideLayers_, [layer](const Ref<VxTMXLayer>& known) { return known.get() == layer; });
  rebuildGrid();
}

void AStarPathFinder::rebuildGrid() {
  auto grid = std::make_shared<Grid>();
  grid->width = gridSide(groundLayerSize_.width);
  grid->height = gridSide(groundLayerSize_.height);
  const std::uint64_t cells =
      static_cast<std::uint64_t>(grid->width) * static_cast<std::uint64_t>(grid->height);
  if (cells > 64ull * 1024 * 1024) {
    grid->width = grid->height = 0;  // larger than any map the reader accepts
  }
  grid->walkable.assign(static_cast<std::size_t>(grid->width) * static_cast<std::size_t>(grid->height), 0);
  for (const auto& layer : collideLayers_) {
    for (std::int32_t y = 0; y < grid->height; ++y) {
      for (std::int32_t x = 0; x < grid->width; ++x) {
        std::uint8_t& cell =
            grid->walkable[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid->width) +
                           static_cast<std::size_t>(x)];
        if (cell == 0 && layer->tileGIDAt(CGPoint{static_cast<float>(x), static_cast<float>(y)}) != 0)
          cell = 1;
      }
    }
  }
  grid_ = std::move(grid);
}

bool AStarPathFinder::isCollision(const CGPoint& tile) const {
  return grid_->isCollision(static_cast<std::int32_t>(tile.x), static_cast<std::int32_t>(tile.y));
}

AStarPathFinder::Snapshot AStarPathFinder::snapshot() const {
  return Snapshot{grid_, released_, considerDiagonalMovement_};
}

void AStarPathFinder::delayRelease() {
  released_->store(true);
  // The pending work holds the finder until it runs.
  platform::RunLoop::main().post([keep = Ref<AStarPathFinder>(this)] {}, kReleaseDelay);
}

Ref<AStarNode> AStarPathFinder::findPathFrom(const CGPoint& from, const CGPoint& to) const {
  return findPathFrom(snapshot(), from, to);
}
AStarPathFinder::Path AStarPathFinder::getPathTo(const CGPoint& from, const CGPoint& to) const {
  return getPathTo(snapshot(), from, to);
}
AStarPathFinder::Path AStarPathFinder::getPathFrom(const CGPoint& from, const CGPoint& to) const {
  return getPathFrom(snapshot(), from, to);
}
AStarPathFinder::Path AStarPathFinder::getBasePathFrom(const CGPoint& from, const CGPoint& to) const {
  return getBasePathFrom(snapshot(), from, to);
}

Ref<AStarNode> AStarPathFinder::findPathFrom(const Snapshot& snapshot, const CGPoint& from,
                                             const CGPoint& to) {
  if (!snapshot.grid) return nullptr;
  const Grid& grid = *snapshot.grid;
  const auto sx = static_cast<std::int32_t>(from.x), sy = static_cast<std::int32_t>(from.y);
  const auto tx = static_cast<std::int32_t>(to.x), ty = static_cast<std::int32_t>(to.y);
  if (grid.isCollision(sx, sy) || grid.isCollision(tx, ty)) return nullptr;
  // Field widths: node numbers stay below the number of tiles, H below
  // (width + height) x 10, and G + H below 14 per tile plus that.
  const auto cells = static_cast<std::uint64_t>(grid.walkable.size());
  const std::uint64_t maxH =
      (static_cast<std::uint64_t>(grid.width) + static_cast<std::uint64_t>(grid.height)) * 10;
  const int indexBits = std::bit_width(cells);
  const int hBits = std::bit_width(maxH);
  const int costBits = std::bit_width(cells * 14 + maxH);
  if (indexBits + hBits + costBits <= 64) {
    return search<std::uint64_t>(snapshot, sx, sy, tx, ty, indexBits, indexBits + hBits);
  }
  __extension__ using Wide = unsigned __int128;
  return search<Wide>(snapshot, sx, sy, tx, ty, 32, 64);
}

AStarPathFinder::Path AStarPathFinder::getPathTo(const Snapshot& snapshot, const CGPoint& from,
                                                 const CGPoint& to) {
  Path path;
  for (Ref<AStarNode> node = findPathFrom(snapshot, from, to); node; node = Ref<AStarNode>(node->parent())) {
    path.push_back(node);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

AStarPathFinder::Path AStarPathFinder::getPathFrom(const Snapshot& snapshot, const CGPoint& from,
                                                   const CGPoint& to) {
  Path path;
  for (Ref<AStarNode> node = findPathFrom(snapshot, to, from); node; node = Ref<AStarNode>(node->parent())) {
    path.push_back(node);
  }
  return path;
}

AStarPathFinder::Path AStarPathFinder::getBasePathFrom(const Snapshot& snapshot, const CGPoint& from,
                                                       const CGPoint& to) {
  Path forward = getPathTo(snapshot, from, to);
  if (forward.empty()) return forward;
  Path backward = getPathFrom(snapshot, from, to);
  // An empty backward path (cancelled meanwhile) counts as a turn count of 0 and no nodes.
  const std::int32_t backwardTurns = backward.empty() ? 0 : backward.front()->cod();
  if (forward.back()->cod() < backwardTurns) return forward;
  if (forward.size() < backward.size()) return forward;
  return backward;
}
