/*
 * Each test makes a render texture, draws layers between its begin and end calls, and then reads
 * pixels back to see where the drawing landed. Read-back goes through newCGImage for the texture,
 * gl_->readPixels for the screen, or a decoded PNG or JPEG for a saved file. The layers work in
 * points with y going up, while the images have their top row first, so the tests convert between
 * the two and multiply by the content scale. GL state, matrices and clipping are shared by the
 * whole context, so several tests also check that drawing into the texture puts them back. A view
 * has to be attached before a texture is made.
 */
#include "engine/nodes/VxRenderTexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxClippingNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxConfiguration.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/FileLocations.h"
#include "platform/gl/GLContext.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

// Also what a texture reads back where nothing has been drawn since it was made, which the
// auto-draw and stencil tests rely on.
constexpr Rgba kClear{0, 0, 0, 0};
using vxtest::kBlack;
using vxtest::kRed;
using vxtest::kGreen;
using vxtest::kBlue;

// The x and y give the layer's lower-left corner in points. The layer gets no parent, so a direct
// visit() places it relative to the transform in force at that moment.
Ref<VxLayerColor> layer(_vxColor4B color, float x, float y, float w, float h) {
  auto made = VxLayerColor::layerWithColor(color, w, h);
  made->setPosition(CGPoint{x, y});
  return made;
}

// Row 0 is the top one, so at scale 1 a point at height p above the bottom is in row height - 1 -
// p. In a picture 48 high, row 43 is therefore height 4.
Rgba pixelOf(const VxRenderTexture::Image& image, int x, int yFromTop) {
  return vxtest::pixelAt(image.rgba, image.width, x, yFromTop);
}

// A view of 64 x 48 points in 2D projection, at content scale 1 unless a test
// asks for 2.
class VxRenderTextureTest : public vxtest::HeadlessDirector {
 protected:
  // These are points, not pixels: at scale 2 the same view is 128 x 96 pixels.
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  VxRenderTextureTest() : HeadlessDirector(kWidth, kHeight) {}

  // The scale comes first here, unlike in the base class, so that the size can be left out. Sizes
  // are in points: 480 x 320 at scale 2 needs 960 x 640 pixels.
  void attachView(int scale, float width = kWidth, float height = kHeight) {
    HeadlessDirector::attachView(width, height, scale);
  }

  // Red over the top half and blue over the bottom half of the window, and a
  // 4 x 4-point green square whose lower-left corner is at (10, 5).
  void drawMarkedPicture(VxRenderTexture* rt) {
    // Drawing between begin() and end() goes to the texture instead of the screen. The green
    // square has to come last, because it lies inside the blue half and would otherwise be painted
    // over.
    rt->begin();
    layer(_vxColor4B{255, 0, 0, 255}, 0, kHeight / 2, kWidth, kHeight / 2)->visit();
    layer(_vxColor4B{0, 0, 255, 255}, 0, 0, kWidth, kHeight / 2)->visit();
    layer(_vxColor4B{0, 255, 0, 255}, 10, 5, 4, 4)->visit();
    rt->end();
  }

  // Asks GL itself, so a binding left wrong shows even if the engine believes it has restored it.
  GLint boundFramebuffer() const {
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
  }
};

