#include "ui/StretchingImg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/support/HeadlessGL.h"

namespace {

using vxtest::Rgba;

using vxtest::kRed;
using vxtest::kGreen;
using vxtest::kBlue;

// A 256 x 128-point view at scale 1 and a bundle folder of its own, into which
// the tests write their images.
class StretchingImgTest : public vxtest::SpriteFixture {
 protected:
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 128;

  StretchingImgTest() : SpriteFixture(kWidth, kHeight) {}

  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    attachView(kWidth, kHeight);
  }

  // Writes a w x h PNG whose pixel at (x, y), y from the top row, is paint(x, y).
  void writeImage(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& paint) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgba c = paint(x, y);
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
      }
    }
    writePng(name, w, h, rgba);
  }

  // Draws the sprite by its lower-left corner at the window's origin over a
  // grey screen and reads the screen back.
  void drawAtOrigin(VxSprite* sprite) {
    sprite->setAnchorPoint(CGPoint{0, 0});
    sprite->setPosition(CGPoint{0, 0});
    clearScreen(0.5f, 0.5f, 0.5f, 1);
    sprite->visit();
    readScreen();
  }
};

TEST_F(StretchingImgTest, SizeIsTheClampedRequestWhereStretchedAndTheImageElsewhere) {
  writeImage("small.png", 8, 8, [](int, int) { return kRed; });
  writeImage("large.png", 40, 40, [](int, int) { return kRed; });
  struct Case {
    const char* file;
    int width, height;
    CGSize expected;
    bool blank;  // nothing drawn
  };
  const Case cases[] = {
      {"small.png", 20, 2000, {32, 1024}, false},  // clamped to 32...1024
      {"small.png", 2000, -5, {1024, 32}, false},
      {"large.png", 100, 10, {100, 40}, false},  // across only: the image's own height
      {"large.png", 10, 100, {40, 100}, false},  // down only: the image's own width
      {"large.png", 36, 40, {36, 40}, true},     // the image is as large: the request
      {"large.png", 20, 20, {32, 32}, true},
      {"missing.png", 50, 60, {50, 60}, true},  // an image that does not load
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << " to " << c.width << " x " << c.height);
    auto sprite = StretchingImg::stretchingImg(c.file, c.width, c.height, 3, 3);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->contentSize(), c.expected);
    if (c.expected.width > kWidth || c.expected.height > kHeight) continue;
    drawAtOrigin(sprite.get());
    const Rgba inside = at(static_cast<int>(c.expected.width) / 2, static_cast<int>(c.expected.height) / 2);
    EXPECT_EQ(inside, c.blank ? (Rgba{128, 128, 128, 255}) : kRed);
    EXPECT_EQ(at(static_cast<int>(c.expected.width) + 1, 1), (Rgba{128, 128, 128, 255}))
        << "beyond the result";
  }

  // Caps beyond the image are brought inside it.
  for (int cap : {-4, 8, 50}) {
    auto sprite = StretchingImg::stretchingImg("small.png", 60, 50, cap, cap);
    ASSERT_TRUE(sprite) << cap;
    EXPECT_EQ(sprite->contentSize(), (CGSize{60, 50})) << cap;
  }
}

// An image of 21 x 21 with caps of 10: column 10 alone has blue and row 10
// alone has green, so the stretched middle strips are the pixels with some
// blue (along a row) or some green (along a column). The strips are sampled
// with linear filtering, so their edges are blends, but never without the
// middle strip's colour.
TEST_F(StretchingImgTest, MiddleStripsOfOnePointFillTheRequest) {
  writeImage("caps.png", 21, 21, [](int x, int y) {
    return Rgba{255, static_cast<std::uint8_t>(y == 10 ? 255 : 0),
                static_cast<std::uint8_t>(x == 10 ? 255 : 0), 255};
  });
  auto sprite = StretchingImg::stretchingImg("caps.png", 200, 100, 10, 10);
  ASSERT_TRUE(sprite);
  ASSERT_EQ(sprite->contentSize(), (CGSize{200, 100}));
  drawAtOrigin(sprite.get());

  std::vector<int> blueColumns;
  for (int x = 0; x < 200; ++x) {
    if (at(x, 5).b > 16) blueColumns.push_back(x);
  }
  ASSERT_FALSE(blueColumns.empty());
  EXPECT_EQ(blueColumns.front(), 10);
  EXPECT_EQ(blueColumns.size(), 180u);
  EXPECT_EQ(blueColumns.back(), 189);

  std::vector<int> greenRows;
  for (int y = 0; y < 100; ++y) {
    if (at(5, y).g > 16) greenRows.push_back(y);
  }
  ASSERT_FALSE(greenRows.empty());
  EXPECT_EQ(greenRows.front(), 10);
  EXPECT_EQ(greenRows.size(), 80u);
  EXPECT_EQ(greenRows.back(), 89);

  const Rgba middle = at(100, 50);  // both strips, nearly unblended
  EXPECT_GT(middle.g, 240);
  EXPECT_GT(middle.b, 240);
  EXPECT_EQ(at(199, 99), kRed) << "the corner keeps its own pixel";
}

// The result shows a render texture as it is stored, bottom row first: an
// image stretched one way only comes out upside down, and one stretched both
// ways comes out upright.
TEST_F(StretchingImgTest, OneWayStretchComesOutMirroredTopToBottom) {
  // Red above, one green row in the middle, blue below.
  const auto bands = [](int h) {
    return [h](int, int y) { return 2 * y + 1 < h ? kRed : 2 * y + 1 == h ? kGreen : kBlue; };
  };
  writeImage("tall.png", 21, 41, bands(41));
  writeImage("wide.png", 41, 21, bands(21));
  writeImage("square.png", 21, 21, bands(21));
  struct Case {
    const char* file;
    int width, height;
    Rgba top, bottom;
  };
  const Case cases[] = {
      {"tall.png", 100, 32, kBlue, kRed},     // across only
      {"wide.png", 32, 100, kBlue, kRed},     // down only
      {"square.png", 100, 100, kRed, kBlue},  // both ways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto sprite = StretchingImg::stretchingImg(c.file, c.width, c.height, 10, 10);
    ASSERT_TRUE(sprite);
    drawAtOrigin(sprite.get());
    const int x = static_cast<int>(sprite->contentSize().width) / 2;
    const int h = static_cast<int>(sprite->contentSize().height);
    EXPECT_EQ(at(x, h - 2), c.top);
    EXPECT_EQ(at(x, 1), c.bottom);
  }
}

}  // namespace
