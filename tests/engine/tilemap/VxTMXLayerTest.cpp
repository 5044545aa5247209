/*
 * Checks the tile layer at two levels. Position, offset and vertex Z rules run on bare layers with
 * geometry alone, while the fixture builds full layers over a small image it writes to a temporary
 * bundle. Edits go in through setTileGID, removeTileAt and removeChild, and expectConsistent then
 * compares the GID array, the sorted index array, the quads and the tile sprites with one another.
 * The fixture replaces the shared file utilities' bundle and empties the shared texture cache, so
 * it has to undo both after each test.
 */
#include "engine/tilemap/VxTMXLayer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxArrayRecord.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "platform/image/PngCodec.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

constexpr std::uint32_t kH = kVxTMXTileHorizontalFlag;
constexpr std::uint32_t kV = kVxTMXTileVerticalFlag;
constexpr std::uint32_t kD = kVxTMXTileDiagonalFlag;

// Sets the content scale factor for the life of the object.
class ScopedScale {
 public:
  // The old factor is saved before the new one is stored, since member initialisers run ahead of
  // the constructor body.
  explicit ScopedScale(float scale) : previous_(vxContentScaleFactor) { vxContentScaleFactor = scale; }
  ~ScopedScale() { vxContentScaleFactor = previous_; }

 private:
  float previous_;
};

// A layer with geometry only (no texture, no tiles): enough for positions.
Ref<VxTMXLayer> geometryLayer(std::uint32_t orientation, CGSize cells, CGSize tile) {
  auto layer = make<VxTMXLayer>();
  layer->setLayerOrientation(orientation);
  layer->setLayerSize(cells);
  layer->setMapTileSize(tile);
  return layer;
}

