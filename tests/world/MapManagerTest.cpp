// The map manager: point <-> tile conversions on pad and phone, the logic
// map moved down when it is taller than the display map, the nearest open
// tile's ring order, walking paths (on the main thread and on the "mapfinder"
// queue, cancelled by a map removal), objects of the logic map, and the rules
// by map type.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/world/MapFileFixture.h"
#include "world/AStarLayer.h"
#include "world/AStartMap.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/PlayerSitManager.h"
#include "world/TiledMap.h"

namespace {

using namespace worldtest;
using Idiom = platform::DeviceProfile::Idiom;
using Tiles = std::vector<std::pair<int, int>>;

// Runs the map manager on small maps drawn as rows of text. gidsOf turns the rows into layer data,
// writeMaps stores them as a logic and a display file, and load builds a manager from the pair for
// the device chosen beforehand. The geometry and nearest-tile tests skip the files and work on
// plain TileGeometry and RunSnapshot values. Tiles count rows from the top while points count
// upward from the bottom, which most expected numbers reflect. The map, NPC and sitting managers
// are shared by the whole process, so the fixture stops them around its tests.
CGPoint pt(float x, float y) { return CGPoint{x, y}; }

// GIDs of a layer drawn as rows of text: '#' empty (closed), anything else tile 1.
std::vector<std::uint32_t> gidsOf(const std::vector<std::string>& rows) {
  std::vector<std::uint32_t> gids;
  for (const auto& row : rows) {
    // Row by row from the top, the order of a TMX layer: {"#.", ".."} gives 0, 1, 1, 1.
    for (char c : row) gids.push_back(c == '#' ? 0u : 1u);
  }
  return gids;
}

// `rows` rows of `cols` open tiles, with the given tiles closed.
std::vector<std::string> field(int cols, int rows, const Tiles& closed = {}) {
  std::vector<std::string> text(static_cast<std::size_t>(rows),
                                std::string(static_cast<std::size_t>(cols), '.'));
  // Closed tiles are given as (x, y) but the text is indexed by row first. They must lie inside
  // the field, as nothing checks the index.
  for (const auto& [x, y] : closed) text[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
  return text;
}

// Reduces the nodes to coordinate pairs so that two paths compare by value and not by node
// identity. The order of the walk is kept.
Tiles pathTilesOf(const AStarPathFinder::Path& path) {
  Tiles tiles;
  for (const auto& node : path) tiles.emplace_back(node->x(), node->y());
  return tiles;
}

class MapManagerTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    // Shared managers left by an earlier test would bring their NPCs and sitting state along.
    NPCManager::stopAll();
    PlayerSitManager::stopAll();
  }
  void TearDown() override {
    // The test's own manager goes first, while the shared managers and the view of the base
    // fixture still exist.
    manager_ = nullptr;
    MapManager::stopAll();
    NPCManager::stopAll();
    PlayerSitManager::stopAll();
    SpriteFixture::TearDown();
  }

  // Has to run before load, because point sizes depend on the device: a 64-unit tile is 64 points
  // on the pad and 32 on the phone.
  void device(Idiom idiom) {
    const bool pad = idiom == Idiom::Pad;
    HeadlessDirector::attachView(pad ? 1024 : 480, pad ? 768 : 320, 1, idiom);
  }

