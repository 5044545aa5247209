/*
 * Builds small tile maps as XML text, loads them through VxTMXTiledMap and checks the layers,
 * tilesets, properties and pixels that come out. A test lists LayerSpec values; tiledMapXml wraps
 * them in a document with two fixed tilesets, encodeGids packs the cells, and load passes the text
 * on with the temporary folder where SetUp wrote the tileset images. The file utilities and the
 * texture cache are shared objects that outlive a test, so SetUp redirects and empties them, and
 * TearDown restores the bundle and empties them again.
 */
#include "engine/tilemap/VxTMXTiledMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "engine/tilemap/VxTMXLayer.h"
#include "platform/crypto/Base64.h"
#include "platform/image/PngCodec.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

// ORed onto a GID to mark a cell as flipped, as in 101 | kTiledMapH.
constexpr std::uint32_t kTiledMapH = kVxTMXTileHorizontalFlag;

// Base64 of the GIDs as little-endian 32-bit values.
std::string encodeGids(const std::vector<std::uint32_t>& gids) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t gid : gids) {
    // Shifting byte by byte fixes the order whatever the host's own: GID 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(gid >> (8 * i)));
  }
  return platform::crypto::base64Encode(platform::ByteView(bytes.data(), bytes.size()));
}

struct LayerSpec {
  std::string name;
  int width;
  int height;
  std::vector<std::uint32_t> gids;  // empty: data in an unsupported encoding
  bool visible = true;
};

// An orthogonal map of 32 x 32 cells over two tilesets ("tiles.png", firstgid
// 1, and "more.png", firstgid 101), with a map property, a tile property
// under GID 101 and one object group.
std::string tiledMapXml(const std::vector<LayerSpec>& layers, int width = 10, int height = 10) {
  // The width and height here are the map's own and may differ from those of its layers: load
  // keeps the default 10 x 10 even for a 2 x 2 layer. Names go in unescaped, so a layer name must
  // not hold XML special characters.
  std::string xml = "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" tilewidth=\"32\" tileheight=\"32\">\n"
                    " <properties><property name=\"music\" value=\"town\"/></properties>\n"
                    " <tileset firstgid=\"1\" name=\"a\" tilewidth=\"32\" tileheight=\"32\">\n"
                    "  <image source=\"tiles.png\" width=\"64\" height=\"32\"/>\n"
                    " </tileset>\n"
                    " <tileset firstgid=\"101\" name=\"b\" tilewidth=\"32\" tileheight=\"32\">\n"
                    "  <image source=\"more.png\" width=\"64\" height=\"32\"/>\n"
                    "  <tile id=\"0\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>\n"
                    " </tileset>\n";
  for (const LayerSpec& l : layers) {
    xml += " <layer name=\"" + l.name + "\" width=\"" + std::to_string(l.width) + "\" height=\"" +
           std::to_string(l.height) + "\"" + (l.visible ? "" : " visible=\"0\"") + ">\n";
    // An empty GID list selects the CSV branch, whose three numbers are the same whatever size the
    // layer declares. A layer of empty cells therefore needs explicit zeros, as filled(100, 0)
    // gives.
    if (l.gids.empty()) {
      xml += "  <data encoding=\"csv\">1,2,3</data>\n";
    } else {
      xml += "  <data encoding=\"base64\">" + encodeGids(l.gids) + "</data>\n";
    }
    xml += " </layer>\n";
  }
  xml += " <objectgroup name=\"spawns\"><object name=\"door\" x=\"32\" y=\"64\"/></objectgroup>\n</map>\n";
  return xml;
}

std::vector<std::uint32_t> filled(int count, std::uint32_t gid) { return std::vector<std::uint32_t>(count, gid); }