// Positions come out as tile size times cell, divided by the scale, with y counted from the
// bottom. Cell (0, 0) of ten rows of 32 is at (10 - 0 - 1) * 32 = 288, or 144 at scale 2. In
// orientation 2 the same cell of 64 x 32 tiles is at 32 * 9 and 16 * 18, both 288. In orientation
// 1 columns are 24 apart and odd ones sit 16 lower, so (1, 0) gives (24, 272). An orientation that
// is none of these gives zero.
TEST(VxTMXLayerPositions, PositionAtFollowsOrientationAndScale) {
  struct Case {
    std::uint32_t orientation;
    CGSize cells;
    CGSize tile;
    float scale;
    CGPoint cell;
    CGPoint expected;
  };
  const Case cases[] = {
      {0, {10, 10}, {32, 32}, 1, {0, 0}, {0, 288}},  {0, {10, 10}, {32, 32}, 1, {3, 9}, {96, 0}},
      {0, {10, 10}, {32, 32}, 2, {0, 0}, {0, 144}},  {0, {10, 10}, {32, 32}, 2, {3, 9}, {48, 0}},
      {2, {10, 10}, {64, 32}, 1, {0, 0}, {288, 288}}, {2, {10, 10}, {64, 32}, 1, {9, 9}, {288, 0}},
      {1, {10, 10}, {32, 32}, 1, {1, 0}, {24, 272}},  {1, {10, 10}, {32, 32}, 1, {2, 0}, {48, 288}},
      {7, {10, 10}, {32, 32}, 1, {3, 3}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that the factor is put back before the next case sets its own.
    ScopedScale scale(c.scale);
    auto layer = geometryLayer(c.orientation, c.cells, c.tile);
    const CGPoint p = layer->positionAt(c.cell);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << "orientation " << c.orientation << " cell " << c.cell.x << "," << c.cell.y;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << "orientation " << c.orientation << " cell " << c.cell.x << "," << c.cell.y;
  }
}

// The offset (2, 1) is counted in cells and y turns negative because layers count rows downwards.
// Orientation 2 mixes the axes: 32 * (2 - 1) = 32 and 16 * (-2 - 1) = -48. Orientation 1 gives no
// offset whatever the input.
TEST(VxTMXLayerPositions, LayerOffsetByOrientation) {
  EXPECT_EQ(geometryLayer(0, {10, 10}, {32, 32})->calculateLayerOffset({2, 1}), (CGPoint{64, -32}));
  EXPECT_EQ(geometryLayer(2, {10, 10}, {64, 32})->calculateLayerOffset({2, 1}), (CGPoint{32, -48}));
  EXPECT_EQ(geometryLayer(1, {10, 10}, {32, 32})->calculateLayerOffset({2, 1}), (CGPoint{0, 0}));
}

TEST(VxTMXLayerPositions, FixedVertexZFromProperty) {
  auto layer = geometryLayer(0, {10, 10}, {32, 32});
  EXPECT_EQ(layer->vertexZForPos({1, 1}), 0);
  layer->setProperties(platform::Dict{{"vx_vertexz", "-7"}});
  layer->parseInternalProperties();
  EXPECT_FALSE(layer->useAutomaticVertexZ());
  EXPECT_EQ(layer->vertexZForPos({1, 1}), -7);
  // Text that is no number reads as 0, and it also replaces the -7 left by the earlier parse.
  layer->setProperties(platform::Dict{{"vx_vertexz", "high"}});
  layer->parseInternalProperties();
  EXPECT_EQ(layer->vertexZForPos({1, 1}), 0);
}

// Layers over a 64 x 32 tileset image of two 32 x 32 tiles (GID 1 red, GID 2
// green), in an orthogonal map of 32 x 32 cells, on the headless director.
class VxTMXLayerTest : public vxtest::HeadlessDirector {
 protected:
  // The base set-up comes first so that the view and the texture cache have a headless director to
  // work with. The shared caches are emptied after the bundle is switched, so that an earlier
  // test's files or textures are not found in place of this one's image.
  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(64, 64, 1);
    // The vector starts zeroed, so blue is never written and stays 0.
    std::vector<std::uint8_t> rgba(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        std::uint8_t* p = &rgba[(y * 64 + x) * 4];
        p[0] = x < 32 ? 255 : 0;
        p[1] = x < 32 ? 0 : 255;
        p[3] = 255;
      }
    }
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(dir_.path());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxTextureCache::purgeSharedTextureCache();
    ASSERT_TRUE(platform::writePng(dir_ / image_, rgba.data(), 64, 32, 64 * 4));
  }

  // Runs in the reverse order of the set-up: textures go while the director is still there, and
  // the bundle is put back before the temporary folder is destroyed with the fixture's members.
  void TearDown() override {
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    HeadlessDirector::TearDown();
  }

  // No image size is set here; the layer fills it in from the texture it loads.
  Ref<VxTMXTilesetInfo> tileset(CGSize tile = {32, 32}) const {
    auto info = make<VxTMXTilesetInfo>();
    info->setFirstGid(1);
    info->setTileSize(tile);
    info->setSourceImage(image_);
    return info;
  }

  // A set-up layer of width x height cells holding `gids` (row by row from the top).
  Ref<VxTMXLayer> makeLayer(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& gids,
                            Ref<VxTMXTilesetInfo> set = nullptr, int orientation = 0,
                            const platform::Dict& properties = {}) {
    auto mapInfo = make<VxTMXMapInfo>();
    mapInfo->setTileSize({32, 32});
    mapInfo->setOrientation(orientation);
    auto layerInfo = make<VxTMXLayerInfo>();
    layerInfo->setName("ground");
    layerInfo->setLayerSize({static_cast<float>(width), static_cast<float>(height)});
    layerInfo->setOpacity(200);
    layerInfo->setProperties(properties);
    // Without GIDs the layer info keeps no tile array at all, which is a different case from an
    // array full of zeros.
    if (!gids.empty()) {
      // Allocated with malloc because the array changes hands and is later released by code that
      // did not allocate it; a vector's storage could not be given away like this.
      auto* tiles = static_cast<std::uint32_t*>(std::malloc(gids.size() * sizeof(std::uint32_t)));
      std::copy(gids.begin(), gids.end(), tiles);
      layerInfo->setTiles(tiles);
    }
    auto layer = VxTMXLayer::layerWithTilesetInfo(set ? set : tileset(), layerInfo, mapInfo);
    // An ASSERT macro returns without a value and so does not compile in a function that returns a
    // Ref. The failure is recorded here and the callers assert on the null result.
    EXPECT_TRUE(layer);
    if (!layer) return nullptr;
    // The layer uses the same array from now on. Clearing the flag stops the layer info, which
    // goes away at the end of this function, from freeing it as well. When the layer could not be
    // made, the flag stays set and the info keeps the array.
    layerInfo->setOwnTiles(false);
    layer->setupTiles();
    return layer;
  }

  // The layer's invariants: one quad per non-empty cell, the index array
  // ascending and naming exactly the non-empty cells, each quad at its
  // cell's position, and every tile sprite pointing at its own cell's quad.
  static void expectConsistent(VxTMXLayer* layer) {
    const auto width = static_cast<std::uint32_t>(layer->layerSize().width);
    const auto height = static_cast<std::uint32_t>(layer->layerSize().height);
    std::vector<std::uint32_t> nonEmpty;
    // A cell's number is z = x + y * width, so walking z upwards gives the ascending order that
    // the index array must have.
    for (std::uint32_t z = 0; z < width * height; ++z) {
      if (layer->tiles()[z] != 0) nonEmpty.push_back(z);
    }
    const vxArray* indexes = layer->atlasIndexArray();
    ASSERT_NE(indexes, nullptr);
    const std::vector<std::uint32_t> listed(indexes->values, indexes->values + indexes->count);
    EXPECT_EQ(listed, nonEmpty);
    // Stops here on a mismatch, because the loop below reads one quad for each non-empty cell. An
    // ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(layer->textureAtlas()->totalQuads(), nonEmpty.size());
    for (std::uint32_t i = 0; i < nonEmpty.size(); ++i) {
      // Turns z back into a cell: with a width of 4, z = 8 gives column 8 % 4 = 0 and row 8 / 4 =
      // 2.
      const CGPoint cell{static_cast<float>(nonEmpty[i] % width), static_cast<float>(nonEmpty[i] / width)};
      const CGPoint expected = layer->positionAt(cell);
      const _vxV3F_C4B_T2F_Quad& quad = layer->textureAtlas()->quads()[i];
      EXPECT_FLOAT_EQ(quad.bl.vertices.x, expected.x) << "quad " << i;
      EXPECT_FLOAT_EQ(quad.bl.vertices.y, expected.y) << "quad " << i;
    }
    if (VxArray* kids = layer->children()) {
      for (platform::Object* item : *kids) {
        auto* sprite = static_cast<VxSprite*>(item);
        // A tile sprite's tag is its cell number. Looking the index up afresh finds a sprite that
        // was left on an old quad after an insertion or a removal.
        EXPECT_EQ(sprite->atlasIndex(), layer->atlasIndexForExistantZ(static_cast<std::uint32_t>(sprite->tag())));
      }
    }
  }

  vxtest::TempDir dir_;
  std::filesystem::path previousBundle_;
  std::string image_ = "tiles.png";
};