  // Purges after each write, since several tests add a map after another has already been loaded.
  void writeMap(const std::string& name, const std::string& document) {
    vxtest::writeFile(home_.path() / "gmaps" / name, platform::asString(mapFile(document)));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // A logic file of the collide rows (and block rows when given) with the
  // object group `objects`, and a display file of `displayRows` rows.
  void writeMaps(const std::string& base, const std::vector<std::string>& collide, int displayRows,
                 const std::string& objects = "", const std::vector<std::string>& block = {}) {
    // The width comes from the first row, so at least one row is needed and the rows must be
    // equally long.
    const int cols = static_cast<int>(collide[0].size());
    const int rows = static_cast<int>(collide.size());
    std::string body =
        tilesetXml("logic", 1, "logic.png", 64, 64) + layerXml("collide", cols, rows, gidsOf(collide));
    // Without block rows the layer is left out altogether, which is not the same as an empty one:
    // the manager then falls back to "collide".
    if (!block.empty()) body += layerXml("block", cols, rows, gidsOf(block));
    body += objects;
    writeMap(base + "-a.map", mapXml(cols, rows, body));
    // The display map shares the column count but may have a different number of rows; this is how
    // the tests get a logic map taller or shorter than it.
    const std::vector<std::uint32_t> picture(static_cast<std::size_t>(cols * displayRows), 1);
    writeMap(base + "-m.map", mapXml(cols, displayRows,
                                     tilesetXml("ground", 1, "ground.png", 1024, 1024) +
                                         layerXml("ground", cols, displayRows, picture)));
  }

  // Replaces manager_, so a reference returned by an earlier load must not be used after the next
  // one.
  MapManager& load(const std::string& base) {
    manager_ = MapManager::node();
    manager_->loadMapByMapFile(base);
    return *manager_;
  }

  Ref<MapManager> manager_;
};

// ---- Point <-> tile

TEST(MapManagerGeometryTest, PointAndTileExamplesOnPadAndPhone) {
  struct Case {
    const char* what;
    MapManager::TileGeometry geometry;
    CGPoint tile, point;
  };
  const std::vector<Case> cases = {
      {"pad, 64-point tiles, 30 rows", {64, 64, 1920, 0}, pt(3, 2), pt(224, 1760)},
      {"phone, 32-point tiles, 30 rows", {32, 32, 960, 0}, pt(3, 2), pt(112, 880)},
      {"pad, corner tile", {64, 64, 1920, 0}, pt(0, 0), pt(32, 1888)},
      {"pad, bottom row", {64, 64, 1920, 0}, pt(10, 29), pt(672, 32)},
      {"pad, logic map 64 taller moved down 64", {64, 64, 1984, -64}, pt(3, 2), pt(224, 1760)},
      {"phone, logic map 32 taller moved down 32", {32, 32, 992, -32}, pt(3, 2), pt(112, 880)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.geometry.tileToPosition(c.tile), c.point);
    // Tile to point gives the centre, so the way back has to land on the same tile.
    EXPECT_EQ(c.geometry.positionToTile(c.point), c.tile);
  }
  // Any point of a tile belongs to it; no tile size answers (0, 0) rather than dividing by zero.
  const MapManager::TileGeometry pad{64, 64, 1920, 0};
  // x = 192 is the left edge of column 3 and belongs to it. y = 1857 is 63 below the top, still
  // row 0; y = 1800 on the next line is 120 below, row 1.
  EXPECT_EQ(pad.positionToTile(pt(192, 1857)), pt(3, 0));
  EXPECT_EQ(pad.positionToTile(pt(255.9f, 1800)), pt(3, 1));
  EXPECT_EQ(MapManager::TileGeometry{}.positionToTile(pt(100, 100)), pt(0, 0));
}

TEST_F(MapManagerTest, ConversionsOfALoadedMapOnPadAndPhone) {
  // Written once for both devices: the files are the same, and what differs comes from the device
  // at load time.
  writeMaps("town", field(20, 30), 30);
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    device(idiom);
    MapManager& manager = load("town.tmx");
    ASSERT_NE(manager.tiled(), nullptr);
    ASSERT_NE(manager.maper(), nullptr);
    EXPECT_EQ(manager.tileSize(), (CGSize{64, 64}));  // file units either way
    EXPECT_EQ(manager.getTileToPosition(pt(3, 2)), pad ? pt(224, 1760) : pt(112, 880));
    EXPECT_EQ(manager.getPositionToTile(pad ? pt(224, 1760) : pt(112, 880)), pt(3, 2));
    // 20 x 30 tiles of 64 make 1280 x 1920 points, halved on the phone.
    EXPECT_EQ(manager.size(), pad ? (CGSize{1280, 1920}) : (CGSize{640, 960}));
    // The logic map is stacked above the display map.
    EXPECT_EQ(manager.tiled()->zOrder(), 2);
    EXPECT_EQ(manager.maper()->zOrder(), 1);
  }
}

