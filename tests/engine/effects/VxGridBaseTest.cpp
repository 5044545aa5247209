/*
 * Tests the grids themselves: the mesh they build over the window, the texture they draw the node
 * into, and the way they put the result on the screen. Geometry tests read the vertex, texture
 * coordinate and index arrays directly, without drawing. Drawing tests set a grid on a small
 * picture, switch it on and read the screen back. A grid has to be both set on the node and active
 * before the visit, since the node is drawn through it only then.
 */
#include "engine/effects/VxGridBase.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/effects/VxGrabber.h"
#include "engine/effects/VxGrid3D.h"
#include "engine/effects/VxTiledGrid3D.h"
#include "engine/input/VxLayerColor.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxException.h"
#include "tests/engine/effects/GridFixture.h"

namespace {

using vxtest::Rgba;

class VxGridBaseTest : public vxtest::GridFixture {
 protected:
  VxGridBaseTest() : GridFixture(64, 48) {}

  // A picture with several colours and edges: red lower half, a blue band
  // across the top and a green square with an odd position and size.
  static Ref<VxNode> picture() {
    auto base = VxLayerColor::layerWithColor(_vxColor4B{200, 40, 40, 255}, 64, 24);
    auto band = VxLayerColor::layerWithColor(_vxColor4B{20, 30, 220, 255}, 64, 10);
    band->setPosition(CGPoint{0, 36});
    auto square = VxLayerColor::layerWithColor(_vxColor4B{10, 240, 60, 255}, 7, 9);
    // The square covers x 13 to 20 and y 19 to 28. It crosses the red area's upper edge at 24 and
    // the cell borders at multiples of 16, so a seam or shift in the mesh would show.
    square->setPosition(CGPoint{13, 19});
    base->addChild(band);
    base->addChild(square);
    return base;
  }

  // Draws the node on opaque black and returns a copy of the pixels, so that a later call does not
  // overwrite an earlier result.
  std::vector<std::uint8_t> drawn(VxNode* node) {
    clearScreen(0, 0, 0, 1);
    node->visit();
    readScreen();
    return pixels_;
  }
};

TEST_F(VxGridBaseTest, OneCellGrid3DHasFourPointsAndTwoTriangles) {
  auto grid = VxGrid3D::gridWithSize(CGSize{1, 1});
  ASSERT_TRUE(grid);
  const CGPoint step = grid->step();
  EXPECT_EQ(step.x, 64.0f);
  EXPECT_EQ(step.y, 48.0f);
  // The points are 0 at (0, 0), 1 at (0, 48), 2 at (64, 0) and 3 at (64, 48). The two triangles
  // share the diagonal from 2 to 1.
  EXPECT_EQ(grid->indices(), (std::vector<GLushort>{0, 2, 1, 2, 3, 1}));
  ASSERT_EQ(grid->vertices().size(), 4u);
  EXPECT_EQ(grid->vertices()[1], (_vxVertex3F{0, step.y, 0}));
  EXPECT_EQ(grid->vertices()[2], (_vxVertex3F{step.x, 0, 0}));
  // Points are addressed column by column.
  EXPECT_EQ(grid->vertex(CGPoint{0, 1}), grid->vertices()[1]);
  EXPECT_EQ(grid->vertex(CGPoint{1, 0}), grid->vertices()[2]);
  EXPECT_EQ(grid->originalVertices(), grid->vertices());
  EXPECT_FALSE(grid->active());
  EXPECT_EQ(grid->reuseGrid(), 0);
}

TEST_F(VxGridBaseTest, TiledGridStoresTilesColumnByColumn) {
  auto grid = VxTiledGrid3D::gridWithSize(CGSize{2, 2});
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->vertices().size(), 4u);
  // Cell (1, 0) is element 2; its corners are vertices 8..11.
  const _vxQuad3 tile = grid->tile(CGPoint{1, 0});
  EXPECT_TRUE(vxtest::sameQuad(tile, grid->vertices()[2]));
  EXPECT_EQ(tile.bl, (_vxVertex3F{32, 0, 0}));
  EXPECT_EQ(tile.tr, (_vxVertex3F{64, 24, 0}));
  // Each tile has 6 indices, so those of element 2 start at 2 * 6 = 12.
  const std::vector<GLushort> tileIndices(grid->indices().begin() + 12, grid->indices().begin() + 18);
  // Vertices 8 to 11 are bottom left, bottom right, top left and top right; the two triangles
  // share the diagonal 9 to 10.
  EXPECT_EQ(tileIndices, (std::vector<GLushort>{8, 9, 10, 9, 10, 11}));
  // Its texture coordinates are the four pairs from 8 on, in corner order.
  EXPECT_EQ(grid->texCoordinates()[8], (_vxTex2F{0.5f, 0.0f}));
  // The texture is 64 x 64, because the height of 48 is rounded up to a power of two. A cell top
  // at 24 points is therefore 24 / 64, not 24 / 48.
  EXPECT_EQ(grid->texCoordinates()[11], (_vxTex2F{1.0f, 24.0f / 64.0f}));
}