// A game layer extending the tile layer, made through the class-level maker
// with its own class named.
class WorldLayer : public VxTMXLayer {
 public:
  bool initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                           const Ref<VxTMXMapInfo>& mapInfo) override {
    // Counted so that the test can tell one run of the overridden initialiser from none or two.
    ++inits;
    return VxTMXLayer::initWithTilesetInfo(tileset, layerInfo, mapInfo);
  }
  int inits = 0;
};

TEST_F(VxTMXLayerTest, LayerMakerMakesTheNamedSubclassThroughItsInitialiser) {
  auto mapInfo = make<VxTMXMapInfo>();
  mapInfo->setTileSize({32, 32});
  auto layerInfo = make<VxTMXLayerInfo>();
  layerInfo->setName("world");
  layerInfo->setLayerSize({2, 1});
  auto* tiles = static_cast<std::uint32_t*>(std::malloc(2 * sizeof(std::uint32_t)));
  tiles[0] = 1;
  tiles[1] = 0;
  layerInfo->setTiles(tiles);

  Ref<WorldLayer> layer = VxTMXLayer::layerWithTilesetInfo<WorldLayer>(tileset(), layerInfo, mapInfo);
  ASSERT_TRUE(layer);
  layerInfo->setOwnTiles(false);
  // Applied to a reference to a polymorphic class, typeid gives the class of the object itself, so
  // a plain VxTMXLayer would be noticed.
  const VxTMXLayer& madeLayer = *layer;
  EXPECT_EQ(typeid(madeLayer), typeid(WorldLayer));
  EXPECT_EQ(layer->inits, 1);
  EXPECT_EQ(layer->layerName(), "world");
  layer->setupTiles();
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 1u);

  // Refused without layer or map info, whatever the class.
  EXPECT_FALSE(VxTMXLayer::layerWithTilesetInfo<WorldLayer>(tileset(), nullptr, mapInfo));
  EXPECT_FALSE(VxTMXLayer::layerWithTilesetInfo(tileset(), layerInfo, nullptr));
}