// The cases show a side raised to 32 (from 10 and from -5) and cut to 1024 (from 2000). With scale
// 2, a side of 480 points gives 960 pixels while the node still reports 480.
TEST_F(VxRenderTextureTest, SizeIsClampedInPointsAndScaledToPixels) {
  struct Case {
    int scale, width, height;
    float pixelsWide, pixelsHigh, pointsWide, pointsHigh;
  };
  const Case cases[] = {
      {2, 480, 320, 960, 640, 480, 320},
      {1, 10, 2000, 32, 1024, 32, 1024},
      {1, -5, 40, 32, 40, 32, 40},
  };
  // Expected sides such as 960 and 40 are not powers of two, so the context must be able to hold
  // them unrounded.
  ASSERT_TRUE(VxConfiguration::sharedConfiguration()->supportsNPOT());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at scale " << c.scale);
    // The test framework has already called SetUp once and will call TearDown once at the end.
    // Tearing down first keeps the calls paired and gives each case a new director at its own
    // scale.
    TearDown();
    SetUp();
    attachView(c.scale, 480, 320);
    auto rt = VxRenderTexture::renderTextureWithWidth(c.width, c.height);
    ASSERT_TRUE(rt);
    ASSERT_TRUE(rt->texture());
    EXPECT_EQ(rt->texture()->pixelsWide(), c.pixelsWide);
    EXPECT_EQ(rt->texture()->pixelsHigh(), c.pixelsHigh);
    EXPECT_EQ(rt->texture()->contentSizeInPixels(), (CGSize{c.pixelsWide, c.pixelsHigh}));
    EXPECT_EQ(rt->contentSize(), (CGSize{c.pointsWide, c.pointsHigh}));
    EXPECT_EQ(rt->pixelFormat(), kVxPixelRGBA8888);

    rt->setContentSize(CGSize{5, 5});
    EXPECT_EQ(rt->contentSize(), (CGSize{c.pointsWide, c.pointsHigh})) << "setContentSize is ignored";

    // Only the getter follows the texture: the size that places the anchor
    // point stays zero, so an anchor point does not move the picture.
    rt->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // Half of a stored size of zero is zero. If the stored size followed the texture, the first
    // case would give (240, 160) and shift the picture.
    EXPECT_EQ(rt->anchorPointInPoints(), (CGPoint{0, 0}));
  }
}

TEST_F(VxRenderTextureTest, SpriteIsTheFirstChildFlippedAndPremultiplied) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  VxSprite* sprite = rt->sprite();
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(rt->children());
  EXPECT_EQ(rt->children()->count(), 1u);
  EXPECT_EQ(rt->children()->objectAtIndex(0), sprite);
  EXPECT_EQ(sprite->texture(), rt->texture());
  // GL keeps the bottom row of a drawn texture first, whereas a sprite takes the first row as the
  // top, so a negative scale turns the picture upright.
  EXPECT_EQ(sprite->scaleY(), -1);
  // The drawn pixels already hold colour multiplied by alpha. Multiplying by source alpha again
  // would darken translucent parts, hence GL_ONE for the source.
  EXPECT_EQ(sprite->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(sprite->doesOpacityModifyRGB(), std::optional<bool>(true));
  EXPECT_FALSE(rt->autoDraw());
  EXPECT_EQ(rt->clearFlags(), 0u);
}

TEST_F(VxRenderTextureTest, ClearFillsTheTextureAndRestoresTheGLState) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  // Read rather than assumed to be 0, since the headless screen may be a framebuffer object of its
  // own.
  const GLint screen = boundFramebuffer();

  // The first three channels differ from the colour passed to clear() below, so a clear colour
  // left behind would be noticed.
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  rt->clear(1, 0, 0, 1);

  GLfloat clearColor[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  EXPECT_FLOAT_EQ(clearColor[0], 0.25f);
  EXPECT_FLOAT_EQ(clearColor[1], 0.5f);
  EXPECT_FLOAT_EQ(clearColor[2], 0.75f);
  EXPECT_FLOAT_EQ(clearColor[3], 1);
  EXPECT_EQ(boundFramebuffer(), screen);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_EQ(viewport[3], kHeight);

  auto image = rt->newCGImage();
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, kWidth);
  ASSERT_EQ(image->height, kHeight);
  // The four corners are enough to show that the fill reaches the edges of the image.
  for (int y : {0, kHeight - 1}) {
    for (int x : {0, kWidth - 1}) EXPECT_EQ(pixelOf(*image, x, y), kRed) << x << ", " << y;
  }
}