TEST_F(MapManagerTest, ATallerLogicMapIsMovedDownAndTheConversionsUseIt) {
  // Logic 31 rows (1984 points on pad), display 30 rows (1920).
  writeMaps("tall", field(20, 31), 30);
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    device(idiom);
    MapManager& manager = load("tall");
    ASSERT_NE(manager.tiled(), nullptr);
    // The shift is the display height minus the logic height: 1920 - 1984 = -64, or 960 - 992 =
    // -32 on the phone.
    EXPECT_EQ(manager.tiled()->position(), pad ? pt(0, -64) : pt(0, -32));
    // size() follows the display map, maxSize() the taller logic map.
    EXPECT_EQ(manager.size(), pad ? (CGSize{1280, 1920}) : (CGSize{640, 960}));
    EXPECT_EQ(manager.maxSize(), pad ? (CGSize{1280, 1984}) : (CGSize{640, 992}));
    // The tops meet: the top row's centre is the same point as on the display map.
    EXPECT_EQ(manager.getTileToPosition(pt(3, 0)), pad ? pt(224, 1888) : pt(112, 944));
    // The extra row lies below the display map, so negative y is a regular result: 1920 - 30 x 64
    // - 32 = -32.
    EXPECT_EQ(manager.getTileToPosition(pt(3, 30)), pad ? pt(224, -32) : pt(112, -16));
    EXPECT_EQ(manager.getPositionToTile(pad ? pt(224, 1888) : pt(112, 944)), pt(3, 0));
  }
  // A logic map no taller than the display map stays at (0, 0).
  writeMaps("short", field(20, 29), 30);
  device(Idiom::Pad);
  // With 29 rows against 30 the difference would be positive, but the map is not moved up.
  EXPECT_EQ(load("short").tiled()->position(), pt(0, 0));
}

// ---- Nearest open tile

MapManager::RunSnapshot openSnapshot(const std::vector<std::string>& rows) {
  // Just the grid is filled in, as the search for the nearest tile needs nothing else from the
  // snapshot. Tiles are flattened row by row from the top, 1 for open.
  auto grid = std::make_shared<AStarPathFinder::Grid>();
  grid->height = static_cast<int>(rows.size());
  grid->width = static_cast<int>(rows[0].size());
  for (const auto& row : rows) {
    for (char c : row) grid->walkable.push_back(c == '#' ? 0 : 1);
  }
  MapManager::RunSnapshot snapshot;
  snapshot.open = grid;
  return snapshot;
}