TEST_F(VxGridBaseTest, RetinaWindowGivesPowerOfTwoTextureSpannedInPoints) {
  attachView(480, 320, 2);
  auto grid = VxGrid3D::gridWithSize(CGSize{15, 10});
  ASSERT_TRUE(grid);
  // 480 x 320 points at scale 2 are 960 x 640 pixels, and both sides round up to 1024.
  EXPECT_EQ(grid->texture()->pixelsWide(), 1024u);
  EXPECT_EQ(grid->texture()->pixelsHigh(), 1024u);
  EXPECT_EQ(grid->texture()->contentSize(), (CGSize{480, 320}));
  EXPECT_EQ(grid->step(), (CGPoint{32, 32}));
  // Point (15, 10) is element 15·11 + 10.
  EXPECT_EQ(grid->texCoordinates()[15 * 11 + 10], (_vxTex2F{0.46875f, 0.3125f}));
  EXPECT_EQ(grid->vertex(CGPoint{15, 10}), (_vxVertex3F{480, 320, 0}));
}

TEST_F(VxGridBaseTest, TextureFollowsTheViewsColourFormat) {
  auto rgba = VxGrid3D::gridWithSize(CGSize{2, 2});
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->texture()->pixelFormat(), kVxPixelRGBA8888);

  auto view = VxGLView::viewWithFrame(CGRect{{0, 0}, {64, 48}}, kEAGLColorFormatRGB565, 0, false, gl_, false, 0);
  ASSERT_TRUE(view);
  // The format is read from the director's view when a grid is made, so the view has to be set
  // before the second grid.
  director_->setView(view);
  auto grid = VxTiledGrid3D::gridWithSize(CGSize{2, 2});
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->texture()->pixelFormat(), kVxPixelRGB565);
  EXPECT_EQ(grid->texture()->pixelsWide(), 64u);
  EXPECT_EQ(grid->texture()->pixelsHigh(), 64u);
}

TEST_F(VxGridBaseTest, FlippingMirrorsTextureRowsOnlyWhenTheFlagChanges) {
  auto grid = VxGrid3D::gridWithSize(CGSize{2, 2});
  ASSERT_TRUE(grid);
  // The texture is 64 rows high, but the picture fills only 48 of them. Flipping mirrors within
  // the picture: a point at y = 24 gets (48 - 24) / 64 = 0.375.
  const float h = static_cast<float>(grid->texture()->pixelsHigh());
  const float imageH = grid->texture()->contentSizeInPixels().height;
  // This moved point is a marker: recomputing the mesh puts every point back to rest, so the
  // marker survives only if nothing was recomputed.
  grid->setVertex(CGPoint{1, 1}, _vxVertex3F{1, 2, 3});

  grid->setIsTextureFlipped(false);  // same value: nothing recomputed
  EXPECT_EQ(grid->vertex(CGPoint{1, 1}), (_vxVertex3F{1, 2, 3}));

  grid->setIsTextureFlipped(true);
  EXPECT_TRUE(grid->isTextureFlipped());
  // The change of the flag rebuilt the mesh, and the moved point is back at its rest position.
  // Flip a grid before shaping it.
  EXPECT_EQ(grid->vertex(CGPoint{1, 1}), (_vxVertex3F{32, 24, 0}));
  for (unsigned i = 0; i <= 2; ++i) {
    for (unsigned j = 0; j <= 2; ++j) {
      const _vxVertex3F p = grid->vertex(CGPoint{static_cast<float>(i), static_cast<float>(j)});
      EXPECT_FLOAT_EQ(grid->texCoordinates()[i * 3 + j].v, (imageH - p.y) / h);
    }
  }

  auto tiled = VxTiledGrid3D::gridWithSize(CGSize{2, 2});
  ASSERT_TRUE(tiled);
  tiled->setIsTextureFlipped(true);
  // The bottom of the cell is at 48 / 64 = 0.75 and its top, 24 points up, at 24 / 64 = 0.375.
  EXPECT_FLOAT_EQ(tiled->texCoordinates()[0].v, imageH / h);         // bottom of cell (0, 0)
  EXPECT_FLOAT_EQ(tiled->texCoordinates()[2].v, (imageH - 24) / h);  // its top
}

