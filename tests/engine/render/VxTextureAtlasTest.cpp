/*
 * Checks an array of textured quads in two ways: by its contents after edits and by the pixels it
 * draws. For edits, each quad carries a letter, so the resulting order can be read as a string
 * such as "AXYBCD". For drawing, quads cover single framebuffer pixels in known colours, and
 * render() sets up the shader and matrices, runs the draw and returns the pixels. The drawing
 * tests also watch the global draw call counter, and go past the number of vertices that 16-bit
 * indices can reach.
 */
#include "engine/render/VxTextureAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/gl/GLContext.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"

namespace {

using Quad = _vxV3F_C4B_T2F_Quad;
using vxtest::Rgba;

// A quad that carries a letter in its top-left x, to follow it through moves.
Quad lettered(char letter) {
  // The rest of the quad is zero. Character codes are small whole numbers, which a float holds
  // exactly, so the letter comes back unchanged.
  Quad quad{};
  quad.tl.vertices.x = static_cast<GLfloat>(letter);
  return quad;
}

// The letters of the quads in use ('.' for a zeroed quad).
std::string letters(VxTextureAtlas& atlas) {
  std::string text;
  const Quad* quads = atlas.quads();
  // Stops at the count in use, not the capacity, so quads lying beyond the count do not show in
  // the text.
  for (unsigned i = 0; i < atlas.totalQuads(); ++i) {
    const auto x = static_cast<int>(quads[i].tl.vertices.x);
    text.push_back(x == 0 ? '.' : static_cast<char>(x));
  }
  return text;
}

// Supplies the context, a white texture, and helpers that build atlases and single-pixel quads.
class VxTextureAtlasTest : public ::testing::Test {
 protected:
  // At one quad per pixel, 200 x 100 gives 20,000 quads. That exceeds the 16,384 whose four
  // vertices each fit into 65,536 index values, which the large drawing test depends on.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  void SetUp() override {
    gl_ = vxtest::HeadlessGL::context(kWidth, kHeight);
    ASSERT_NE(gl_, nullptr) << vxtest::HeadlessGL::error();
    vxGLStateCacheReset();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Drawn with the textured-colour program, white leaves the vertex colours unchanged, so a
    // pixel reads back as exactly its quad's colour. The context has to exist before this upload.
    texture_ = VxTexture2D::textureWithData(white, kVxPixelRGBA8888, 1, 1, CGSize{1, 1});
    ASSERT_TRUE(texture_);
  }
  void TearDown() override {
    vxGLStateCacheReset();
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // An atlas holding the letters of `text`.
  Ref<VxTextureAtlas> atlasWith(const std::string& text, unsigned capacity) {
    auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), capacity);
    // Passes the failure on as null, for the caller to assert on.
    if (!atlas) return nullptr;
    for (unsigned i = 0; i < text.size(); ++i) {
      const Quad quad = lettered(text[i]);
      // Writing at the index just past the last quad raises the count by one, so the atlas ends up
      // with as many quads as letters. The text must not be longer than the capacity.
      atlas->updateQuad(&quad, i);
    }
    return atlas;
  }

  // A quad covering pixel (x, y) (GL's origin, lower left) of the framebuffer,
  // in clip coordinates, in one colour.
  static Quad pixelQuad(int x, int y, _vxColor4B color) {
    // Maps a pixel edge to clip space: of 200 columns, edge 0 becomes -1, edge 50 becomes -0.5 and
    // edge 200 becomes 1.
    const auto clipX = [](int px) { return 2.0f * static_cast<float>(px) / kWidth - 1.0f; };
    const auto clipY = [](int py) { return 2.0f * static_cast<float>(py) / kHeight - 1.0f; };
    Quad quad{};
    // The corners lie on the edges x to x + 1 and y to y + 1, so the quad encloses the centre of
    // that one pixel and no neighbour's.
    quad.tl.vertices = {clipX(x), clipY(y + 1), 0};
    quad.bl.vertices = {clipX(x), clipY(y), 0};
    quad.tr.vertices = {clipX(x + 1), clipY(y + 1), 0};
    quad.br.vertices = {clipX(x + 1), clipY(y), 0};
    for (auto* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) vertex->colors = color;
    return quad;
  }

  // The colour that identifies quad i of a big atlas.
  static _vxColor4B colorOf(unsigned i) {
    // The low byte goes into red and the high byte into green: 16385 is 0x4001, giving red 1 and
    // green 64. Blue at 255 keeps even quad 0 distinct from the cleared background.
    return _vxColor4B{static_cast<GLubyte>(i & 0xff), static_cast<GLubyte>(i >> 8), 255, 255};
  }

  // Clears, draws with the textured-colour program in clip space, reads back.
  std::vector<std::uint8_t> render(const std::function<void()>& draw) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Identity matrices let the clip coordinates from pixelQuad() through unchanged. They are set
    // before the program's built-in uniforms are.
    vxMatrixMode(kVxGLProjection);
    vxMatrixLoadIdentity();
    vxMatrixMode(kVxGLModelView);
    vxMatrixLoadIdentity();
    auto program = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
    EXPECT_TRUE(program);
    if (!program) return {};
    program->use();
    program->setUniformsForBuiltins();
    // Source replaces destination, so colours are stored without blending.
    vxGLStateSetBlend(GL_ONE, GL_ZERO);
    draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return gl_->readPixels();
  }

  static Rgba at(const std::vector<std::uint8_t>& pixels, int x, int y) {
    // Tests count y from the bottom but the rows are read back top first, so y = 5 is found in row
    // 100 - 1 - 5 = 94.
    return vxtest::pixelAt(pixels, kWidth, x, kHeight - 1 - y);
  }

  platform::GLContext* gl_ = nullptr;
  Ref<VxTexture2D> texture_;
};