// Cells 0, 2, 4 and 5 hold tiles, so four quads are expected, in that order.
TEST_F(VxTMXLayerTest, SetupMakesOneQuadPerTileInCellOrder) {
  auto layer = makeLayer(3, 2, {1, 0, 2, 0, 2 | kH, 1});
  ASSERT_TRUE(layer);
  expectConsistent(layer.get());
  EXPECT_EQ(layer->minGID(), 1u);
  // The bounds are taken over the raw GIDs with their flag bits, so a flipped tile 2 counts as
  // more than a plain one.
  EXPECT_EQ(layer->maxGID(), 2u | kH);
  EXPECT_EQ(layer->layerName(), "ground");
  EXPECT_EQ(layer->contentSize(), (CGSize{96, 64}));
  EXPECT_EQ(layer->tileset()->imageSize(), (CGSize{64, 32}));

  // A second set-up appends nothing.
  layer->setupTiles();
  expectConsistent(layer.get());
}

TEST_F(VxTMXLayerTest, SetupTurnsTheTilesetTextureToNearestFiltering) {
  const auto filters = [](VxTexture2D* texture) { return vxtest::textureFilters(texture->name()); };
  // The cache loads the tileset image smoothed; neighbouring tiles would bleed
  // into each other's edges if the layer left it so.
  Ref<VxTexture2D> loaded = VxTextureCache::sharedTextureCache()->addImage(image_);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(filters(loaded.get()), (std::pair<int, int>{GL_LINEAR, GL_LINEAR}));

  auto layer = makeLayer(2, 1, {1, 2});
  ASSERT_TRUE(layer);
  // The layer must share the cached texture, not hold a copy; the filter change therefore shows on
  // the object loaded above.
  ASSERT_EQ(layer->texture(), loaded.get());
  EXPECT_EQ(filters(layer->texture()), (std::pair<int, int>{GL_NEAREST, GL_NEAREST}));
}

// The lower bound starts high and the upper one at 0. With no tile to narrow them, both keep these
// starting values.
TEST_F(VxTMXLayerTest, EmptyLayerKeepsInfoGIDBoundsAndHasNoQuads) {
  auto layer = makeLayer(2, 2, {0, 0, 0, 0});
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->minGID(), 100000u);
  EXPECT_EQ(layer->maxGID(), 0u);
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 0u);
}

TEST_F(VxTMXLayerTest, GIDQueriesSplitFlags) {
  auto layer = makeLayer(2, 1, {1, 2 | kH | kD});
  ASSERT_TRUE(layer);
  // Starts at a value no answer uses, so a query that leaves the output alone is noticed. A tile
  // without flags has to write 0.
  std::uint32_t flags = 123;
  EXPECT_EQ(layer->tileGIDAt({1, 0}, &flags), 2u);
  EXPECT_EQ(flags, kH | kD);
  EXPECT_EQ(layer->tileGIDAt({0, 0}, &flags), 1u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(layer->tileGIDAt({1, 0}), 2u);
}

// Without a range check, (3, 0) in a layer three cells wide would give z = 3, which is the valid
// cell (0, 1). NaN needs care too, because each ordered comparison with it is false. The calls
// must answer 0 or null, clear the flags output and leave the four quads alone.
TEST_F(VxTMXLayerTest, OutsideCoordinatesAnswerNothingAndChangeNothing) {
  auto layer = makeLayer(3, 2, {1, 0, 2, 0, 2, 1});
  ASSERT_TRUE(layer);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const CGPoint outside[] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {1e9f, 0}, {nan, 0}, {0, nan}};
  for (const CGPoint& p : outside) {
    std::uint32_t flags = 99;
    EXPECT_EQ(layer->tileGIDAt(p, &flags), 0u) << p.x << "," << p.y;
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(layer->tileAt(p), nullptr);
    layer->setTileGID(2, p);
    layer->removeTileAt(p);
  }
  expectConsistent(layer.get());
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 4u);
}