// Runs at both scales because the read-back image is in pixels: 64 x 48 at scale 1 and 128 x 96 at
// scale 2.
TEST_F(VxRenderTextureTest, ReadBackGivesTheTopRowFirstAtScreenPixelPositions) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    TearDown();
    SetUp();
    attachView(scale);
    auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
    ASSERT_TRUE(rt);
    drawMarkedPicture(rt.get());

    auto image = rt->newCGImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, kWidth * scale);
    ASSERT_EQ(image->height, kHeight * scale);
    EXPECT_EQ(pixelOf(*image, 30 * scale, 0), kRed) << "first row";
    EXPECT_EQ(pixelOf(*image, 30 * scale, image->height - 1), kBlue) << "last row";
    // The green square: points x 10..13, y 5..8 from the bottom.
    const int top = (kHeight - 9) * scale;
    // The square covers rows 39 to 42 at scale 1 and rows 78 to 85 at scale 2. The -1 makes this
    // the last row inside the square.
    const int bottom = (kHeight - 5) * scale - 1;
    EXPECT_EQ(pixelOf(*image, 10 * scale, top), kGreen);
    EXPECT_EQ(pixelOf(*image, 14 * scale - 1, bottom), kGreen);
    // These three pixels lie one step outside the square, to its left, below and above, so a shift
    // of a single pixel in those directions fails the test.
    EXPECT_EQ(pixelOf(*image, 10 * scale - 1, bottom), kBlue);
    EXPECT_EQ(pixelOf(*image, 10 * scale, bottom + 1), kBlue);
    EXPECT_EQ(pixelOf(*image, 10 * scale, top - 1), kBlue);
  }
}

TEST_F(VxRenderTextureTest, SpriteShowsThePictureUpright) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  drawMarkedPicture(rt.get());

  // The sprite is centred on the node's position.
  rt->setPosition(CGPoint{kWidth / 2.0f, kHeight / 2.0f});
  // The screen gets a colour that is not in the picture, so a match below can only come from the
  // sprite.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  rt->visit();
  glFinish();
  std::vector<std::uint8_t> screen = gl_->readPixels();
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  EXPECT_EQ(vxtest::pixelAt(screen, kWidth, 30, 0), kRed);
  EXPECT_EQ(vxtest::pixelAt(screen, kWidth, 30, kHeight - 1), kBlue);
  // Row 41 is height 6 from the bottom, inside the square's 5 to 8. An upside-down picture would
  // have it near the top.
  EXPECT_EQ(vxtest::pixelAt(screen, kWidth, 11, kHeight - 7), kGreen);
}

