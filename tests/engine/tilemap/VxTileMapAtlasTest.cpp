/*
 * Loads a 4 x 3 TGA map with VxTileMapAtlas and checks the quads it builds, the pixels it draws
 * and how cells can be read and changed. SetUp writes a tile sheet with a different colour for
 * each tile and copies the map beside it, so a sampled pixel tells which tile a cell shows. Tests
 * look at the same map from three sides: tileAt for the stored bytes, quad for the atlas geometry
 * and draw for the screen. The bundle and caches are shared objects, redirected in SetUp and
 * restored or emptied in TearDown.
 */
#include "engine/tilemap/VxTileMapAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxException.h"
#include "engine/support/VxFileUtils.h"
#include "platform/image/PngCodec.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

using vxtest::kBlack;
// The tiles of "tiles.png" (64 x 32 pixels, cells of 16): tile n is cell n
// of the rows read top first.
const std::vector<Rgba> kTiles = {{40, 40, 40, 255},  {255, 0, 0, 255},     {0, 255, 0, 255},
                                  {0, 0, 255, 255},   {255, 255, 255, 255}, {255, 255, 0, 255},
                                  {0, 255, 255, 255}, {255, 0, 255, 255}};

// "map-4x3.tga", rows bottom first; each cell's green byte is its x and blue its y:
//   y 2:  3 2 1 0
//   y 1:  2 1 0 3
//   y 0:  1 2 3 1
class VxTileMapAtlasTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(64, 64, 1);
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(dir_.path());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxTextureCache::purgeSharedTextureCache();

    std::vector<std::uint8_t> rgba(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Integer division finds the tile cell: pixel (20, 18) gives 1 * 4 + 1 = 5, the yellow
        // tile.
        const Rgba& c = kTiles[static_cast<std::size_t>((y / 16) * 4 + x / 16)];
        std::uint8_t* p = &rgba[static_cast<std::size_t>((y * 64 + x) * 4)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    }
    ASSERT_TRUE(platform::writePng(dir_ / "tiles.png", rgba.data(), 64, 32, 64 * 4));
    std::filesystem::copy_file(vxtest::fixture("tga/map-4x3.tga"), dir_ / "map.tga");
  }

  void TearDown() override {
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    HeadlessDirector::TearDown();
  }

  Ref<VxTileMapAtlas> load() {
    auto map = VxTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 16, 16);
    EXPECT_TRUE(map);
    return map;
  }

  // Returns a reference into the atlas's own array, not a copy, so a held quad shows later edits.
  static const _vxV3F_C4B_T2F_Quad& quad(VxTileMapAtlas& map, unsigned index) {
    return map.textureAtlas()->quads()[index];
  }

  void draw(VxNode* node) {
    // Each call makes a new scene, which lets a test draw the same node again after an edit. The
    // clear to opaque black is what the checks for empty cells expect to find.
    auto scene = VxScene::node();
    scene->addChild(node);
    clearScreen(0, 0, 0, 1);
    scene->visit();
    readScreen();
  }

  vxtest::TempDir dir_;
  std::filesystem::path previousBundle_;
};

TEST_F(VxTileMapAtlasTest, OneQuadPerFilledCellIndexedColumnByColumn) {
  auto map = load();
  ASSERT_TRUE(map);
  // Of the 12 cells, (2, 1) and (3, 2) have red 0 and get no quad, which leaves 10. They still
  // count towards the content size of 4 * 16 by 3 * 16.
  EXPECT_EQ(map->itemsToRender(), 10);
  EXPECT_EQ(map->textureAtlas()->totalQuads(), 10u);
  EXPECT_EQ(map->quadsToDraw(), 10u);
  EXPECT_EQ(map->contentSize(), (CGSize{64, 48}));
  ASSERT_NE(map->tgaInfo(), nullptr);
  EXPECT_EQ(map->tgaInfo()->width, 4);

  // Atlas index -> the cell whose bottom-left corner its quad has.
  const std::vector<std::pair<unsigned, _vxVertex3F>> corners = {
      {0, {0, 0, 0}},  {1, {0, 16, 0}},  {2, {0, 32, 0}}, {3, {16, 0, 0}},
      {6, {32, 0, 0}}, {7, {32, 32, 0}}, {8, {48, 0, 0}}, {9, {48, 16, 0}}};
  for (const auto& [index, corner] : corners) {
    const auto& q = quad(*map, index);
    EXPECT_EQ(q.bl.vertices, corner) << "index " << index;
    EXPECT_EQ(q.tr.vertices, (_vxVertex3F{corner.x + 16, corner.y + 16, 0})) << "index " << index;
  }
}