TEST_F(VxTextureAtlasTest, QuadOperationsKeepTheOrderTheyPromise) {
  const Quad x = lettered('X');
  const Quad xy[2] = {lettered('X'), lettered('Y')};
  struct Case {
    const char* what;
    const char* start;
    std::function<void(VxTextureAtlas&)> operation;
    const char* expected;
  };
  // With three arguments, a move takes out a block and puts it back so that it starts at the
  // target: AB leaves ABCDE and starts at 3, giving CDEAB. With two, the tail is copied and the
  // count stays: BC of ABC goes to 2 and 3, so ABB is visible.
  const Case cases[] = {
      {"update beyond the count grows it", "AB", [&](VxTextureAtlas& a) { a.updateQuad(&x, 5); }, "AB...X"},
      {"insert at the count appends", "ABC", [&](VxTextureAtlas& a) { a.insertQuad(&x, 3); }, "ABCX"},
      {"insert at the front", "ABC", [&](VxTextureAtlas& a) { a.insertQuad(&x, 0); }, "XABC"},
      {"insert two in the middle", "ABCD", [&](VxTextureAtlas& a) { a.insertQuads(xy, 1, 2); }, "AXYBCD"},
      {"move one back to the front", "ABCD", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(3, 1, 0); },
       "DABC"},
      {"move one front to the back", "ABCD", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(0, 1, 3); },
       "BCDA"},
      {"move a block of two", "ABCDE", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(0, 2, 3); }, "CDEAB"},
      {"move a block onto itself", "ABCD", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(1, 2, 1); }, "ABCD"},
      {"take one out towards the back", "ABC", [](VxTextureAtlas& a) { a.insertQuadFromIndex(0, 2); }, "BCA"},
      {"take one out towards the front", "ABC", [](VxTextureAtlas& a) { a.insertQuadFromIndex(2, 0); },
       "CAB"},
      {"remove one", "ABCD", [](VxTextureAtlas& a) { a.removeQuadAtIndex(0); }, "BCD"},
      {"remove two", "ABCD", [](VxTextureAtlas& a) { a.removeQuadsAtIndex(1, 2); }, "AD"},
      {"remove all", "ABCD", [](VxTextureAtlas& a) { a.removeAllQuads(); }, ""},
      {"empty quads keep the count", "ABCD", [](VxTextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(1, 2); },
       "A..D"},
      {"copy the tail up", "ABC", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(1, 2); }, "ABB"},
      {"copy the tail down", "ABCD", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(2, 0); }, "CDCD"},
      {"more quads in use", "AB", [](VxTextureAtlas& a) { a.increaseTotalQuadsWith(2); }, "AB.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A capacity of 8 leaves room to grow; the update at index 5 raises the count from 2 to 6 and
    // leaves zeroed quads between.
    auto atlas = atlasWith(c.start, 8);
    ASSERT_TRUE(atlas);
    c.operation(*atlas);
    EXPECT_EQ(letters(*atlas), c.expected);
  }

  auto atlas = atlasWith("ABC", 8);
  atlas->moveQuadsFromIndex(1, 3);  // the tail B, C copied to 3 and 4; the count stays
  // Raising the count from 3 to 5 uncovers the two copied quads, which shows that the copy reached
  // beyond the count.
  atlas->increaseTotalQuadsWith(2);
  EXPECT_EQ(letters(*atlas), "ABCBC");
}