// Tileset images in a bundle folder of the test's own: "tiles.png" (GID 1
// red, GID 2 green) and "more.png" (GID 101 blue, 102 white), each 64 x 32.
class VxTMXTiledMapTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(64, 64, 1);
    // Read before setBundle replaces it, so that TearDown can put it back.
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(dir_.path());
    // Both caches are emptied because each test writes images under the same names; an entry left
    // from an earlier test could otherwise stand in for the new file.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxTextureCache::purgeSharedTextureCache();
    writeTiles("tiles.png", {255, 0, 0}, {0, 255, 0});
    writeTiles("more.png", {0, 0, 255}, {255, 255, 255});
  }

  void TearDown() override {
    VxTextureCache::purgeSharedTextureCache();
    // The bundle must stop pointing at dir_ here, since dir_ is destroyed with the fixture, after
    // TearDown.
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    HeadlessDirector::TearDown();
  }

  void writeTiles(const std::string& name, Rgba left, Rgba right) {
    std::vector<std::uint8_t> rgba(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Columns 0 to 31 take the left colour and 32 to 63 the right, giving two 32 x 32 tiles.
        // Callers leave alpha out; 255 is written for every pixel.
        const Rgba c = x < 32 ? left : right;
        std::uint8_t* p = &rgba[(y * 64 + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
      }
    }
    // A failed write is a fatal failure: it ends this helper, not SetUp, but googletest then skips
    // the test body.
    ASSERT_TRUE(platform::writePng(dir_ / name, rgba.data(), 64, 32, 64 * 4));
  }

  Ref<VxTMXTiledMap> load(const std::vector<LayerSpec>& layers) {
    auto map = VxTMXTiledMap::tiledMapWithXML(tiledMapXml(layers), dir_.path().string());
    // ASSERT_TRUE needs a function returning void, so this check cannot stop the test. Callers
    // assert the result again before they dereference it.
    EXPECT_TRUE(map);
    return map;
  }

  vxtest::TempDir dir_;
  std::filesystem::path previousBundle_;
};

TEST_F(VxTMXTiledMapTest, VisibleLayersBecomeNumberedChildren) {
  auto map = load({{"ground", 10, 10, filled(100, 1)},
                   {"hidden", 10, 10, filled(100, 2), false},
                   {"top", 10, 10, filled(100, 2)}});
  ASSERT_TRUE(map);
  ASSERT_EQ(map->children()->count(), 2u);
  // Numbers count visible layers, not places in the file: "top" is the third layer but gets
  // z-order and tag 1, because "hidden" makes no child.
  for (int k = 0; k < 2; ++k) {
    auto* layer = static_cast<VxTMXLayer*>(map->children()->objectAtIndex(k));
    EXPECT_EQ(layer->zOrder(), k);
    EXPECT_EQ(layer->tag(), k);
  }
  EXPECT_EQ(map->layerNamed("ground"), map->getChildByTag(0));
  EXPECT_EQ(map->layerNamed("top"), map->getChildByTag(1));
  EXPECT_EQ(map->layerNamed("hidden"), nullptr);
  EXPECT_EQ(map->layerNamed("nowhere"), nullptr);
  EXPECT_EQ(map->mapSize(), (CGSize{10, 10}));
  EXPECT_EQ(map->tileSize(), (CGSize{32, 32}));
  EXPECT_EQ(map->mapOrientation(), kVxTMXOrientationOrtho);
}

TEST_F(VxTMXTiledMapTest, SameNamedLayersAnswerTheFirst) {
  auto map = load({{"twin", 2, 2, filled(4, 1)}, {"twin", 2, 2, filled(4, 2)}});
  ASSERT_TRUE(map);
  // Both layers are children, with tags 0 and 1; the lookup by name stops at the earlier one.
  EXPECT_EQ(map->layerNamed("twin"), map->getChildByTag(0));
}

TEST_F(VxTMXTiledMapTest, EachLayerDrawsFromTheTilesetItsTilesReach) {
  std::vector<std::uint32_t> low(100, 0);
  // The 86 cells end at 5 + 85 = 90, below the second tileset's firstgid of 101, so "low" stays
  // with the first. The ids run past the two tiles of the image, which does not matter here
  // because nothing is drawn.
  for (int i = 0; i < 86; ++i) low[i] = 5 + i;  // tile ids 5..90
  std::vector<std::uint32_t> high = low;
  // One cell reaching 101 moves the whole layer to the second tileset, although its other GIDs are
  // all lower.
  high[99] = 101;
  std::vector<std::uint32_t> flagged(100, 0);
  flagged[3] = 101 | kTiledMapH;
  auto map = load({{"low", 10, 10, low}, {"high", 10, 10, high}, {"flagged", 10, 10, flagged},
                   {"empty", 10, 10, filled(100, 0)}});
  ASSERT_TRUE(map);
  ASSERT_NE(map->layerNamed("low")->tileset(), nullptr);
  EXPECT_EQ(map->layerNamed("low")->tileset()->firstGid(), 1u);
  ASSERT_NE(map->layerNamed("high")->tileset(), nullptr);
  EXPECT_EQ(map->layerNamed("high")->tileset()->firstGid(), 101u);
  ASSERT_NE(map->layerNamed("flagged")->tileset(), nullptr);
  EXPECT_EQ(map->layerNamed("flagged")->tileset()->firstGid(), 101u);
  // With no GID to choose by, the layer still exists and can be found, but has no tileset and no
  // quads.
  EXPECT_EQ(map->layerNamed("empty")->tileset(), nullptr);
  EXPECT_EQ(map->layerNamed("empty")->textureAtlas()->totalQuads(), 0u);
}