// At each distance d eight points are tried: above, below, right, left, then the diagonals (+d,
// +d), (-d, -d), (-d, +d), (+d, -d). y grows downward, so (+, +) is the lower right. Other points
// of the square, such as a knight's move, are left out.
TEST(MapManagerNearOpenTest, RingOrderStartAndLength) {
  // Around (3, 3) on a 7 x 7 grid; '.' marks the only open tiles.
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    // start is the first ring; length is a bound that is not reached, so with start 1 a length of
    // 2 leaves ring 1 and a length of 1 leaves none.
    int start, length;
    CGPoint expected;
  };
  const std::vector<Case> cases = {
      {"above before below",
       {"#######", "#######", "###.###", "#######", "###.###", "#######", "#######"},
       1,
       30,
       pt(3, 2)},
      {"below before right",
       {"#######", "#######", "#######", "####.##", "###.###", "#######", "#######"},
       1,
       30,
       pt(3, 4)},
      {"right before left",
       {"#######", "#######", "#######", "##...##", "#######", "#######", "#######"},
       1,
       30,
       pt(4, 3)},
      {"left before the diagonals",
       {"#######", "#######", "##.#.##", "##.####", "##.#.##", "#######", "#######"},
       1,
       30,
       pt(2, 3)},
      {"diagonals: +,+ then -,- then -,+ then +,-",
       {"#######", "#######", "##.#.##", "#######", "##.#.##", "#######", "#######"},
       1,
       30,
       pt(4, 4)},
      {"-,- before -,+",
       {"#######", "#######", "##.#.##", "#######", "##.####", "#######", "#######"},
       1,
       30,
       pt(2, 2)},
      {"-,+ before +,-",
       {"#######", "#######", "####.##", "#######", "##.####", "#######", "#######"},
       1,
       30,
       pt(2, 4)},
      {"ring 2 when ring 1 is closed",
       {"#######", "###.###", "#######", "#######", "#######", "#######", "#######"},
       1,
       30,
       pt(3, 1)},
      {"a knight's move is not tried",
       {"#######", "#######", "#######", "#######", "#######", "####.##", "#######"},
       1,
       30,
       pt(3, 3)},
      {"start 2 skips ring 1",
       {"#######", "#######", "#######", "###.#.#", "#######", "#######", "#######"},
       2,
       30,
       pt(5, 3)},
      {"start 0 counts as 1",
       {"#######", "#######", "#######", "####.##", "#######", "#######", "#######"},
       0,
       30,
       pt(4, 3)},
      {"length 2 tries ring 1 only",
       {"#######", "#######", "#######", "#####.#", "#######", "#######", "#######"},
       1,
       2,
       pt(3, 3)},
      {"length 1 tries nothing",
       {"#######", "#######", "###.###", "#######", "#######", "#######", "#######"},
       1,
       1,
       pt(3, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // If nothing is found the given point comes back, so an expected (3, 3) stands for failure.
    // The point itself is not tried: in "right before left" it is open and (4, 3) is still the
    // answer.
    EXPECT_EQ(MapManager::getNearOpenTiledPoint(openSnapshot(c.rows), pt(3, 3), c.start, c.length),
              c.expected);
  }
  // With start 1 and length 30 the rings 1 to 29 are searched: ring 29 is found, ring 30 is not.
  std::vector<std::string> big(61, std::string(61, '#'));
  big[30][59] = '.';
  EXPECT_EQ(MapManager::getNearOpenTiledPoint(openSnapshot(big), pt(30, 30), 1, 30), pt(59, 30));
  big[30][59] = '#';
  big[30][60] = '.';
  EXPECT_EQ(MapManager::getNearOpenTiledPoint(openSnapshot(big), pt(30, 30), 1, 30), pt(30, 30));
}

// ---- Walkability and paths

TEST_F(MapManagerTest, OpenTilesFollowCollideOrBlockLayer) {
  device(Idiom::Pad);
  // The two layers close different tiles, (1, 1) in collide and (2, 1) in block, so the answers
  // swap when the layer changes.
  writeMaps("blk", field(4, 3, {{1, 1}}), 3, "", field(4, 3, {{2, 1}}));
  MapManager& manager = load("blk");
  EXPECT_TRUE(manager.tiledPointIsOpen(pt(2, 1)));
  EXPECT_FALSE(manager.tiledPointIsOpen(pt(1, 1)));
  // Coordinates outside the grid count as closed, on the low side here and on the high side next:
  // with four columns, x = 4 is the first one beyond.
  EXPECT_FALSE(manager.tiledPointIsOpen(pt(-1, 0)));
  EXPECT_FALSE(manager.tiledPointIsOpen(pt(4, 0)));
  // Takes effect on the loaded map at once, with no second load.
  manager.setIsBlock(true);
  EXPECT_TRUE(manager.tiledPointIsOpen(pt(1, 1)));
  EXPECT_FALSE(manager.tiledPointIsOpen(pt(2, 1)));
  // Takes a map point and not a tile; the answer must agree with the tile under that point.
  EXPECT_FALSE(manager.targetPointIsOpen(manager.getTileToPosition(pt(2, 1))));
  // Without a "block" layer the "collide" layer decides, block or not.
  writeMaps("noblk", field(4, 3, {{1, 1}}), 3);
  MapManager& other = load("noblk");
  // Asking for the block layer has no effect on a map that lacks one.
  other.setIsBlock(true);
  EXPECT_FALSE(other.tiledPointIsOpen(pt(1, 1)));
  EXPECT_TRUE(other.tiledPointIsOpen(pt(2, 1)));
}

TEST_F(MapManagerTest, StartRunBetweenMapPoints) {
  device(Idiom::Pad);
  // 8 x 5 with a wall in column 3 open only in row 4, and (6, 1) closed.
  writeMaps("walk", field(8, 5, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {6, 1}}), 5);
  MapManager& manager = load("walk");
  // Gives the centre point of a tile. It refers to this manager, so it must not be called once
  // load("far") has replaced it.
  const auto at = [&manager](int x, int y) {
    return manager.getTileToPosition(pt(static_cast<float>(x), static_cast<float>(y)));
  };

  // The player's own tile: one node.
  EXPECT_EQ(pathTilesOf(manager.startRun(at(1, 1), at(1, 1)).nodes), (Tiles{{1, 1}}));
  // Round the wall through row 4.
  const MapManager::RunPath round = manager.startRun(at(1, 1), at(5, 1));
  ASSERT_FALSE(round.nodes.empty());
  // pointText is filled when the walk goes straight to a point; a walk over tiles leaves it empty.
  EXPECT_FALSE(round.pointText);
  const Tiles roundTiles = pathTilesOf(round.nodes);
  // The path holds both ends, the player's own tile first and the target tile last.
  EXPECT_EQ(roundTiles.front(), std::make_pair(1, 1));
  EXPECT_EQ(roundTiles.back(), std::make_pair(5, 1));
  // (3, 4) is the one gap in the wall, so any route has to use it. The tiles in between are left
  // open.
  EXPECT_TRUE(std::find(roundTiles.begin(), roundTiles.end(), std::make_pair(3, 4)) != roundTiles.end());
  // A closed target: no walk.
  EXPECT_TRUE(manager.startRun(at(1, 1), at(6, 1)).empty());
  // A closed start: the walk starts from the nearest open tile ((6, 0) above (6, 1)).
  EXPECT_EQ(pathTilesOf(manager.startRun(at(6, 1), at(7, 0)).nodes), (Tiles{{6, 0}, {7, 0}}));

  // A start with nothing open around it within 29 rings: straight to the target point.
  std::vector<std::string> closedLeft = field(70, 3);
  // Columns 0 to 34 are closed. From column 2 the nearest open one, 35, is 33 rings away, beyond
  // the 29 that are searched.
  for (int x = 0; x < 35; ++x) closedLeft[0][x] = closedLeft[1][x] = closedLeft[2][x] = '#';
  writeMaps("far", closedLeft, 3);
  MapManager& far = load("far");
  // Taken while the map is loaded, as the last check needs the same point after the removal.
  const CGPoint target = far.getTileToPosition(pt(60, 1));
  const MapManager::RunPath straight =
      far.startRun(far.getTileToPosition(pt(2, 1)), CGPoint{target.x + 0.5f, target.y});
  EXPECT_TRUE(straight.nodes.empty());
  ASSERT_TRUE(straight.pointText);
  // The exact point survives, not the tile centre: x = 60 x 64 + 32 + 0.5 = 3872.5 and y = 192 -
  // 64 - 32 = 96.
  EXPECT_EQ(*straight.pointText, "{3872.5, 96}");

  // No map, no finder: no walk.
  far.removeMap();
  EXPECT_TRUE(far.startRun(far.getTileToPosition(pt(40, 1)), target).empty());
}

