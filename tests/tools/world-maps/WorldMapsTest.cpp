// The sample maps' generator: what the client and the stand-in's data rely on
// of the designs (figures stand on open ground that the start reaches; the
// block layer differs from the collide layer only where the design says), and
// the display file's regions (one tile set and one layer per picture, every
// cell drawn by exactly one of them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/world-maps/WorldMaps.h"

namespace {

using worldmaps::MapDesign;

// The tiles the start reaches with the steps a walk takes (eight neighbours).
std::vector<bool> reachable(const std::vector<std::uint32_t>& open, int w, int h, int sx, int sy) {
  std::vector<bool> seen(open.size(), false);
  std::deque<std::pair<int, int>> queue{{sx, sy}};
  seen[sy * w + sx] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const int i = ny * w + nx;
        if (seen[i] || open[i] == 0) continue;
        seen[i] = true;
        queue.emplace_back(nx, ny);
      }
  }
  return seen;
}

class WorldMapsTest : public ::testing::TestWithParam<MapDesign (*)()> {};

TEST_P(WorldMapsTest, FiguresStandOnOpenGroundTheStartReaches) {
  const MapDesign design = GetParam()();
  const worldmaps::MapFiles files = worldmaps::buildMapFiles(design);
  const int w = design.layout.width, h = design.layout.height;
  ASSERT_EQ(files.logic.layers.size(), 2u);
  const auto& collide = files.logic.layers[0];
  const auto& block = files.logic.layers[1];
  ASSERT_EQ(collide.name, "collide");
  ASSERT_EQ(block.name, "block");

  const worldmaps::MapObject* start = nullptr;
  for (const auto& o : design.objects)
    if (o.name == "start") start = &o;
  ASSERT_NE(start, nullptr);
  const std::vector<bool> seen = reachable(collide.gids, w, h, start->tileX, start->tileY);
  for (const auto& o : design.objects) {
    SCOPED_TRACE(o.name + " at " + std::to_string(o.tileX) + "," + std::to_string(o.tileY));
    const int i = o.tileY * w + o.tileX;
    EXPECT_NE(collide.gids[i], 0u);
    EXPECT_TRUE(seen[i]);
  }
  // Block closes exactly the tiles the design names.
  std::set<int> closed;
  for (const auto& [x, y] : design.blockOnly) closed.insert(y * w + x);
  for (int i = 0; i < w * h; ++i) {
    if (closed.count(i))
      EXPECT_EQ(block.gids[i], 0u) << i;
    else
      EXPECT_EQ(block.gids[i], collide.gids[i]) << i;
  }
}

TEST_P(WorldMapsTest, NoNpcStandsUnderAnotherNpcsNameAndMarker) {
  // An NPC's figure is two tiles tall and a tile and a half wide; its name
  // and its function marker stand above its head, up to about four tiles
  // above its feet. An NPC within a column of another and less than four
  // rows below it puts them on the other's figure, which then reads as
  // its own.
  const MapDesign design = GetParam()();
  std::vector<const worldmaps::MapObject*> npcs;
  for (const auto& o : design.objects)
    if (o.name == "npc") npcs.push_back(&o);
  for (std::size_t i = 0; i < npcs.size(); ++i)
    for (std::size_t j = i + 1; j < npcs.size(); ++j) {
      const worldmaps::MapObject& a = *npcs[i];
      const worldmaps::MapObject& b = *npcs[j];
      const auto where = [](const worldmaps::MapObject& o) {
        return std::to_string(o.tileX) + "," + std::to_string(o.tileY);
      };
      const bool overlaps = std::abs(a.tileX - b.tileX) <= 1 && std::abs(a.tileY - b.tileY) < 4;
      EXPECT_FALSE(overlaps) << design.name << ": NPCs at " << where(a) << " and " << where(b);
    }
}