TEST_F(VxRenderTextureTest, APlainCopyShowsTheSamePixelsAsTheTargetItself) {
  attachView(1);
  // Not a power of two, so that the texture is larger than the picture, and
  // with translucent pixels, so that the blending counts.
  constexpr int kW = 37;
  constexpr int kH = 21;
  auto rt = VxRenderTexture::renderTextureWithWidth(kW, kH);
  ASSERT_TRUE(rt);
  rt->begin();
  // kH / 2 is 10 in whole numbers, so red covers heights 0 to 9 and the rest stays transparent.
  // The green layer reaches from 3 to 17 and is thus blended over both.
  layer(_vxColor4B{255, 0, 0, 255}, 0, 0, kW, kH / 2)->visit();
  layer(_vxColor4B{0, 255, 0, 128}, 5, 3, 20, 15)->visit();
  rt->end();
  Ref<VxTexture2D> copy = rt->newPlainTexture();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->pixelsWide(), rt->texture()->pixelsWide());
  EXPECT_EQ(copy->contentSizeInPixels().width, rt->texture()->contentSizeInPixels().width);
  EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(gl_->defaultFramebuffer()))
      << "the screen's framebuffer is put back";

  // Both pictures being compared start from the same half-blue background. Its colour shows
  // through translucent pixels, so a wrong blend function or alpha changes the result.
  const auto shown = [this](VxNode* node) {
    glClearColor(0, 0, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    glFinish();
    return gl_->readPixels();
  };
  // Set up as the target's own sprite, and as a plain flipped sprite.
  rt->setPosition(CGPoint{20, 20});
  const std::vector<std::uint8_t> fromTarget = shown(rt.get());
  Ref<VxSprite> own = VxSprite::spriteWithTexture(copy);
  ASSERT_TRUE(own);
  // Flip, blend function and opacity rule are copied from the target's own sprite, leaving the
  // texture as the one difference between the two pictures.
  own->setScaleY(rt->sprite()->scaleY());
  own->setBlendFunc(rt->sprite()->blendFunc());
  own->setOpacityModifyRGB(true);
  own->setPosition(CGPoint{20, 20});
  EXPECT_EQ(shown(own.get()), fromTarget);

  // Restricts both sprites to the drawn 37 x 21 picture and leaves out whatever padding the
  // texture has.
  const CGRect rect{CGPointZero, CGSize{kW, kH}};
  Ref<VxSprite> plainTarget = VxSprite::spriteWithTexture(Ref<VxTexture2D>(rt->texture()), rect);
  Ref<VxSprite> plainCopy = VxSprite::spriteWithTexture(copy, rect);
  ASSERT_TRUE(plainTarget && plainCopy);
  for (VxSprite* sprite : {plainTarget.get(), plainCopy.get()}) {
    sprite->setFlipY(true);
    sprite->setPosition(CGPoint{30, 24});
  }
  EXPECT_EQ(shown(plainCopy.get()), shown(plainTarget.get()));
}

TEST_F(VxRenderTextureTest, ChildrenAreDrawnIntoTheTextureOnlyWithAutoDraw) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  // Added after the internal sprite, which stays the first child.
  rt->addChild(layer(_vxColor4B{0, 255, 0, 255}, 0, 0, 20, 20));

  rt->visit();
  auto before = rt->newCGImage();
  ASSERT_TRUE(before);
  EXPECT_EQ(pixelOf(*before, 5, kHeight - 5), kClear) << "not drawn without autoDraw";

  rt->setAutoDraw(true);
  // Gives the texture a known blue ground. With clearFlags still 0, the visit below has to leave
  // it in place around the child.
  rt->clear(0, 0, 1, 1);
  rt->visit();
  auto drawn = rt->newCGImage();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(pixelOf(*drawn, 5, kHeight - 5), kGreen);
  EXPECT_EQ(pixelOf(*drawn, 30, 5), kBlue) << "no clearing with clearFlags 0";

  rt->setClearFlags(GL_COLOR_BUFFER_BIT);
  // Red differs from the blue already there, so the pixel outside the child tells whether the
  // visit cleared first.
  rt->setClearColor(_vxColor4F{1, 0, 0, 1});
  rt->visit();
  auto cleared = rt->newCGImage();
  ASSERT_TRUE(cleared);
  EXPECT_EQ(pixelOf(*cleared, 5, kHeight - 5), kGreen);
  EXPECT_EQ(pixelOf(*cleared, 30, 5), kRed) << "cleared with clearColor first";
}