TEST_F(MapManagerTest, APathSearchedOnTheMapfinderQueueComesBackOnTheMainQueue) {
  device(Idiom::Pad);
  writeMaps("queue", field(40, 40, {{20, 0}, {20, 1}, {20, 2}, {20, 3}}), 40);
  MapManager& manager = load("queue");
  const CGPoint from = manager.getTileToPosition(pt(1, 1)), to = manager.getTileToPosition(pt(38, 38));

  std::optional<MapManager::RunPath> result;
  // The callback writes to a local of this test, which is why the test waits for the answer before
  // it goes on.
  manager.findRunPath(from, to, [&result](MapManager::RunPath path) {
    EXPECT_TRUE(platform::RunLoop::isMainThread());
    result = std::move(path);
  });
  EXPECT_FALSE(result);  // never answered in the caller's turn
  // The answer is delivered through the main run loop, so the test has to run that loop itself.
  // The limit keeps a lost answer from hanging the test.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&result] { return result.has_value(); }, 10.0));
  // The search on the queue and the direct one must agree tile by tile, so the result does not
  // depend on the thread.
  EXPECT_EQ(pathTilesOf(result->nodes), pathTilesOf(manager.startRun(from, to).nodes));
  EXPECT_FALSE(result->nodes.empty());

  // The map is removed while the search may run: its finder is cancelled and
  // the walk gets nothing, whether the search had finished or not.
  result.reset();
  manager.findRunPath(from, to, [&result](MapManager::RunPath path) { result = std::move(path); });
  manager.removeMap();
  // A cancelled search still answers. A caller waiting for its callback is not left hanging; it
  // receives an empty path.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&result] { return result.has_value(); }, 10.0));
  EXPECT_TRUE(result->empty());
}

