#include "engine/render/VxScissorStack.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

using vxtest::kBlack;
using vxtest::kWhite;

// Clearing to white under a clip paints exactly the clip: the probes read
// which pixels the clip in force lets through.
class VxScissorStackTest : public vxtest::HeadlessDirector {
 protected:
  VxScissorStackTest() : HeadlessDirector(64, 64) {}

  void TearDown() override {
    VxScissorStack::mapWithContentScale();
    VxScissorStack::reset();
    HeadlessDirector::TearDown();
  }

  void start(int scale) {
    attachView(32, 32, scale);
    VxScissorStack::reset();
    clearScreen(0, 0, 0, 1);
  }
  void paintWhite() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

TEST_F(VxScissorStackTest, ANestedClipIsTheIntersectionAndPoppingRestoresTheOuterOne) {
  start(1);
  VxScissorStack::push(CGRect{{4, 4}, {16, 16}});  // 4..20
  const CGRect inner = VxScissorStack::push(CGRect{{12, 0}, {20, 10}});  // 12..32 x 0..10
  EXPECT_EQ(inner, (CGRect{{12, 4}, {8, 6}}));
  paintWhite();
  readScreen();
  EXPECT_EQ(at(12, 4), kWhite);
  EXPECT_EQ(at(19, 9), kWhite);
  EXPECT_EQ(at(20, 9), kBlack) << "outside the outer clip";
  EXPECT_EQ(at(12, 10), kBlack) << "outside the inner clip";
  EXPECT_EQ(at(11, 5), kBlack);

  VxScissorStack::pop();
  EXPECT_EQ(VxScissorStack::current(), (CGRect{{4, 4}, {16, 16}}));
  clearScreen(0, 0, 0, 1);  // the outer clip is back in force: only it clears
  readScreen();
  EXPECT_EQ(at(4, 4), kBlack);
  paintWhite();
  readScreen();
  EXPECT_EQ(at(4, 19), kWhite);
  EXPECT_EQ(at(3, 10), kBlack);
  EXPECT_EQ(at(20, 10), kBlack);

  VxScissorStack::pop();
  EXPECT_FALSE(VxScissorStack::isClipping());
  paintWhite();
  readScreen();
  EXPECT_EQ(at(0, 0), kWhite) << "no clip once the stack is empty";
  VxScissorStack::pop();  // on an empty stack: nothing
  EXPECT_EQ(VxScissorStack::depth(), 0u);
}

TEST_F(VxScissorStackTest, DisjointClipsLetNothingThroughAndPixelsFollowTheContentScale) {
  start(2);
  VxScissorStack::push(CGRect{{0, 0}, {8, 8}});
  EXPECT_EQ(VxScissorStack::push(CGRect{{10, 10}, {4, 4}}).size, (CGSize{0, 0}));
  paintWhite();
  readScreen();
  EXPECT_EQ(at(1, 1), kBlack);
  VxScissorStack::pop();
  // A rectangle of 8 points is 16 pixels at scale 2; a negative side is
  // taken as its mirror.
  VxScissorStack::pop();
  VxScissorStack::push(CGRect{{8, 8}, {-8, -8}});
  paintWhite();
  readScreen();
  EXPECT_EQ(at(15, 15), kWhite);
  EXPECT_EQ(at(16, 15), kBlack);
}

// While the scene is drawn into a part of the surface (a view fitted to its
// window), clips map through that part's origin and scale; the plain mapping
// comes back after.
TEST_F(VxScissorStackTest, ClipsFollowTheSurfaceMappingWhileOneIsSet) {
  start(1);
  VxScissorStack::mapToSurface(CGPoint{8, 4}, 2.0f);
  VxScissorStack::push(CGRect{{1, 1}, {4, 3}});  // pixels 10..18 x 6..12
  paintWhite();
  readScreen();
  EXPECT_EQ(at(10, 6), kWhite);
  EXPECT_EQ(at(17, 11), kWhite);
  EXPECT_EQ(at(9, 6), kBlack);
  EXPECT_EQ(at(18, 11), kBlack);
  EXPECT_EQ(at(10, 12), kBlack);
  EXPECT_EQ(at(1, 1), kBlack) << "not the plain mapping";
  VxScissorStack::pop();

  VxScissorStack::mapWithContentScale();
  clearScreen(0, 0, 0, 1);
  VxScissorStack::push(CGRect{{1, 1}, {4, 3}});
  paintWhite();
  readScreen();
  EXPECT_EQ(at(1, 1), kWhite);
  EXPECT_EQ(at(10, 6), kBlack);
}

}  // namespace