// A texture drawn in the middle of a frame (a text made while its list is
// visited) is drawn whole, whatever clip and node transform are in force
// around it, and the frame's clip and transform are back after it.
TEST_F(VxRenderTextureTest, DrawingMidFrameIgnoresTheClipAndTransformAroundItAndPutsThemBack) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  // Selects the stack that the push, the translation and the later pop act on.
  vxMatrixMode(kVxGLModelView);
  vxMatrixPush();
  vxMatrixTranslate(20, 10, 0);
  kmMat4 around{};
  ASSERT_TRUE(vxMatrixGet(kVxGLModelView, &around));
  // The clip leaves out all the pixels checked at the end, so if it applied inside the texture
  // none of them would have been drawn.
  const CGRect clip{{30, 30}, {8, 8}};
  VxScissorStack::push(clip);

  drawMarkedPicture(rt.get());

  // Both records of the clip are compared, the engine's stack and GL's own scissor box, because
  // one could be restored without the other.
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(VxScissorStack::depth(), 1u);
  EXPECT_EQ(VxScissorStack::current(), clip);
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 30);
  EXPECT_EQ(box[1], 30);
  EXPECT_EQ(box[2], 8);
  EXPECT_EQ(box[3], 8);
  kmMat4 after{};
  ASSERT_TRUE(vxMatrixGet(kVxGLModelView, &after));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after.mat[i], around.mat[i]) << "model-view element " << i;
  // Leaves the shared clip and matrix stacks as deep as they were before the test.
  VxScissorStack::pop();
  vxMatrixPop();

  auto image = rt->newCGImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(pixelOf(*image, 0, 0), kRed);
  EXPECT_EQ(pixelOf(*image, kWidth - 1, 0), kRed);
  EXPECT_EQ(pixelOf(*image, 0, kHeight - 1), kBlue);
  EXPECT_EQ(pixelOf(*image, kWidth - 1, kHeight - 1), kBlue);
  // Had the outer translation of (20, 10) applied, the square would be at x 30 to 33 and y 15 to
  // 18, and this pixel would be blue.
  EXPECT_EQ(pixelOf(*image, 11, kHeight - 7), kGreen) << "the square where it was drawn, not moved";
}

// Clipping by a node's shape needs a stencil buffer in the bound framebuffer. The same clipping
// node is drawn into a texture with one and a texture without one.
TEST_F(VxRenderTextureTest, DepthStencilFormatGivesTheTextureItsOwnStencilBuffer) {
  attachView(1);
  // Green clipped to the left half of the window.
  auto clip = VxClippingNode::clippingNodeWithStencil(layer(_vxColor4B{255, 255, 255, 255}, 0, 0, 32, kHeight));
  ASSERT_TRUE(clip);
  clip->addChild(layer(_vxColor4B{0, 255, 0, 255}, 0, 0, kWidth, kHeight));

  struct Case {
    const char* name;
    GLuint depthStencilFormat;
    Rgba right;
  };
  constexpr GLuint kDepth24Stencil8 = 0x88F0;
  const Case cases[] = {
      {"no depth-stencil buffer: drawn unclipped", 0, kGreen},
      {"depth24-stencil8: clipped", kDepth24Stencil8, kClear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight, kVxPixelRGBA8888, c.depthStencilFormat);
    ASSERT_TRUE(rt);
    rt->begin();
    clip->visit();
    rt->end();
    // A framebuffer set up or restored wrongly may raise a GL error without changing the pixels
    // below.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    auto image = rt->newCGImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelOf(*image, 10, 20), kGreen);
    // The stencil is 32 points wide, so x 10 is inside it and x 50 outside.
    EXPECT_EQ(pixelOf(*image, 50, 20), c.right);
  }
}

// Runs the save tests with a temporary home, so that files land in a documents folder the test can
// inspect.
class VxRenderTextureSaveTest : public VxRenderTextureTest {
 protected:
  // The file locations are shared by the process, so they are reset before the folder is asked for
  // and again in TearDown. Otherwise one test's folder could reach the next.
  void SetUp() override {
    VxRenderTextureTest::SetUp();
    platform::FileLocations::shared().reset();
    documents_ = platform::FileLocations::shared().documentsDir();
  }
  void TearDown() override {
    VxRenderTextureTest::TearDown();
    platform::FileLocations::shared().reset();
  }

  // As a member it exists before SetUp runs and is destroyed after TearDown, so the folder
  // outlasts both resets.
  vxtest::ScopedHome home_;
  std::filesystem::path documents_;
};