// Each request fails on a missing quad or on a sum past the limit, such as a block of 2 moved to 3
// when there are 4 quads. It has to be dropped whole, leaving order, count, capacity and draw
// counter as they were.
TEST_F(VxTextureAtlasTest, RequestsOutsideTheQuadsDoNothing) {
  const Quad x = lettered('X');
  const Quad xy[2] = {lettered('X'), lettered('Y')};
  struct Case {
    const char* what;
    std::function<void(VxTextureAtlas&)> operation;
  };
  // The atlas holds A, B, C, D at its full capacity of 4.
  const Case cases[] = {
      {"update at the capacity", [&](VxTextureAtlas& a) { a.updateQuad(&x, 4); }},
      {"update with no quad", [](VxTextureAtlas& a) { a.updateQuad(nullptr, 0); }},
      {"insert into a full atlas", [&](VxTextureAtlas& a) { a.insertQuad(&x, 1); }},
      {"insert two past a full atlas", [&](VxTextureAtlas& a) { a.insertQuads(xy, 4, 2); }},
      {"move from beyond the count", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(4, 1, 0); }},
      {"move a block past the end", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(0, 2, 3); }},
      {"take out beyond the count", [](VxTextureAtlas& a) { a.insertQuadFromIndex(5, 0); }},
      {"remove beyond the count", [](VxTextureAtlas& a) { a.removeQuadsAtIndex(3, 2); }},
      {"count beyond the capacity", [](VxTextureAtlas& a) { a.increaseTotalQuadsWith(1); }},
      {"copy the tail past the capacity", [](VxTextureAtlas& a) { a.moveQuadsFromIndex(0, 1); }},
      {"empty quads past the capacity", [](VxTextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(9, 3); }},
      {"draw past the capacity", [](VxTextureAtlas& a) { a.drawNumberOfQuads(3, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto atlas = atlasWith("ABCD", 4);
    ASSERT_TRUE(atlas);
    // Read just before the operation, so that the refused draw can be seen not to count.
    const unsigned draws = vxDrawCallCount;
    c.operation(*atlas);
    EXPECT_EQ(letters(*atlas), "ABCD");
    EXPECT_EQ(atlas->capacity(), 4u);
    EXPECT_EQ(vxDrawCallCount, draws);
  }
}

TEST_F(VxTextureAtlasTest, CreationAndResizing) {
  EXPECT_EQ(VxTextureAtlas::textureAtlasWithTexture(nullptr, 4), nullptr);

  auto atlas = atlasWith("ABCD", 6);
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->texture(), texture_.get());
  const std::string description = atlas->description();
  EXPECT_EQ(description.rfind("<VxTextureAtlas = 0x", 0), 0u) << description;
  EXPECT_NE(description.find(" | totalQuads =  4>"), std::string::npos) << description;

  // Asking for the current capacity succeeds and changes nothing.
  EXPECT_TRUE(atlas->resizeCapacity(6));
  EXPECT_EQ(letters(*atlas), "ABCD");

  ASSERT_TRUE(atlas->resizeCapacity(2));  // the count is cut to the capacity
  EXPECT_EQ(atlas->capacity(), 2u);
  EXPECT_EQ(letters(*atlas), "AB");

  ASSERT_TRUE(atlas->resizeCapacity(5));  // the quads kept, room for more
  const Quad x = lettered('X');
  atlas->insertQuad(&x, 1);
  EXPECT_EQ(letters(*atlas), "AXB");
  // Quad 4 is the last one at capacity 5. Its six indices start at 4 * 6 = 24, and its first
  // vertex is 4 * 4 = 16.
  EXPECT_EQ(atlas->indices()[4 * 6], 16);  // indices were made for the new capacity

  // A replacement array is copied over the whole capacity; the caller keeps it.
  std::vector<Quad> replacement(atlas->capacity());
  replacement[1] = lettered('Z');
  atlas->setQuads(replacement.data());
  // Written after the copy was taken, so it must not appear in the atlas.
  replacement[2] = lettered('Y');
  // A null array is ignored.
  atlas->setQuads(nullptr);
  // The copy does not alter the count, which is still 3 from before, so three of the five quads
  // are seen.
  EXPECT_EQ(letters(*atlas), ".Z.");
}