TEST_F(MapManagerTest, RemovingTheMapCancelsTheFinderAndKeepsItThreeSeconds) {
  // Stands before the load, so the hold on the finder is measured in time that the test controls.
  ScopedVirtualClock clock(100.0);
  device(Idiom::Pad);
  writeMaps("rm", field(4, 4), 4);
  MapManager& manager = load("rm");
  manager.setIsLoadMapOver(true);
  // A weak reference, because a strong one would keep the finder alive and hide the moment it is
  // let go.
  platform::WeakRef<AStarPathFinder> finder(manager.finder());
  // Taken before the removal, as a search under way would have done.
  const AStarPathFinder::Snapshot running = manager.finder()->snapshot();
  ASSERT_TRUE(finder.lock());
  manager.removeMap();
  EXPECT_EQ(manager.finder(), nullptr);
  EXPECT_EQ(manager.tiled(), nullptr);
  EXPECT_EQ(manager.maper(), nullptr);
  EXPECT_FALSE(manager.isShowMap());
  EXPECT_EQ(manager.children() ? manager.children()->count() : 0u, 0u);
  // The older copy sees the cancellation too, so a search working on a snapshot can notice that
  // its map is gone.
  EXPECT_TRUE(running.isReleased());
  // Held by the main run loop for the searches that may still run, 3.0 s.
  clock.advance(2.9);
  platform::RunLoop::main().runOnce();
  EXPECT_TRUE(finder.lock());
  clock.advance(0.2);
  platform::RunLoop::main().runOnce();
  EXPECT_FALSE(finder.lock());
}

// ---- Objects of the logic map

const std::string kObjects =
    "<objectgroup name=\"object\">"
    "<object name=\"start\" x=\"200\" y=\"100\" width=\"0\" height=\"0\"/>"
    "<object name=\"npc\" x=\"300\" y=\"300\"><properties><property name=\"id\" value=\"7\"/>"
    "<property name=\"direction\" value=\"3\"/></properties></object>"
    "<object name=\"box\" x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>"
    "<object name=\"npc\" x=\"64\" y=\"64\"><properties><property name=\"id\" value=\"8\"/>"
    "<property name=\"direction\" value=\"-1\"/></properties></object>"
    "<object name=\"box\" x=\"100\" y=\"200\" width=\"64\" height=\"64\"/>"
    "</objectgroup>";

TEST_F(MapManagerTest, StartPointAndNpcsFromTheObjectGroup) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    // Clears the NPCs of the previous device, otherwise the count below would grow with each pass.
    NPCManager::stopAll();
    device(idiom);
    // 20 rows of 64: the start's stored y is 1280 - 100 = 1180, tile (3, 1).
    writeMaps("obj", field(10, 20), 20, kObjects);
    // The NPCs stand on the tile centres of the shared map manager.
    MapManager::stopAll();
    MapManager& manager = *MapManager::shared();
    manager.loadMapByMapFile("obj");
    // The same tile on both devices: the object's position is in file units and is not halved
    // before it is turned into a tile.
    EXPECT_EQ(manager.startPoint(), pt(3, 1));
    const auto& npcs = NPCManager::shared()->npcs();
    ASSERT_EQ(npcs.size(), 2u);
    EXPECT_EQ(npcs[0]->npcId(), 7);
    // An NPC is moved to the centre of its tile. x = 300 and y = 300 from the top fall into tile
    // (4, 4), so on the pad it stands at (288, 992) and not at (300, 980).
    EXPECT_EQ(npcs[0]->position(), manager.getTileToPosition(pt(4, 4)));  // y stored 980
    EXPECT_EQ(manager.getPositionToTile(npcs[0]->position()), pt(4, 4));
    // The stored direction is reduced to a sign: 3 becomes 1, -1 stays -1.
    EXPECT_EQ(npcs[0]->direction(), 1);  // 3: not mirrored
    EXPECT_EQ(npcs[1]->npcId(), 8);
    // Exactly on a tile corner: 64 / 64 = 1 and (1280 - 1216) / 64 = 1, so the tile to the lower
    // right owns the corner.
    EXPECT_EQ(manager.getPositionToTile(npcs[1]->position()), pt(1, 1));  // y stored 1216
    EXPECT_EQ(npcs[1]->direction(), -1);  // mirrored
  }
}