// Covers both ways to have no GID array: the map never gave one, or releaseMap has dropped it. In
// the second case the quads made earlier remain, and an edit must not change them, as there are no
// GIDs left to keep them in step with.
TEST_F(VxTMXLayerTest, LayerWithoutTilesAnswersZeroAndIgnoresEdits) {
  auto layer = makeLayer(2, 2, {});
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->tileGIDAt({0, 0}), 0u);
  layer->setTileGID(1, {0, 0});
  layer->removeTileAt({0, 0});
  EXPECT_EQ(layer->tileAt({0, 0}), nullptr);
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 0u);

  auto released = makeLayer(2, 1, {1, 2});
  ASSERT_TRUE(released);
  released->releaseMap();
  EXPECT_EQ(released->tiles(), nullptr);
  EXPECT_EQ(released->tileGIDAt({0, 0}), 0u);
  released->setTileGID(1, {1, 0});
  released->removeTileAt({0, 0});
  EXPECT_EQ(released->tileAt({0, 0}), nullptr);
  EXPECT_EQ(released->textureAtlas()->totalQuads(), 2u) << "the quads stay";
}

TEST_F(VxTMXLayerTest, EditsKeepIndexArraySortedAndQuadsInPlace) {
  auto layer = makeLayer(4, 3, {0, 1, 0, 0,  //
                                0, 0, 2, 0,  //
                                1, 0, 0, 0});
  ASSERT_TRUE(layer);
  // A sprite for a later cell must keep showing its own cell while quads move
  // in front of it.
  VxSprite* later = layer->tileAt({0, 2});
  ASSERT_NE(later, nullptr);
  // The cell is (0, 2) in a layer four wide, so 0 + 2 * 4 = 8.
  EXPECT_EQ(later->tag(), 8);

  struct Edit {
    bool remove;
    CGPoint cell;
    std::uint32_t gid;
  };
  // The sprite for cell 8 starts at quad 2, behind cells 1 and 6. Filling (3, 2) adds a quad after
  // it; filling cells 0, 3 and 5 moves it to 5. Each later removal of cell 1 or 6 takes it back to
  // 4, and each refill to 5 again. (3, 3) lies below the last row and (2, 0) is already empty, so
  // removing those must change nothing.
  const Edit edits[] = {
      {false, {3, 2}, 2}, {false, {0, 0}, 2}, {false, {3, 0}, 1}, {false, {1, 1}, 1}, {true, {1, 0}, 0},
      {false, {1, 0}, 2}, {true, {2, 1}, 0},  {false, {2, 1}, 1}, {true, {3, 3}, 0},  {true, {2, 0}, 0},
      {false, {0, 0}, 1},  // replaces a tile in place
  };
  for (const Edit& e : edits) {
    if (e.remove) {
      layer->removeTileAt(e.cell);
    } else {
      layer->setTileGID(e.gid, e.cell);
      EXPECT_EQ(layer->tileGIDAt(e.cell), e.gid);
    }
    SCOPED_TRACE(testing::Message() << (e.remove ? "remove " : "set ") << e.cell.x << "," << e.cell.y);
    expectConsistent(layer.get());
  }
  // The same sprite object must come back; a new one would mean that the edits had lost track of
  // it.
  EXPECT_EQ(layer->tileAt({0, 2}), later);
  EXPECT_EQ(layer->tileGIDAt({0, 0}), 1u);
}

TEST_F(VxTMXLayerTest, RemovingATileSpriteEmptiesItsCell) {
  auto layer = makeLayer(3, 1, {1, 2, 1});
  ASSERT_TRUE(layer);
  // Held by reference so that the sprites can still be asked for their parent once the layer has
  // let go of them.
  Ref<VxSprite> first(layer->tileAt({0, 0}));
  Ref<VxSprite> last(layer->tileAt({2, 0}));
  ASSERT_TRUE(first && last);
  EXPECT_EQ(layer->tileAt({0, 0}), first.get()) << "made once";

  layer->removeTileAt({0, 0});
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(layer->tileGIDAt({0, 0}), 0u);
  expectConsistent(layer.get());

  // Taking the sprite out as a child must also clear the GID and the quad, just as removing by
  // cell does. Its quad had already moved from 2 to 1 when the first cell was emptied.
  layer->removeChild(last, true);
  EXPECT_EQ(last->parent(), nullptr);
  EXPECT_EQ(layer->tileGIDAt({2, 0}), 0u);
  expectConsistent(layer.get());

  // Removing what is not a tile sprite of this layer changes nothing.
  layer->removeChild(make<VxSprite>(), true);
  layer->removeTileAt({0, 0});
  expectConsistent(layer.get());
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 1u);
}