TEST_P(WorldMapsTest, EveryCellIsDrawnByExactlyOneRegionLayerFromItsOwnTileSet) {
  const MapDesign design = GetParam()();
  const worldmaps::MapFiles files = worldmaps::buildMapFiles(design);
  const auto& display = files.display;
  const int w = design.layout.width, h = design.layout.height;
  ASSERT_EQ(display.tilesets.size(), display.layers.size());
  ASSERT_GE(display.layers.size(), 3u);
  EXPECT_FALSE(display.layers.back().visible) << "the last layer is the hidden grid";
  std::vector<int> drawn(w * h, 0);
  for (std::size_t l = 0; l + 1 < display.layers.size(); ++l) {
    const auto& layer = display.layers[l];
    const auto& tileset = display.tilesets[l];
    const std::uint32_t last =
        tileset.firstGid + (tileset.imageWidth / tileset.tileWidth) * (tileset.imageHeight / tileset.tileHeight);
    EXPECT_TRUE(layer.visible);
    for (int i = 0; i < w * h; ++i) {
      if (layer.gids[i] == 0) continue;
      ++drawn[i];
      EXPECT_GE(layer.gids[i], tileset.firstGid);
      EXPECT_LT(layer.gids[i], last);
    }
    // The picture of a region is written with it, at its real size.
    bool found = false;
    for (const auto& picture : files.pictures)
      if (picture.name == tileset.image) {
        found = true;
        EXPECT_EQ(picture.width, tileset.imageWidth);
        EXPECT_EQ(picture.height, tileset.imageHeight);
        EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
      }
    EXPECT_TRUE(found) << tileset.image;
    EXPECT_EQ(tileset.image.rfind(design.name + "/", 0), 0u) << "pictures lie in the pack's folder";
  }
  for (int i = 0; i < w * h; ++i) EXPECT_EQ(drawn[i], 1) << i;
}

INSTANTIATE_TEST_SUITE_P(Maps, WorldMapsTest,
                         ::testing::Values(&worldmaps::townDesign, &worldmaps::fieldDesign,
                                           &worldmaps::guildDesign, &worldmaps::worldBossDesign,
                                           &worldmaps::abyssHallDesign, &worldmaps::abyssFloorDesign,
                                           &worldmaps::mineDesign));

// An angler stands at a fishing spot's centre, his figure reaching up over
// the tile behind: both are shore or pier, neither the lake.
TEST(WorldMapsFishingTest, AnglersStandOnTheShoreOrThePierAtEverySpot) {
  using worldmaps::Ground;
  const MapDesign design = worldmaps::fishingDesign();
  int spots = 0;
  for (const auto& o : design.objects) {
    if (o.group != "fish" || o.name != "fish") continue;
    ++spots;
    SCOPED_TRACE("spot at " + std::to_string(o.tileX) + "," + std::to_string(o.tileY));
    ASSERT_EQ(o.widthTiles, 1);
    ASSERT_EQ(o.heightTiles, 1);
    for (const int y : {o.tileY, o.tileY - 1}) {
      ASSERT_TRUE(design.layout.inside(o.tileX, y));
      const Ground ground = design.layout.at(o.tileX, y);
      EXPECT_TRUE(ground == Ground::Sand || ground == Ground::Bridge)
          << "row " << y << " is neither shore nor pier (" << static_cast<int>(ground) << ")";
    }
  }
  EXPECT_GE(spots, 2);
}

TEST(WorldMapsTmxTest, TextIsEscapedAndLayerDataIsLittleEndianWords) {
  worldmaps::TmxMap map;
  map.width = 1;
  map.height = 1;
  map.properties = {{"a&b", "<\"x\">"}};
  map.layers.push_back(worldmaps::TmxLayer{"l", 1, 1, {0x04030201u}, true, ""});
  const std::string tmx = worldmaps::writeTmx(map);
  EXPECT_NE(tmx.find("name=\"a&amp;b\" value=\"&lt;&quot;x&quot;&gt;\""), std::string::npos) << tmx;
  EXPECT_NE(tmx.find("<data encoding=\"base64\">\n   AQIDBA==\n"), std::string::npos) << tmx;
}

}  // namespace
