#include "world/AStarPathFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/tilemap/VxTMXLayer.h"
#include "engine/tilemap/VxTMXTiledMap.h"
#include "platform/foundation/RunLoop.h"
#include "world/AStarOpenQueue.h"

namespace {

// Neighbour offsets in the order the search tries them (y downward).
constexpr int kOffsets[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
// The offsets of the four straight steps, one bit each by their place in kOffsets.
constexpr unsigned kStraightSteps = 1u << 1 | 1u << 3 | 1u << 4 | 1u << 6;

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

// Working memory of the searches of one thread, kept from one search to the
// next so that a search neither allocates nor clears more than its grid's
// membership bytes. Grids larger than kKeptCells give theirs back afterwards.
template <class Order>
struct SearchScratch {
  static constexpr std::size_t kKeptCells = 1u << 20;

  std::vector<std::uint8_t> state;   // kUnseen, kOpen or kClosed per tile
  std::vector<std::int32_t> nodeOf;  // the node of a tile, valid while it is open or closed
  std::vector<SearchNode> nodes;
  AStarOpenQueue<Order> open;

  void begin(std::size_t cells) {
    state.assign(cells, kUnseen);
    if (nodeOf.size() < cells) nodeOf.resize(cells);
    nodes.clear();
    open.clear();
  }
  void end() {
    open.trim();
    if (state.capacity() > kKeptCells) {
      std::vector<std::uint8_t>().swap(state);
      std::vector<std::int32_t>().swap(nodeOf);
      std::vector<SearchNode>().swap(nodes);
    }
  }
};

// The search, with H and the opening number packed into an Order (wide
// enough for the grid): H above the number's `hShift` bits.
template <class Order>
Ref<AStarNode> search(const AStarPathFinder::Snapshot& snapshot, std::int32_t sx, std::int32_t sy,
                      std::int32_t tx, std::int32_t ty, int hShift) {
  const AStarPathFinder::Grid& grid = *snapshot.grid;

  const auto width = static_cast<std::size_t>(grid.width);
  const auto cellOf = [width](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
  };
  static thread_local SearchScratch<Order> scratch;
  struct EndScratch {
    SearchScratch<Order>& scratch;
    ~EndScratch() { scratch.end(); }
  } endScratch{scratch};
  scratch.begin(grid.walkable.size());
  const std::uint8_t* const walkable = grid.walkable.data();
  std::uint8_t* const state = scratch.state.data();
  std::int32_t* const nodeOf = scratch.nodeOf.data();
  // The step to each neighbour as a distance between tile numbers.
  std::ptrdiff_t stepTo[8];
  for (int k = 0; k < 8; ++k) {
    stepTo[k] = static_cast<std::ptrdiff_t>(kOffsets[k][1]) * static_cast<std::ptrdiff_t>(width) + kOffsets[k][0];
  }
  std::vector<SearchNode>& nodes = scratch.nodes;
  AStarOpenQueue<Order>& open = scratch.open;

  // A node whose G drops is queued again under its lower cost; the entry
  // left behind is recognised by its cost.
  const auto costOf = [](const SearchNode& n) { return static_cast<std::uint64_t>(n.G + n.H); };
  const auto orderOf = [hShift](const SearchNode& n, std::int32_t index) -> Order {
    return (static_cast<Order>(static_cast<std::uint32_t>(n.H)) << hShift) | static_cast<std::uint32_t>(index);
  };
  const Order indexMask = (static_cast<Order>(1) << hShift) - 1;
  std::size_t openCount = 0;

  nodes.push_back(SearchNode{sx, sy, -1, 0, 0, 0});
  state[cellOf(sx, sy)] = kOpen;
  nodeOf[cellOf(sx, sy)] = 0;
  open.push(costOf(nodes[0]), orderOf(nodes[0], 0));
  openCount = 1;

  while (!snapshot.isReleased()) {
    const auto [cost, order] = open.pop();
    const auto ci = static_cast<std::int32_t>(order & indexMask);
    const SearchNode current = nodes[static_cast<std::size_t>(ci)];
    const std::size_t currentCell = cellOf(current.x, current.y);
    if (state[currentCell] != kOpen || costOf(current) != cost) {
      continue;  // left behind when the node's G dropped
    }
    if (current.x == tx && current.y == ty) return materialise(nodes, ci);
    state[currentCell] = kClosed;
    --openCount;
    // The neighbours still to be opened and those open, one bit each in
    // the order of kOffsets: read together, then handled in that order
    // (handling one changes no other's state).
    unsigned unseen = 0;
    unsigned opened = 0;
    if (current.x > 0 && current.y > 0 && current.x + 1 < grid.width && current.y + 1 < grid.height) {
      for (int k = 0; k < 8; ++k) {
        const std::ptrdiff_t cell = static_cast<std::ptrdiff_t>(currentCell) + stepTo[k];
        const std::uint8_t seen = state[cell];
        unseen |= (static_cast<unsigned>(seen == kUnseen) & static_cast<unsigned>(walkable[cell] != 0)) << k;
        opened |= static_cast<unsigned>(seen == kOpen) << k;
      }
    } else {
      for (int k = 0; k < 8; ++k) {  // on the grid's edge: the tiles off the grid are blocked
        const std::int32_t nx = current.x + kOffsets[k][0], ny = current.y + kOffsets[k][1];
        if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height) continue;
        const std::ptrdiff_t cell = static_cast<std::ptrdiff_t>(currentCell) + stepTo[k];
        const std::uint8_t seen = state[cell];
        unseen |= (static_cast<unsigned>(seen == kUnseen) & static_cast<unsigned>(walkable[cell] != 0)) << k;
        opened |= static_cast<unsigned>(seen == kOpen) << k;
      }
    }
    if (!snapshot.considerDiagonalMovement) {
      unseen &= kStraightSteps;
      opened &= kStraightSteps;
    }

    for (unsigned pending = unseen | opened; pending != 0; pending &= pending - 1) {
      const int k = std::countr_zero(pending);
      const std::int32_t nx = current.x + kOffsets[k][0], ny = current.y + kOffsets[k][1];
      const auto cell = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(currentCell) + stepTo[k]);
      if ((opened >> k) & 1u) {
        SearchNode& existing = nodes[static_cast<std::size_t>(nodeOf[cell])];
        // Its own step cost on its current link, applied as if reached from here.
        const std::int32_t parentG =
            existing.parent >= 0 ? nodes[static_cast<std::size_t>(existing.parent)].G : 0;
        const std::int32_t relinked = existing.G - parentG + current.G;
        if (relinked < existing.G) {
          existing.G = relinked;
          existing.cod = turnsVia(nodes, ci, nx, ny);
          existing.parent = ci;
          open.push(costOf(existing), orderOf(existing, nodeOf[cell]));
        }
        continue;
      }
      const std::int32_t step = ((kStraightSteps >> k) & 1u) != 0 ? 10 : 14;
      const std::int32_t nh = (std::abs(nx - tx) + std::abs(ny - ty)) * 10;
      const std::int32_t ng = current.G + step;
      const std::int32_t cod = turnsVia(nodes, ci, nx, ny);
      const auto index = static_cast<std::int32_t>(nodes.size());
      nodes.push_back(SearchNode{nx, ny, ci, ng, nh, cod});
      state[cell] = kOpen;
      nodeOf[cell] = index;
      open.push(costOf(nodes.back()), orderOf(nodes.back(), index));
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
  // Field widths of an order: node numbers stay below the number of tiles,
  // H below (width + height) x 10.
  const auto cells = static_cast<std::uint64_t>(grid.walkable.size());
  const std::uint64_t maxH =
      (static_cast<std::uint64_t>(grid.width) + static_cast<std::uint64_t>(grid.height)) * 10;
  const int indexBits = std::bit_width(cells);
  const int hBits = std::bit_width(maxH);
  if (indexBits + hBits <= 64) return search<std::uint64_t>(snapshot, sx, sy, tx, ty, indexBits);
  __extension__ using Wide = unsigned __int128;
  return search<Wide>(snapshot, sx, sy, tx, ty, 32);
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
