// The logic map built from a logic file: which layers it builds, what its
// layers answer, and the path finder made on it (ground size, collide layers).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/VxTextureAtlas.h"
#include "engine/support/VxArray.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/world/MapFileFixture.h"
#include "world/AStarLayer.h"
#include "world/AStarPathFinder.h"
#include "world/AStartMap.h"

namespace {

using namespace worldtest;

CGPoint pt(float x, float y) { return CGPoint{x, y}; }

class LogicMapTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so this check stops the
    // view from being attached to a half-prepared fixture.
    if (HasFatalFailure()) return;
    attachView(64, 64);
  }

  // Takes the document through the whole file path: readMap enciphers and parses it, then the map
  // initialises itself from the result. The check is an EXPECT because gtest's ASSERT macros
  // cannot be used in a function that returns a value, so a failed init is recorded and the map is
  // still returned.
  Ref<AStartMap> build(const std::string& document) {
    auto map = make<AStartMap>();
    EXPECT_TRUE(map->initWithMapInfo(readMap(document)));
    return map;
  }
};

std::vector<std::uint32_t> filled(int n, std::uint32_t gid) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(n), gid);
}

// Five layers go in and two come out: "ground" is passed over for its name, the first "block" for
// being hidden, and the last "collide" for holding only zeros.
TEST_F(LogicMapTest, BuildsOnlyVisibleCollideAndBlockLayers) {
  const std::string doc = mapXml(
      4, 3,
      tilesetXml("t", 1, "t.png", 64, 64) + layerXml("ground", 4, 3, filled(12, 1)) +
          layerXml("collide", 4, 3, filled(12, 1)) + layerXml("block", 4, 3, filled(12, 1), "visible=\"0\"") +
          layerXml("block", 4, 3, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}) +
          layerXml("collide", 4, 3, filled(12, 0)));
  auto map = build(doc);
  ASSERT_NE(map->children(), nullptr);
  ASSERT_EQ(map->children()->count(), 2u);  // the empty "collide" is dropped
  auto* collide = dynamic_cast<AStarLayer*>(map->children()->objectAtIndex(0));
  auto* block = dynamic_cast<AStarLayer*>(map->children()->objectAtIndex(1));
  ASSERT_NE(collide, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(collide->layerName(), "collide");
  EXPECT_EQ(collide->zOrder(), 0);
  // Order and tag count the layers kept, not those in the document: this "block" is fourth there
  // but gets 1.
  EXPECT_EQ(block->zOrder(), 1);
  EXPECT_EQ(block->tag(), 1);
  // The fixture reads the map as "gmaps/test-a.map", and the image name is resolved against that
  // folder.
  EXPECT_EQ(collide->sourceImage(), "gmaps/t.png");
  EXPECT_EQ(map->contentSize(), (CGSize{256, 192}));
  // Nothing is drawn: no quads and no tile sprites.
  EXPECT_TRUE(collide->textureAtlas() == nullptr || collide->textureAtlas()->totalQuads() == 0u);
  EXPECT_TRUE(collide->children() == nullptr || collide->children()->count() == 0u);
}

TEST_F(LogicMapTest, LayerGidsInsideOnlyWithFlagsSplitOff) {
  // The top bit is TMX's horizontal flip flag; the remaining bits hold gid 2.
  const std::uint32_t flipped = 0x80000000u | 2u;
  auto map = build(mapXml(
      3, 2, tilesetXml("t", 1, "t.png", 64, 64) + layerXml("collide", 3, 2, {1, 0, flipped, 0, 5, 0})));
  auto* layer = dynamic_cast<AStarLayer*>(map->layerNamed("collide"));
  ASSERT_NE(layer, nullptr);
  // Starts at a value that cannot be the answer, so the check below proves that the call wrote it.
  std::uint32_t flags = 7;
  EXPECT_EQ(layer->tileGIDAt(pt(2, 0), &flags), 2u);
  EXPECT_EQ(flags, 0x80000000u);
  // Gids are stored row by row, so in this layer of width 3 the cell (1, 1) is entry 1 * 3 + 1 =
  // 4, which holds 5.
  EXPECT_EQ(layer->tileGIDAt(pt(0, 0)), 1u);
  EXPECT_EQ(layer->tileGIDAt(pt(1, 1)), 5u);
  for (const CGPoint& outside : {pt(-1, 0), pt(3, 0), pt(0, 2), pt(0, -1), pt(100000, 0)}) {
    EXPECT_EQ(layer->tileGIDAt(outside), 0u) << outside.x << "," << outside.y;
  }
}

TEST_F(LogicMapTest, TilesOutsideTheGroundLayerAreBlockedEvenWhenACollideLayerIsLarger) {
  // Ground "collide" is 3 x 2; "block" is 5 x 2 and open everywhere.
  auto map =
      build(mapXml(5, 2,
                   tilesetXml("t", 1, "t.png", 64, 64) + layerXml("collide", 3, 2, {1, 1, 1, 0, 1, 1}) +
                       layerXml("block", 5, 2, filled(10, 1))));
  auto finder = AStarPathFinder::finderWithTileMap(map.get(), "collide");
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(finder->groundLayerSize(), (CGSize{3, 2}));
  EXPECT_TRUE(finder->isCollision(pt(0, 0)));  // no collide layer yet: everything blocked
  finder->addCollideLayer("block", map.get());
  finder->addCollideLayer("block", map.get());  // a set: once
  finder->addCollideLayer("nothing", map.get());
  EXPECT_EQ(finder->collideLayers().size(), 1u);
  // This cell is 0 in "collide" but filled in "block". It is open because only added collide
  // layers are asked; the ground layer gives just the size.
  EXPECT_FALSE(finder->isCollision(pt(0, 1)));
  // "block" has a tile here, so it is the ground width of 3 that refuses x = 3.
  EXPECT_TRUE(finder->isCollision(pt(3, 0)));
  EXPECT_TRUE(finder->isCollision(pt(4, 1)));
  EXPECT_TRUE(finder->getBasePathFrom(pt(0, 0), pt(4, 0)).empty());
  EXPECT_EQ(finder->getBasePathFrom(pt(0, 0), pt(2, 1)).size(), 3u);

  // The "collide" layer itself decides once it is the collide layer.
  finder->removeCollideLayer("block", map.get());
  // With "block" gone, a gid of 0 blocks and any tile opens: (0, 1) is entry 3, a 0, and (1, 1) is
  // entry 4, a 1.
  finder->addCollideLayer("collide", map.get());
  EXPECT_TRUE(finder->isCollision(pt(0, 1)));
  EXPECT_FALSE(finder->isCollision(pt(1, 1)));

  // A map without the ground layer: no grid, nothing walkable.
  auto none = AStarPathFinder::finderWithTileMap(map.get(), "ground");
  // "block" is open at (0, 0), so the blocked answer below comes from the empty grid alone.
  none->addCollideLayer("block", map.get());
  EXPECT_EQ(none->groundLayerSize(), (CGSize{0, 0}));
  EXPECT_TRUE(none->isCollision(pt(0, 0)));
  EXPECT_EQ(AStarPathFinder::finderWithTileMap(nullptr, "collide")->groundLayerSize(), (CGSize{0, 0}));
}

}  // namespace