TEST_F(VxTMXLayerTest, TakesNoChildrenFromOutside) {
  auto layer = makeLayer(2, 1, {1, 2});
  ASSERT_TRUE(layer);
  EXPECT_FALSE(layer->addChild(make<VxSprite>(), 0, 0));
  // The children array may not exist before the first child is made, so null counts as none.
  EXPECT_EQ(layer->children() ? layer->children()->count() : 0u, 0u);
  expectConsistent(layer.get());
}

TEST_F(VxTMXLayerTest, FlagBitsTurnAndFlipTileSprites) {
  struct Case {
    std::uint32_t flags;
    float rotation;
    bool flipX;
    bool flipY;
    CGPoint anchor;
  };
  // The diagonal bit turns the sprite by 90 or 270 degrees, and the other two choose which. With
  // horizontal alone it is 90 and with vertical alone 270; with both set, or neither, a horizontal
  // flip is added. Turned sprites use a centred anchor so that they turn in place, while the
  // others keep the corner.
  const Case cases[] = {
      {0, 0, false, false, {0, 0}},           {kH, 0, true, false, {0, 0}},
      {kV, 0, false, true, {0, 0}},           {kH | kV, 0, true, true, {0, 0}},
      {kD | kH, 90, false, false, {0.5f, 0.5f}}, {kD | kV, 270, false, false, {0.5f, 0.5f}},
      {kD | kH | kV, 90, true, false, {0.5f, 0.5f}}, {kD, 270, true, false, {0.5f, 0.5f}},
  };
  auto layer = makeLayer(2, 2, {1, 1, 1, 1});
  ASSERT_TRUE(layer);
  // Fetched before the edits, so that the loop checks how an existing sprite is updated, not how a
  // new one is set up.
  VxSprite* sprite = layer->tileAt({1, 0});
  ASSERT_NE(sprite, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    // Change the tile each time so that the edit is never a no-op.
    layer->setTileGID(2, {1, 0}, c.flags);
    layer->setTileGID(1, {1, 0}, c.flags);
    std::uint32_t flags = 0;
    EXPECT_EQ(layer->tileGIDAt({1, 0}, &flags), 1u);
    EXPECT_EQ(flags, c.flags);
    if (c.flags == 0) continue;  // a sprite edited without flags keeps its last set-up
    EXPECT_FLOAT_EQ(sprite->rotation(), c.rotation);
    EXPECT_EQ(sprite->flipX(), c.flipX);
    EXPECT_EQ(sprite->flipY(), c.flipY);
    EXPECT_EQ(sprite->anchorPoint(), c.anchor);
    const CGPoint base = layer->positionAt({1, 0});
    // The centred anchor needs a position half a 32-pixel tile further on each axis, so (32, 32)
    // becomes (48, 48).
    const CGPoint expected = (c.flags & kD) ? CGPoint{base.x + 16, base.y + 16} : base;
    EXPECT_EQ(sprite->position(), expected);
  }
}

// Both cells show tile 1, so the flipped quad's left edge must carry the plain quad's right-hand
// coordinate.
TEST_F(VxTMXLayerTest, HorizontalFlagMirrorsTheQuadsTextureCoordinates) {
  auto layer = makeLayer(2, 1, {1, 1 | kH});
  ASSERT_TRUE(layer);
  const _vxV3F_C4B_T2F_Quad* quads = layer->textureAtlas()->quads();
  EXPECT_LT(quads[0].bl.texCoords.u, quads[0].br.texCoords.u);
  EXPECT_GT(quads[1].bl.texCoords.u, quads[1].br.texCoords.u);
  EXPECT_FLOAT_EQ(quads[1].bl.texCoords.u, quads[0].br.texCoords.u);
  EXPECT_EQ(quads[1].bl.colors.a, 200) << "tiles take the layer's opacity";
}