TEST_F(VxTileMapAtlasTest, RedByteChoosesTheTileCell) {
  auto map = load();
  ASSERT_TRUE(map);
  // Cell (0, 0) shows tile 1: column 1 of row 0 of the 4 x 2 tile cells.
  const auto& first = quad(*map, 0);
  EXPECT_FLOAT_EQ(first.tl.texCoords.u, 0.25f);
  EXPECT_FLOAT_EQ(first.tl.texCoords.v, 0.0f);
  EXPECT_FLOAT_EQ(first.br.texCoords.u, 0.5f);
  EXPECT_FLOAT_EQ(first.br.texCoords.v, 0.5f);

  // Tile 5: column 1 of row 1.
  map->setTile(_vxColor3B{5, 0, 0}, CGPoint{0, 0});
  EXPECT_FLOAT_EQ(first.tl.texCoords.u, 0.25f);
  EXPECT_FLOAT_EQ(first.tl.texCoords.v, 0.5f);
  EXPECT_FLOAT_EQ(first.br.texCoords.u, 0.5f);
  EXPECT_FLOAT_EQ(first.br.texCoords.v, 1.0f);
}

TEST_F(VxTileMapAtlasTest, MapDrawsEachCellFromItsTile) {
  auto map = load();
  ASSERT_TRUE(map);
  draw(map.get());
  // Cell (x, y) is sampled at its centre, (16x + 8, 16y + 8), with y counted from the bottom.
  EXPECT_EQ(at(8, 8), kTiles[1]) << "cell (0, 0)";
  EXPECT_EQ(at(24, 8), kTiles[2]) << "cell (1, 0)";
  // Tile 0 is dark grey, not black, so black here means that no tile was drawn, rather than tile
  // 0.
  EXPECT_EQ(at(40, 24), kBlack) << "empty cell (2, 1)";
  EXPECT_EQ(at(56, 24), kTiles[3]) << "cell (3, 1)";
  EXPECT_EQ(at(8, 40), kTiles[3]) << "cell (0, 2)";
  EXPECT_EQ(at(56, 40), kBlack) << "empty cell (3, 2)";
  EXPECT_EQ(at(32, 56), kBlack) << "above the map";

  // The first draw has already used the old quads, so this also checks that an edit after drawing
  // reaches the screen.
  map->setTile(_vxColor3B{7, 0, 0}, CGPoint{1, 0});
  draw(map.get());
  EXPECT_EQ(at(24, 8), kTiles[7]) << "changed cell (1, 0)";
  EXPECT_EQ(at(8, 8), kTiles[1]) << "its neighbour";
}

TEST_F(VxTileMapAtlasTest, CellsAnswerAllThreeBytes) {
  auto map = load();
  ASSERT_TRUE(map);
  // Green and blue hold the cell's own x and y in this map, so the answer proves which cell was
  // read, even for the empty one below.
  EXPECT_EQ(map->tileAt(CGPoint{3, 1}), (_vxColor3B{3, 3, 1}));
  EXPECT_EQ(map->tileAt(CGPoint{2, 1}), (_vxColor3B{0, 2, 1}));
  // Red alone picks the tile, but the other two bytes must be stored as well.
  map->setTile(_vxColor3B{2, 77, 88}, CGPoint{3, 1});
  EXPECT_EQ(map->tileAt(CGPoint{3, 1}), (_vxColor3B{2, 77, 88}));
}