TEST_F(VxTextureAtlasTest, IndicesMakeTwoTrianglesPerQuadCountedFromTheirBlock) {
  // Two quads more than one block of 16,384 holds, so the start of the second block can be
  // inspected.
  auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), 16386);
  ASSERT_TRUE(atlas);
  const auto quadIndices = [&](unsigned quad) {
    const GLushort* first = atlas->indices() + 6 * quad;
    return std::vector<GLushort>(first, first + 6);
  };
  // Quad 2 owns vertices 8 to 11. Its triangles 8, 9, 10 and 11, 10, 9 share the edge between 9
  // and 10.
  EXPECT_EQ(quadIndices(2), (std::vector<GLushort>{8, 9, 10, 11, 10, 9}));
  EXPECT_EQ(quadIndices(16383), (std::vector<GLushort>{65532, 65533, 65534, 65535, 65534, 65533}));
  // Quad 16,384 opens a second block of 16-bit indices.
  EXPECT_EQ(quadIndices(16385), (std::vector<GLushort>{4, 5, 6, 7, 6, 5}));
}

TEST_F(VxTextureAtlasTest, DrawsTheRequestedRunAsOneDrawCall) {
  auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), 4);
  ASSERT_TRUE(atlas);
  for (unsigned i = 0; i < 4; ++i) {
    const Quad quad =
        pixelQuad(static_cast<int>(10 * i), 5, _vxColor4B{255, 0, static_cast<GLubyte>(i), 255});
    atlas->updateQuad(&quad, i);
  }
  const unsigned before = vxDrawCallCount;
  // The arguments are the number of quads, then the first one, so this draws quads 1 and 2. Their
  // neighbours 0 and 3 must stay blank.
  auto pixels = render([&] { atlas->drawNumberOfQuads(2, 1); });
  EXPECT_EQ(vxDrawCallCount, before + 1);
  EXPECT_EQ(at(pixels, 0, 5), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(at(pixels, 10, 5), (Rgba{255, 0, 1, 255}));
  EXPECT_EQ(at(pixels, 20, 5), (Rgba{255, 0, 2, 255}));
  EXPECT_EQ(at(pixels, 30, 5), (Rgba{0, 0, 0, 0}));

  pixels = render([&] { atlas->drawQuads(); });
  EXPECT_EQ(at(pixels, 0, 5), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(pixels, 30, 5), (Rgba{255, 0, 3, 255}));
}