TEST_F(VxTMXLayerTest, UnusableTilesetGivesNoQuadsAndNoCrash) {
  // A tile height of zero allows no rows, and dividing by it must be avoided.
  auto flat = tileset({32, 0});
  auto wide = tileset({128, 32});  // wider than the 64-pixel image: no column
  for (const auto& set : {flat, wide}) {
    auto layer = makeLayer(2, 1, {1, 2}, set);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 0u);
    EXPECT_EQ(layer->tileGIDAt({0, 0}), 1u) << "the GIDs are kept";
    EXPECT_EQ(layer->tileAt({0, 0}), nullptr);
    layer->setTileGID(2, {0, 0});
    // The edit is refused as a whole: a changed GID without a quad to show it would break the
    // match between the two.
    EXPECT_EQ(layer->tileGIDAt({0, 0}), 1u);
  }
}

// A layer that sets its fields itself instead of using the initialiser, and
// answers every GID query with 7.
class FieldsLayer : public VxTMXLayer {
 public:
  bool initFields(const Ref<VxTexture2D>& texture, const Ref<VxTMXTilesetInfo>& set, std::uint32_t* tiles) {
    // Calls the batch node's initialiser by name, which passes over the tile layer's own. Fields
    // that the layer's initialiser would have set are therefore set one by one below, before
    // setupTiles is called.
    if (!VxSpriteBatchNode::initWithTexture(texture, 4)) return false;
    setLayerSize({2, 2});
    setMapTileSize({32, 32});
    setTileset(set);
    setTiles(tiles);
    return true;
  }
  using VxTMXLayer::tileGIDAt;
  // Overriding this overload would hide the shorter one from callers of this class, which is why
  // the base names are brought in above.
  std::uint32_t tileGIDAt(const CGPoint& /*pos*/, std::uint32_t* flags) override {
    if (flags) *flags = 0;
    return 7;
  }
};

TEST_F(VxTMXLayerTest, SubclassSettingItsOwnFieldsCanSetUpTiles) {
  auto* tiles = static_cast<std::uint32_t*>(std::calloc(4, sizeof(std::uint32_t)));
  tiles[1] = 2;
  tiles[2] = 1;
  auto layer = make<FieldsLayer>();
  ASSERT_TRUE(layer->initFields(VxTextureCache::sharedTextureCache()->addImage(image_), tileset(), tiles));
  layer->setupTiles();
  ASSERT_NE(layer->atlasIndexArray(), nullptr);
  // Two is the number of filled entries in the array. The overridden query answers 7 for all four
  // cells, so it cannot be what decides where quads go.
  EXPECT_EQ(layer->textureAtlas()->totalQuads(), 2u);
  // The call without a flags output passes through the virtual overload.
  EXPECT_EQ(layer->tileGIDAt({0, 0}), 7u) << "reaches the subclass's query";
}

// Depth follows the row in an orthogonal map: -(10 - 0) = -10 for the top row and -(10 - 9) = -1
// for the last, whatever the column. In orientation 2 both map sides count, so the first cell is
// at -(10 + 10) = -20. The alpha function property also has to leave the layer with a shader
// program.
TEST_F(VxTMXLayerTest, AutomaticVertexZPerCell) {
  const platform::Dict automatic{{"vx_vertexz", "automatic"}, {"vx_alpha_func", "0.5"}};
  auto ortho = makeLayer(10, 10, std::vector<std::uint32_t>(100, 0), nullptr, 0, automatic);
  ASSERT_TRUE(ortho);
  EXPECT_TRUE(ortho->useAutomaticVertexZ());
  EXPECT_EQ(ortho->vertexZForPos({0, 0}), -10);
  EXPECT_EQ(ortho->vertexZForPos({5, 9}), -1);
  EXPECT_NE(ortho->shaderProgram(), nullptr);

  auto iso = makeLayer(10, 10, std::vector<std::uint32_t>(100, 0), nullptr, 2, automatic);
  ASSERT_TRUE(iso);
  EXPECT_EQ(iso->vertexZForPos({0, 0}), -20);
}

}  // namespace