TEST_F(VxGridBaseTest, ReuseCopiesTheCurrentShapeOnlyWhileReuseCountIsLeft) {
  auto grid = VxGrid3D::gridWithSize(CGSize{1, 1});
  ASSERT_TRUE(grid);
  grid->setVertex(CGPoint{0, 0}, _vxVertex3F{5, 6, 7});
  // With a count of 0 this does nothing, and the rest point stays where it was.
  grid->reuse();
  EXPECT_EQ(grid->originalVertex(CGPoint{0, 0}), (_vxVertex3F{0, 0, 0}));

  grid->setReuseGrid(1);
  grid->reuse();
  EXPECT_EQ(grid->originalVertex(CGPoint{0, 0}), (_vxVertex3F{5, 6, 7}));
  EXPECT_EQ(grid->reuseGrid(), 0);

  auto tiled = VxTiledGrid3D::gridWithSize(CGSize{1, 1});
  ASSERT_TRUE(tiled);
  tiled->setTile(CGPoint{0, 0}, _vxQuad3{});
  tiled->reuse();
  EXPECT_FALSE(vxtest::isZeroQuad(tiled->originalTile(CGPoint{0, 0})));
  tiled->setReuseGrid(2);
  tiled->reuse();
  EXPECT_TRUE(vxtest::isZeroQuad(tiled->originalTile(CGPoint{0, 0})));
  // Each reuse takes one from the count, so one of the two is left.
  EXPECT_EQ(tiled->reuseGrid(), 1);
}

TEST_F(VxGridBaseTest, SizesOutsideTheMeshLimitsAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    CGSize size;
    bool grid3D, tiled;
  };
  // Limits follow from 16-bit indices. A point grid needs (w + 1) * (h + 1) <= 65536: 1 x 32767
  // gives exactly 65536, while 256 x 255 gives 65792. A tiled grid needs w * h * 4 <= 65536: 128 x
  // 128 just fits, and 129 x 128 gives 66048. Zero, negative, fractional and not-a-number sides
  // are refused for both.
  const Case cases[] = {
      {{1, 1}, true, true},      {{0, 1}, false, false},     {{1, 0}, false, false},
      {{-2, 3}, false, false},   {{2.5f, 1}, false, false},  {{nan, 2}, false, false},
      {{255, 255}, true, false}, {{256, 255}, false, false}, {{128, 128}, true, true},
      {{129, 128}, true, false}, {{1, 32767}, true, false},  {{1, 32768}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height);
    EXPECT_EQ(VxGrid3D::gridWithSize(c.size) != nullptr, c.grid3D);
    EXPECT_EQ(VxTiledGrid3D::gridWithSize(c.size) != nullptr, c.tiled);
  }
}

TEST_F(VxGridBaseTest, PointsAndCellsOutsideTheGridAreNotTouched) {
  auto grid = VxGrid3D::gridWithSize(CGSize{2, 2});
  auto tiled = VxTiledGrid3D::gridWithSize(CGSize{2, 2});
  ASSERT_TRUE(grid && tiled);
  const std::vector<_vxVertex3F> before = grid->vertices();
  const std::vector<_vxQuad3> tilesBefore = tiled->vertices();
  // A 2 x 2 grid has points 0 to 2 on each axis. Each axis has to be checked by itself: (0, 3)
  // would give element 0 * 3 + 3 = 3, which lies in the array but belongs to point (1, 0).
  for (const CGPoint pos : {CGPoint{-1, 0}, CGPoint{0, 3}, CGPoint{3, 0}, CGPoint{100, 100}}) {
    EXPECT_EQ(grid->vertex(pos), _vxVertex3F{});
    grid->setVertex(pos, _vxVertex3F{9, 9, 9});
  }
  // Cells end one earlier than points, so 2 is already outside. Cell (0, 2) would otherwise reach
  // element 2, the tile (1, 0).
  for (const CGPoint pos : {CGPoint{2, 0}, CGPoint{0, 2}, CGPoint{-1, 1}}) {
    EXPECT_TRUE(vxtest::isZeroQuad(tiled->tile(pos)));
    tiled->setTile(pos, _vxQuad3{{9, 9, 9}, {}, {}, {}});
  }
  EXPECT_EQ(grid->vertices(), before);
  for (std::size_t k = 0; k < tilesBefore.size(); ++k) {
    EXPECT_TRUE(vxtest::sameQuad(tiled->vertices()[k], tilesBefore[k]));
  }
}

TEST_F(VxGridBaseTest, BaseGridGeometryIsAbstract) {
  try {
    // Creating a grid computes its geometry at once, so the base class throws here and not at the
    // first drawing.
    VxGridBase::gridWithSize(CGSize{2, 2});
    FAIL() << "no exception";
  } catch (const VxException& e) {
    EXPECT_STREQ(e.what(), "GridBase: Abstract class needs implementation");
  }
}

TEST_F(VxGridBaseTest, TextureThatCannotBeAttachedThrows) {
  try {
    // The null texture gets as far as the grabber, whose exception passes out of the factory.
    VxGrid3D::gridWithSize(CGSize{2, 2}, nullptr, false);
    FAIL() << "no exception";
  } catch (const VxException& e) {
    EXPECT_STREQ(e.what(), "Frame Grabber: Could not attach texture to framebuffer");
  }
}