TEST_F(VxTextureAtlasTest, EveryChangeOfTheCountReachesTheVertexBuffer) {
  auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), 4);
  ASSERT_TRUE(atlas);
  // The way the particle batch node works: it writes through the array it
  // asked for once and then only changes the count.
  Quad* quads = atlas->quads();
  quads[0] = pixelQuad(1, 1, _vxColor4B{255, 0, 0, 255});
  quads[1] = pixelQuad(3, 1, _vxColor4B{0, 255, 0, 255});
  // Both quads have been written, but with the count at 1 only the first may be drawn.
  atlas->increaseTotalQuadsWith(1);
  auto pixels = render([&] { atlas->drawQuads(); });
  EXPECT_EQ(at(pixels, 1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(pixels, 3, 1), (Rgba{0, 0, 0, 0}));

  atlas->increaseTotalQuadsWith(1);
  pixels = render([&] { atlas->drawQuads(); });
  EXPECT_EQ(at(pixels, 3, 1), (Rgba{0, 255, 0, 255}));

  // The count falls to 0 and returns to 1, the value it had earlier. The new contents of quad 0
  // must still be uploaded, so comparing counts alone would not be enough.
  atlas->removeAllQuads();
  quads[0] = pixelQuad(5, 1, _vxColor4B{0, 0, 255, 255});
  atlas->increaseTotalQuadsWith(1);
  pixels = render([&] { atlas->drawQuads(); });
  EXPECT_EQ(at(pixels, 1, 1), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(at(pixels, 5, 1), (Rgba{0, 0, 255, 255}));

  // A longer run than the last refresh held, with nothing changed since.
  pixels = render([&] { atlas->drawNumberOfQuads(2); });
  EXPECT_EQ(at(pixels, 3, 1), (Rgba{0, 255, 0, 255}));
}

TEST_F(VxTextureAtlasTest, MoreQuadsThan16BitIndicesAddressDrawWhole) {
  // One quad per pixel of the 200 x 100 framebuffer, each in its own colour;
  // the atlas grows to them from a small capacity.
  constexpr unsigned kQuads = kWidth * kHeight;
  auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), 16);
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->resizeCapacity(kQuads));
  for (unsigned i = 0; i < kQuads; ++i) {
    // Quads run along the rows from the lower left: quad 16384 covers column 184 of row 81.
    const Quad quad = pixelQuad(static_cast<int>(i % kWidth), static_cast<int>(i / kWidth), colorOf(i));
    atlas->updateQuad(&quad, i);
  }

  const unsigned before = vxDrawCallCount;
  auto pixels = render([&] { atlas->drawQuads(); });
  EXPECT_EQ(vxDrawCallCount, before + 1);
  int wrong = 0;
  for (unsigned i = 0; i < kQuads; ++i) {
    const _vxColor4B expected = colorOf(i);
    const Rgba got = at(pixels, static_cast<int>(i % kWidth), static_cast<int>(i / kWidth));
    // The counter rises only on a mismatch, and the first five are printed, so a broad failure
    // does not flood the log.
    if (got != Rgba{expected.r, expected.g, expected.b, expected.a} && ++wrong <= 5) {
      ADD_FAILURE() << "quad " << i << " drew " << got;
    }
  }
  EXPECT_EQ(wrong, 0);

  // A run draws exactly its quads, as one draw, wherever it starts and ends
  // against the GL's shorter draws (170 quads) and the index blocks.
  struct Run {
    unsigned start, n;
  };
  // The run from 16382 crosses the index block boundary at 16384, and the one from 169 crosses
  // multiples of 170 twice, at 170 and 340. The last two fill one shorter draw exactly and start
  // right on its edge.
  for (const Run run : {Run{16382, 4}, Run{169, 172}, Run{16000, 700}, Run{0, 170}, Run{170, 1}}) {
    const unsigned end = run.start + run.n;
    const unsigned calls = vxDrawCallCount;
    pixels = render([&] { atlas->drawNumberOfQuads(run.n, run.start); });
    EXPECT_EQ(vxDrawCallCount, calls + 1);
    // Here end is the first quad after the run and has to stay blank, as does the one before the
    // start. The runs all finish well below 20,000, so end is a valid pixel.
    std::vector<unsigned> probes{run.start, run.start + 1, end - 1, end};
    if (run.start > 0) probes.push_back(run.start - 1);
    for (unsigned edge = 170; edge < kQuads; edge += 170) {
      // For each multiple of 170 inside the run, the quads on both sides are probed, where a gap
      // or an overlap between shorter draws would show.
      if (edge > run.start && edge < end) probes.insert(probes.end(), {edge - 1, edge});
    }
    for (unsigned i : probes) {
      const _vxColor4B c = colorOf(i);
      const bool drawn = i >= run.start && i < end;
      EXPECT_EQ(at(pixels, static_cast<int>(i % kWidth), static_cast<int>(i / kWidth)),
                drawn ? (Rgba{c.r, c.g, c.b, c.a}) : (Rgba{0, 0, 0, 0}))
          << "run of " << run.n << " from " << run.start << ", quad " << i;
    }
  }
}

}  // namespace