TEST_F(VxTileMapAtlasTest, EmptyAndOutsideCellsCannotBeSet) {
  auto map = load();
  ASSERT_TRUE(map);
  // Copies are needed because setTile edits the map's pixels and quads in place. The size is 4 x 3
  // cells of 3 bytes, 36 in all.
  const std::vector<std::uint8_t> before(map->tgaInfo()->pixels, map->tgaInfo()->pixels + 4 * 3 * 3);
  std::vector<_vxV3F_C4B_T2F_Quad> quadsBefore(map->textureAtlas()->quads(),
                                               map->textureAtlas()->quads() + 10);

  // Two empty cells come first, then the cells just past the right and top edges, then negative
  // ones. Cut to an integer, -0.5 would become 0 and hit the filled cell (0, 0); at 1e9 an index
  // such as y * 4 + x no longer fits 32 bits.
  for (CGPoint cell : {CGPoint{2, 1}, CGPoint{3, 2}, CGPoint{4, 0}, CGPoint{0, 3}, CGPoint{-1, 0},
                       CGPoint{0, -0.5f}, CGPoint{1e9f, 1e9f}}) {
    map->setTile(_vxColor3B{1, 1, 1}, cell);
    EXPECT_EQ(map->tileAt(cell).r, 0) << cell.x << "," << cell.y;
  }
  EXPECT_EQ(std::memcmp(before.data(), map->tgaInfo()->pixels, before.size()), 0);
  EXPECT_EQ(std::memcmp(quadsBefore.data(), map->textureAtlas()->quads(), sizeof(_vxV3F_C4B_T2F_Quad) * 10),
            0);
  EXPECT_EQ(map->textureAtlas()->totalQuads(), 10u);

  // A cell set to red 0 shows tile 0 and is empty from then on.
  map->setTile(_vxColor3B{0, 0, 0}, CGPoint{0, 0});
  // Refused, since the cell now counts as empty. Its quad stays in the atlas, moved from tile
  // column 1 to column 0.
  map->setTile(_vxColor3B{4, 0, 0}, CGPoint{0, 0});
  EXPECT_EQ(map->tileAt(CGPoint{0, 0}), (_vxColor3B{0, 0, 0}));
  EXPECT_FLOAT_EQ(quad(*map, 0).tl.texCoords.u, 0.0f);
}

TEST_F(VxTileMapAtlasTest, ReleasedMapAnswersNothingAndKeepsItsQuads) {
  auto map = load();
  ASSERT_TRUE(map);
  map->releaseMap();
  EXPECT_EQ(map->tgaInfo(), nullptr);
  EXPECT_EQ(map->tileAt(CGPoint{0, 0}), (_vxColor3B{}));
  // With the map data gone, neither call may change a quad: cell (0, 0) must still draw tile 1,
  // not tile 3.
  map->setTile(_vxColor3B{3, 0, 0}, CGPoint{0, 0});
  map->updateAtlasValues();
  draw(map.get());
  EXPECT_EQ(at(8, 8), kTiles[1]);
}

TEST_F(VxTileMapAtlasTest, MapThatDoesNotLoadThrows) {
  // The explicit lengths matter: these literals begin with zero bytes, and a std::string built
  // from the pointer alone would end at the first one.
  vxtest::writeFile(dir_ / "grey.tga", std::string("\0\0\3\0\0\0\0\0\0\0\0\0\1\0\1\0\x08\0\x05", 19));
  vxtest::writeFile(dir_ / "rgba.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\0\1\2\3\4", 22));
  vxtest::writeFile(dir_ / "short.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\0\1\2\3", 21));
  // The tile image is valid in all four cases, so the map file is what makes the load fail.
  for (const char* file : {"missing.tga", "grey.tga", "rgba.tga", "short.tga"}) {
    try {
      VxTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", file, 16, 16);
      // Reached when nothing was thrown. The failure is not fatal, so the remaining files are
      // still tried.
      ADD_FAILURE() << file << " loaded";
    } catch (const VxException& e) {
      // The text is compared in full, so a missing file and an unsuitable one must report the same
      // message.
      EXPECT_STREQ(e.what(), "TileMapAtas cannot load TGA file") << file;
    }
  }
}

}  // namespace