TEST_F(VxGridBaseTest, DescriptionGivesClassAndDimensions) {
  auto grid = VxTiledGrid3D::gridWithSize(CGSize{15, 10});
  ASSERT_TRUE(grid);
  const std::string text = grid->description();
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // digits that follow differ between runs and are not compared.
  EXPECT_EQ(text.rfind("<VxTiledGrid3D = 0x", 0), 0u) << text;
  EXPECT_NE(text.find(" | Dimensions = 15x10>"), std::string::npos) << text;
}

TEST_F(VxGridBaseTest, SwitchingOffPutsTheDirectorsProjectionBack) {
  auto grid = VxGrid3D::gridWithSize(CGSize{1, 1});
  ASSERT_TRUE(grid);
  for (int round = 0; round < 2; ++round) {  // also when already inactive
    // A viewport of 3 x 3 is a marker. Switching off must replace it with the window's 64 x 48 in
    // both rounds, the second with a grid that is already off.
    glViewport(0, 0, 3, 3);
    grid->setActive(false);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
  }
  glViewport(0, 0, 3, 3);
  grid->setActive(true);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Switching on leaves the viewport alone, so the marker is still there.
  EXPECT_EQ(viewport[2], 3);
}

TEST_F(VxGridBaseTest, UntouchedGridsDrawTheNodeExactlyAsDirectDrawing) {
  auto node = picture();
  // The reference is drawn before any grid is set on the node.
  const std::vector<std::uint8_t> direct = drawn(node.get());

  for (bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tiled" : "3D");
    Ref<VxGridBase> grid = tiled ? Ref<VxGridBase>(VxTiledGrid3D::gridWithSize(CGSize{4, 3}))
                                 : Ref<VxGridBase>(VxGrid3D::gridWithSize(CGSize{4, 3}));
    ASSERT_TRUE(grid);
    node->setGrid(grid);
    grid->setActive(true);
    const unsigned before = vxDrawCallCount;
    const std::vector<std::uint8_t> throughGrid = drawn(node.get());
    EXPECT_GT(vxDrawCallCount, before);
    // Both grids are at rest, so the way through the texture must not change a single byte.
    EXPECT_TRUE(throughGrid == direct);
    // The screen framebuffer is bound again after the grab.
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_NE(static_cast<GLuint>(fbo), grid->grabber()->FBO());
    grid->setActive(false);
    // The node is left without a grid, so the second round starts like the first.
    node->setGrid(nullptr);
  }
}

TEST_F(VxGridBaseTest, RetinaGridShowsThePictureAtPointResolutionOverTheWholeWindow) {
  attachView(64, 48, 2);
  auto node = picture();
  auto grid = VxGrid3D::gridWithSize(CGSize{4, 3});
  ASSERT_TRUE(grid);
  node->setGrid(grid);
  grid->setActive(true);
  drawn(node.get());
  // Inside each coloured area, in pixels (twice the points).
  EXPECT_EQ(at(2 * 5, 2 * 5), (Rgba{200, 40, 40, 255}));
  EXPECT_EQ(at(2 * 60, 2 * 40), (Rgba{20, 30, 220, 255}));
  EXPECT_EQ(at(2 * 16, 2 * 23), (Rgba{10, 240, 60, 255}));
  // Point (40, 30) lies between the red area, which ends at 24, and the band, which starts at 36,
  // so the cleared background shows.
  EXPECT_EQ(at(2 * 40, 2 * 30), (Rgba{0, 0, 0, 255}));
}

TEST_F(VxGridBaseTest, MovedPointsMoveThePicture) {
  auto node = picture();
  // A single tile covers the whole window, so moving its corners moves the entire picture.
  auto grid = VxTiledGrid3D::gridWithSize(CGSize{1, 1});
  ASSERT_TRUE(grid);
  node->setGrid(grid);
  grid->setActive(true);
  // Shift the one tile 10 points right: the picture's left 10 columns empty.
  _vxQuad3 q = grid->tile(CGPoint{0, 0});
  // Shifting all four corners equally moves the tile without stretching it.
  for (_vxVertex3F* c : {&q.bl, &q.br, &q.tl, &q.tr}) c->x += 10;
  grid->setTile(CGPoint{0, 0}, q);
  drawn(node.get());
  EXPECT_EQ(at(5, 5), (Rgba{0, 0, 0, 255}));
  // This pixel shows what was at x = 5 before the shift.
  EXPECT_EQ(at(15, 5), (Rgba{200, 40, 40, 255}));
  // The square's bottom-left pixel was at (13, 19) and must now be at x = 23.
  EXPECT_EQ(at(13 + 10, 19), (Rgba{10, 240, 60, 255}));
}

}  // namespace