TEST_F(MapManagerTest, NoStartObjectGivesTheTileOfPointZero) {
  device(Idiom::Pad);
  writeMaps("nostart", field(10, 20), 20);
  // Point (0, 0) is the bottom edge: 1280 / 64 = 20, one past the last row 19. The result is
  // therefore outside the map.
  EXPECT_EQ(load("nostart").startPoint(), pt(0, 20));
}

TEST_F(MapManagerTest, FunctionRectsAndData) {
  device(Idiom::Phone);  // not halved on the phone
  writeMaps("fn", field(10, 20), 20, kObjects);
  MapManager& manager = load("fn");
  // Several objects may share a name; they come back in document order, and the NPCs between them
  // are left out.
  const std::vector<CGRect> boxes = manager.getFunctionRect("object", "box");
  ASSERT_EQ(boxes.size(), 2u);
  // The origin is the lower left corner in file units, y = 1220; the second box gives 1016.
  EXPECT_EQ(boxes[0], (CGRect{pt(10, 1280 - 20 - 40), CGSize{30, 40}}));
  EXPECT_EQ(boxes[1], (CGRect{pt(100, 1280 - 200 - 64), CGSize{64, 64}}));
  EXPECT_EQ(manager.getFunctionData("object", "npc").size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(manager.getFunctionData("object", "npc")[1], "id")), 8);
  // An absent group or object name matches nothing; it does not mean "any".
  EXPECT_TRUE(manager.getFunctionRect(std::nullopt, "box").empty());
  EXPECT_TRUE(manager.getFunctionRect("object", std::nullopt).empty());
  EXPECT_TRUE(manager.getFunctionRect("fish", "fish").empty());
  EXPECT_TRUE(manager.getFunctionRect("object", "nothing").empty());
}

// ---- Refused or missing files

TEST_F(MapManagerTest, UnsafeOrMissingMapNamesBuildNothing) {
  device(Idiom::Pad);
  // The map "ok" really exists, so names like "../ok" or "a/ok" fail because of their form and not
  // for lack of that file.
  writeMaps("ok", field(4, 4), 4);
  for (const std::optional<std::string>& name : std::vector<std::optional<std::string>>{
           std::nullopt, std::string(""), std::string("../ok"), std::string("/ok"), std::string("a/ok"),
           std::string("a\\ok"), std::string("ok\0x", 4), std::string(".tmx")}) {
    // Starts each name with a new manager whose map has been removed, so the null checks below
    // also show that the refused load created nothing.
    MapManager& manager = load("unused");
    manager.removeMap();
    manager.loadMapByMapFile(name);
    EXPECT_EQ(manager.tiled(), nullptr) << name.value_or("(none)");
    EXPECT_EQ(manager.finder(), nullptr);
    EXPECT_TRUE(manager.startRun(pt(32, 32), pt(96, 96)).empty());
  }
  // A missing file: an empty logic map, every tile closed, no path.
  MapManager& missing = load("missing");
  ASSERT_NE(missing.tiled(), nullptr);
  EXPECT_EQ(missing.tiled()->children() ? missing.tiled()->children()->count() : 0u, 0u);
  EXPECT_FALSE(missing.tiledPointIsOpen(pt(0, 0)));
  EXPECT_TRUE(missing.startRun(pt(32, 32), pt(96, 96)).empty());
  EXPECT_EQ(missing.size(), (CGSize{0, 0}));
}

TEST_F(MapManagerTest, DownloadCheckRefusesRowsWithoutASafeFileAndSkipsPresentFiles) {
  device(Idiom::Pad);
  writeMaps("here", field(4, 4), 4);
  // Besides the two map files the folder of the map's pictures is put in place, so the row "here"
  // has nothing left to fetch.
  std::filesystem::create_directories(home_.path() / "gmaps" / "here");
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  // A null file leaves the key out of the row, which is a different case from an empty name.
  const auto row = [](const char* file) {
    platform::Dict d{{"id", 9}, {"type", 1}};
    if (file != nullptr) d["tiledFile"] = file;
    return platform::Value(d);
  };
  EXPECT_FALSE(MapManager::checkDownloadMapSource(row(nullptr), nullptr, {}));
  EXPECT_FALSE(MapManager::checkDownloadMapSource(platform::Value(), nullptr, {}));
  EXPECT_FALSE(MapManager::checkDownloadMapSource(row("../here"), nullptr, {}));
  EXPECT_FALSE(MapManager::checkDownloadMapSource(row("/here"), nullptr, {}));
  // false is also the answer when everything is present, so it cannot be read as a refusal.
  EXPECT_FALSE(MapManager::checkDownloadMapSource(row("here"), nullptr, {}));
  // Drops the shared loader so that later tests do not inherit it.
  GameResourceLoader::purgeShared();
}

