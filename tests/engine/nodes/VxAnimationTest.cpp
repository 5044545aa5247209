/*
 * Checks how an animation is built from sprite frames or from animation frames, and how its total
 * of delay units is kept. The total is summed when the animation is created and grows as sprite
 * frames are added, but it does not follow later changes to a frame or a replaced frame list.
 * Duration is that total times the delay per unit. Copying differs by level: an animation's copy
 * shares the frame objects, while a frame's copy has a sprite frame of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"
#include "tests/support/TempDir.h"

namespace {

// The x of the rectangle is what tells one of these frames from another.
Ref<VxSpriteFrame> spriteFrame(float x) {
  return VxSpriteFrame::frameWithTextureFilename("sheet.png", CGRect{{x, 0}, {16, 16}});
}

// Only the units differ between these frames; the picture rectangle is the same and there is no
// user info.
Ref<VxAnimationFrame> animationFrame(float delayUnits) {
  return VxAnimationFrame::frameWithSpriteFrame(spriteFrame(0), delayUnits, std::nullopt);
}

TEST(VxAnimationTest, SpriteFramesGiveOneUnitEach) {
  VxAnimation::SpriteFrameList sprites;
  // Rectangles start at x 0, 16, 32, 48 and 64, side by side.
  for (int i = 0; i < 5; ++i) sprites.push_back(spriteFrame(16.0f * i));
  auto animation = VxAnimation::animationWithSpriteFrames(sprites, 0.1f);
  ASSERT_TRUE(animation);

  EXPECT_EQ(animation->totalDelayUnits(), 5.0f);
  // The expected value is the same float product, so an exact comparison holds where a decimal
  // literal might be off in the last bit.
  EXPECT_EQ(animation->duration(), 5.0f * 0.1f);
  EXPECT_EQ(animation->loops(), 1u);
  EXPECT_FALSE(animation->restoreOriginalFrame());
  ASSERT_EQ(animation->frames().size(), 5u);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const auto& frame = animation->frames()[i];
    // Compares pointers: the animation refers to the sprite frames passed in, not to copies.
    EXPECT_EQ(frame->spriteFrame(), sprites[i].get()) << i;
    EXPECT_EQ(frame->delayUnits(), 1.0f) << i;
    EXPECT_FALSE(frame->userInfo().has_value()) << i;
  }

  auto empty = VxAnimation::animation();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->frames().empty());
  EXPECT_EQ(empty->duration(), 0.0f);
  EXPECT_EQ(empty->loops(), 1u);
}

TEST(VxAnimationTest, AnimationFramesAreHeldThemselvesAndSummed) {
  // 1 + 2 + 0.5 = 3.5 units. These values are exact in binary, so the sums can be compared with
  // EXPECT_EQ.
  VxAnimation::FrameList frames{animationFrame(1), animationFrame(2), animationFrame(0.5f)};
  auto animation = VxAnimation::animationWithAnimationFrames(frames, 0.2f, 4);
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->totalDelayUnits(), 3.5f);
  EXPECT_EQ(animation->duration(), 3.5f * 0.2f);
  EXPECT_EQ(animation->loops(), 4u);
  EXPECT_FALSE(animation->restoreOriginalFrame());
  ASSERT_EQ(animation->frames().size(), 3u);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(animation->frames()[i], frames[i]) << i;

  // A later change of a frame's units is not reflected in the total.
  frames[0]->setDelayUnits(10);
  EXPECT_EQ(animation->totalDelayUnits(), 3.5f);
}

TEST(VxAnimationTest, CopySharesFramesButNotTheList) {
  auto original = VxAnimation::animationWithAnimationFrames({animationFrame(1), animationFrame(2)}, 0.5f, 2);
  original->setRestoreOriginalFrame(true);
  auto copy = original->copy();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), original.get());
  // The lists hold references, so equal lists mean the same frame objects in the same order.
  EXPECT_EQ(copy->frames(), original->frames());
  EXPECT_EQ(copy->delayPerUnit(), 0.5f);
  EXPECT_EQ(copy->loops(), 2u);
  EXPECT_TRUE(copy->restoreOriginalFrame());
  EXPECT_EQ(copy->totalDelayUnits(), 3.0f);

  // The new frame has 7 units, yet the total stays at the 3 taken over from the original:
  // setFrames swaps the list without summing it again.
  copy->setFrames({animationFrame(7)});
  EXPECT_EQ(original->frames().size(), 2u);
  EXPECT_EQ(copy->totalDelayUnits(), 3.0f);
  // Even an empty list leaves the total at 3, so a caller of setFrames cannot rely on duration
  // matching the new frames.
  original->setFrames({});
  EXPECT_EQ(original->totalDelayUnits(), 3.0f);
}

TEST(VxAnimationTest, AddingSpriteFramesGrowsTheTotal) {
  vxtest::ScopedHome home;
  auto animation = VxAnimation::animationWithSpriteFrames({}, 0.25f);
  animation->addSpriteFrame(spriteFrame(0));
  // A null texture is accepted; the frame still gets the rectangle it was given.
  animation->addSpriteFrameWithTexture(nullptr, CGRect{{1, 2}, {3, 4}});
  animation->addSpriteFrameWithFilename("no-such-image.png");

  ASSERT_EQ(animation->frames().size(), 3u);
  EXPECT_EQ(animation->totalDelayUnits(), 3.0f);
  // Each of the three ways to add gives one unit, so 3 x 0.25 = 0.75 seconds.
  EXPECT_EQ(animation->duration(), 0.75f);
  EXPECT_EQ(animation->frames()[1]->spriteFrame()->rect(), (CGRect{{1, 2}, {3, 4}}));

  // A missing image still adds a frame, without texture and of zero size.
  VxSpriteFrame* missing = animation->frames()[2]->spriteFrame();
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->storedTexture(), nullptr);
  EXPECT_EQ(missing->rect(), CGRectZero);
  for (const auto& frame : animation->frames()) EXPECT_EQ(frame->delayUnits(), 1.0f);
}

TEST(VxAnimationFrameTest, CopyCopiesSpriteFrameAndUserInfo) {
  auto sprite = spriteFrame(32);
  auto frame = VxAnimationFrame::frameWithSpriteFrame(sprite, 2.5f, platform::Dict{{"step", "up"}});
  auto copy = frame->copy();
  ASSERT_TRUE(copy);
  ASSERT_NE(copy->spriteFrame(), nullptr);
  // A new sprite frame object with the same rectangle, unlike the copy of an animation, which
  // shares its frames.
  EXPECT_NE(copy->spriteFrame(), sprite.get());
  EXPECT_EQ(copy->spriteFrame()->rect(), sprite->rect());
  EXPECT_EQ(copy->delayUnits(), 2.5f);
  ASSERT_TRUE(copy->userInfo().has_value());
  EXPECT_EQ(*copy->userInfo(), (platform::Dict{{"step", "up"}}));

  // A frame without a picture copies to one without a picture.
  auto bare = VxAnimationFrame::frameWithSpriteFrame(nullptr, 1, std::nullopt)->copy();
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->spriteFrame(), nullptr);
  EXPECT_FALSE(bare->userInfo().has_value());
}

TEST(VxAnimationTest, DescriptionsGiveCountsAndUnits) {
  auto frame = animationFrame(1.5f);
  const std::string frameText = frame->description();
  EXPECT_EQ(frameText.rfind("<VxAnimationFrame = 0x", 0), 0u) << frameText;
  EXPECT_NE(frameText.find(" | SpriteFrame = 0x"), std::string::npos) << frameText;
  // Units are printed with two decimals here, while the animation's text below uses six.
  EXPECT_TRUE(frameText.ends_with(", delayUnits = 1.50 >")) << frameText;

  auto animation = VxAnimation::animationWithAnimationFrames({frame, animationFrame(1)}, 0.1f, 3);
  const std::string text = animation->description();
  EXPECT_EQ(text.rfind("<VxAnimation = 0x", 0), 0u) << text;
  // 1.5 + 1 = 2.5 units over two frames. The address at the start varies, so the text is checked
  // from both ends.
  EXPECT_TRUE(text.ends_with(" | frames=2, totalDelayUnits=2.500000, delayPerUnit=0.100000, loops=3>"))
      << text;
}

}  // namespace