TEST_F(VxTMXTiledMapTest, ContentSizeIsTheLargestLayerExtent) {
  auto map = load({{"wide", 20, 5, filled(100, 1)}, {"square", 10, 10, filled(100, 1)}});
  ASSERT_TRUE(map);
  // The maximum is taken for each axis on its own: "wide" covers 640 x 160 and "square" 320 x 320,
  // so the result matches neither layer.
  EXPECT_EQ(map->contentSize(), (CGSize{640, 320}));
}

TEST_F(VxTMXTiledMapTest, MapDataByName) {
  auto map = load({{"ground", 2, 2, filled(4, 1)}});
  ASSERT_TRUE(map);
  ASSERT_NE(map->propertyNamed("music"), nullptr);
  EXPECT_EQ(platform::stringValue(*map->propertyNamed("music")), "town");
  EXPECT_EQ(map->propertyNamed("weather"), nullptr);

  ASSERT_NE(map->objectGroupNamed("spawns"), nullptr);
  EXPECT_NE(map->objectGroupNamed("spawns")->objectNamed("door"), nullptr);
  EXPECT_EQ(map->objectGroupNamed("exits"), nullptr);

  // The key is the tileset's firstgid plus the tile's id, here 101 + 0.
  const platform::Dict* solid = map->propertiesForGID(101);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(platform::stringValue(platform::get(*solid, "solid")), "1");
  EXPECT_EQ(map->propertiesForGID(101 | kTiledMapH), nullptr) << "flag bits are part of the key";
  EXPECT_EQ(map->propertiesForGID(1), nullptr);
}

TEST_F(VxTMXTiledMapTest, UnreadableMapIsEmpty) {
  // A missing file and broken XML take different ways in but must end alike: a usable map object
  // with nothing in it, not a null one.
  for (auto map : {VxTMXTiledMap::tiledMapWithTMXFile("missing.tmx"),
                   VxTMXTiledMap::tiledMapWithXML("<map", dir_.path().string())}) {
    ASSERT_TRUE(map);
    // The child array may be null when no child was added, which counts as zero here.
    EXPECT_EQ(map->children() ? map->children()->count() : 0u, 0u);
    EXPECT_EQ(map->contentSize(), (CGSize{0, 0}));
    EXPECT_TRUE(map->objectGroups().empty());
    EXPECT_TRUE(map->properties().empty());
    EXPECT_EQ(map->layerNamed("ground"), nullptr);
  }
}

TEST_F(VxTMXTiledMapTest, LayerWithUnreadableDataShowsEmptyCells) {
  auto map = load({{"csv", 3, 2, {}}, {"ground", 3, 2, filled(6, 1)}});
  ASSERT_TRUE(map);
  VxTMXLayer* layer = map->layerNamed("csv");
  ASSERT_NE(layer, nullptr);
  // The unreadable layer keeps its place in the numbering, so "ground" after it is not moved down
  // to tag 0.
  EXPECT_EQ(layer->tag(), 0);
  EXPECT_EQ(layer->tileGIDAt({1, 1}), 0u);
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 0u);
  EXPECT_EQ(map->layerNamed("ground")->textureAtlas()->totalQuads(), 6u);
}

TEST_F(VxTMXTiledMapTest, OrthogonalMapDraws) {
  // Two rows of two cells: red and green over an empty cell and a
  // horizontally flipped green one.
  auto map = load({{"ground", 2, 2, {1, 2, 0, 2 | kTiledMapH}}});
  ASSERT_TRUE(map);
  auto scene = VxScene::node();
  scene->addChild(map);
  clearScreen(0, 0, 0, 1);
  scene->visit();
  readScreen();
  constexpr Rgba kRed{255, 0, 0, 255};
  constexpr Rgba kGreen{0, 255, 0, 255};
  constexpr Rgba kBlack{0, 0, 0, 255};
  EXPECT_EQ(at(16, 48), kRed) << "top-left cell";
  EXPECT_EQ(at(48, 48), kGreen) << "top-right cell";
  EXPECT_EQ(at(16, 16), kBlack) << "empty bottom-left cell";
  // Both halves of a one-colour tile look the same, so this shows that the flag leaves the choice
  // of tile alone, not that the picture is mirrored.
  EXPECT_EQ(at(48, 16), kGreen) << "flipped bottom-right cell";

  // An edit shows at the next draw.
  map->layerNamed("ground")->setTileGID(2, {0, 1});
  clearScreen(0, 0, 0, 1);
  scene->visit();
  readScreen();
  EXPECT_EQ(at(16, 16), kGreen);
}

}  // namespace