// ---- Rules by map type

TEST_F(MapManagerTest, RulesByMapType) {
  using Tracker = MapManager::TaskTracker;
  constexpr Tracker on = Tracker::OnHud;
  constexpr Tracker off = Tracker::OffHud;
  struct Row {
    int type;
    bool location, task, alert, many, logParent;
    Tracker tracker;
  };
  // Types outside 1 to 10, here 0, 11 and -1, share one set of rules: the tracker is left as it is
  // and the parent map is logged. Apart from them, type 1 is the one that logs its parent.
  const std::vector<Row> table = {
      {1, true, true, true, true, true, on},
      {2, true, true, true, false, false, on},
      {3, true, true, true, true, false, on},
      {4, true, false, false, true, false, off},
      {5, false, false, false, false, false, off},
      {6, true, false, false, true, false, off},
      {7, true, true, false, true, false, off},
      {8, true, false, false, true, false, off},
      {9, true, false, false, true, false, off},
      {10, true, true, true, false, false, off},
      {0, true, true, true, false, true, Tracker::Unchanged},
      {11, true, true, true, false, true, Tracker::Unchanged},
      {-1, true, true, true, false, true, Tracker::Unchanged},
  };
  auto manager = MapManager::node();
  PlayerSitManager::shared()->start();
  for (const Row& r : table) {
    SCOPED_TRACE(r.type);
    manager->setMapType(r.type);
    // Standing up clears the sitting's experience: only type 5 does it when asked.
    PlayerSitManager::shared()->setTotalExp(9);
    // More than a question: for type 5 the call also ends the sitting. That is why the experience
    // is set again for each row and compared right after this call.
    EXPECT_EQ(manager->canSetLocation(r.type), r.location);
    EXPECT_EQ(PlayerSitManager::shared()->totalExp(), r.type == 5 ? 0 : 9);
    // The checks without an argument go by the type set on the manager, while canSetLocation and
    // rulesForType are handed theirs.
    EXPECT_EQ(manager->checkCanRunTask(), r.task);
    EXPECT_EQ(manager->checkMapCanShowTaskAlert(), r.alert);
    EXPECT_EQ(manager->checkMapCanManyPeople(), r.many);
    EXPECT_EQ(MapManager::rulesForType(r.type).logParent, r.logParent);
    EXPECT_EQ(MapManager::rulesForType(r.type).taskTracker, r.tracker);
  }
}

TEST_F(MapManagerTest, CurrentRulesFollowTheSharedMapOrTypeZeroWithoutOne) {
  // Without a shared manager currentRules() has to answer by itself, with the rules of type 0.
  MapManager::stopAll();
  EXPECT_EQ(MapManager::currentRules().taskTracker, MapManager::TaskTracker::Unchanged);
  EXPECT_TRUE(MapManager::currentRules().showTaskAlert);
  // shared() creates the manager, and from here on its type decides.
  MapManager::shared()->setMapType(10);
  EXPECT_EQ(MapManager::currentRules().taskTracker, MapManager::TaskTracker::OffHud);
  EXPECT_TRUE(MapManager::currentRules().showTaskAlert);
  MapManager::shared()->setMapType(7);
  // Types 10 and 7 both take the tracker off the HUD; the task alert is what tells them apart.
  EXPECT_FALSE(MapManager::currentRules().showTaskAlert);
  MapManager::stopAll();
}

TEST_F(MapManagerTest, SharedInstanceLivesUntilStopAll) {
  MapManager* first = MapManager::shared();
  EXPECT_EQ(MapManager::shared(), first);
  // existing() returns the shared manager but does not create one, as the null after stopAll
  // shows. The pointer in first must not be used from then on.
  EXPECT_EQ(MapManager::existing(), first);
  MapManager::stopAll();
  EXPECT_EQ(MapManager::existing(), nullptr);
}

}  // namespace