TEST_F(VxRenderTextureSaveTest, RefusesNamesThatAreNotPlainFileNames) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  // An absolute path into the temporary home, just where a stray write can be looked for
  // afterwards.
  const std::filesystem::path outside = std::filesystem::path(home_.path()) / "x.png";
  const std::vector<std::string> names{"../x.png", "/tmp/x.png", "sub/x.png", "", ".", "..", outside.string()};
  for (const std::string& name : names) {
    EXPECT_FALSE(rt->saveToFile(name, kVxSaveFormatPNG)) << '"' << name << '"';
    // The same names with the default format, because the name has to be refused whatever the
    // format.
    EXPECT_FALSE(rt->saveToFile(name)) << '"' << name << '"';
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  // is_empty throws if the folder does not exist, so this also requires the documents folder to be
  // there.
  EXPECT_TRUE(std::filesystem::is_empty(documents_));
}

TEST_F(VxRenderTextureSaveTest, WritesPngWithStraightAlphaIntoTheDocumentsFolder) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  drawMarkedPicture(rt.get());
  // A half-transparent red strip along the bottom (premultiplied, as drawn).
  rt->begin();
  glEnable(GL_SCISSOR_TEST);
  // GL counts the scissor box from the bottom, so these two rows are rows 46 and 47 of the image.
  // A clear is not blended, so the strip holds exactly the given values.
  glScissor(0, 0, kWidth, 2);
  glClearColor(0.5f, 0, 0, 0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  rt->end();

  ASSERT_TRUE(rt->saveToFile("x.png", kVxSaveFormatPNG));
  const std::string bytes = vxtest::readFile(documents_ / "x.png");
  ASSERT_FALSE(bytes.empty());
  auto png = platform::decodePng(platform::asView(bytes));
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, kWidth);
  ASSERT_EQ(png->height, kHeight);
  EXPECT_EQ(vxtest::pixelAt(png->rgba, kWidth, 30, 0), kRed) << "top row first";
  // Row 45 is the last one above the strip.
  EXPECT_EQ(vxtest::pixelAt(png->rgba, kWidth, 30, kHeight - 3), kBlue);
  // Dividing the colour by its alpha gives 0.5 / 0.5 = 1, so red is written as 255 while alpha
  // stays at half, 128.
  EXPECT_EQ(vxtest::pixelAt(png->rgba, kWidth, 30, kHeight - 1), (Rgba{255, 0, 0, 128}));
}

TEST_F(VxRenderTextureSaveTest, WritesJpegByDefaultAndNothingForAnUnknownFormat) {
  attachView(1);
  auto rt = VxRenderTexture::renderTextureWithWidth(kWidth, kHeight);
  ASSERT_TRUE(rt);
  drawMarkedPicture(rt.get());

  // The format is checked before anything is written: the call fails and leaves no file, although
  // the name itself is acceptable.
  EXPECT_FALSE(rt->saveToFile("y.png", 2));
  EXPECT_FALSE(std::filesystem::exists(documents_ / "y.png"));

  ASSERT_TRUE(rt->saveToFile("x.jpg"));
  const std::string bytes = vxtest::readFile(documents_ / "x.jpg");
  ASSERT_FALSE(bytes.empty());
  auto jpeg = platform::decodeJpeg(platform::asView(bytes));
  ASSERT_TRUE(jpeg);
  ASSERT_EQ(jpeg->width, kWidth);
  ASSERT_EQ(jpeg->height, kHeight);
  // JPEG is lossy, so the samples are taken two rows in from the edges and compared with a margin
  // instead of exactly.
  const Rgba top = vxtest::pixelAt(jpeg->rgba, kWidth, 30, 2);
  const Rgba bottom = vxtest::pixelAt(jpeg->rgba, kWidth, 30, kHeight - 3);
  EXPECT_GT(top.r, 230) << top;
  EXPECT_LT(top.b, 25) << top;
  EXPECT_GT(bottom.b, 230) << bottom;
  EXPECT_LT(bottom.r, 25) << bottom;
}

}  // namespace
