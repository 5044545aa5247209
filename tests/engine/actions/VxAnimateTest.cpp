// The animate action on a real sprite: split times, frames shown in order
// with their notifications, loops, restoring the original frame, reverse.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/VxAnimate.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

// Records the frame a sprite shows (by its rectangle's x, 16 points a frame)
// and the user info each time the notification arrives.
struct FrameRecorder : platform::Object {
  // Puts one entry into both lists per notification, so the same index in shown and infos
  // describes the same arrival. -1 marks a notification whose object is no sprite. A user info
  // dictionary must hold "step", because the lookup does not check for it first.
  void onFrame(const platform::Notification& note) {
    auto sprite = note.objectAs<VxSprite>();
    shown.push_back(sprite ? static_cast<int>(sprite->textureRect().origin.x) / 16 : -1);
    infos.push_back(note.value.is_object() ? platform::Value(note.value.as_object().at("step"))
                                           : platform::Value{});
  }
  std::vector<int> shown;
  std::vector<platform::Value> infos;
};

// Builds a texture five squares wide, with the sprite on the last one. The animations here use
// indices 0 to 3, so shownFrame() giving 4 means that no animation frame is on the sprite.
class VxAnimateTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    // A fatal assertion leaves just the function it is in, so without this check a failed base
    // set-up would carry on here.
    if (HasFatalFailure()) return;
    std::vector<std::uint8_t> pixels(80 * 16 * 4, 255);
    texture_ = VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 80, 16, CGSize{80, 16});
    ASSERT_TRUE(texture_);
    // Showing frame F (index 4) first.
    sprite_ = VxSprite::spriteWithTexture(texture_, CGRect{{64, 0}, {16, 16}});
    ASSERT_TRUE(sprite_);
  }
  void TearDown() override {
    // The centre is shared, so a registration left behind would outlast this test and its
    // recorder. Tests that never called observe() pass through here too.
    platform::NotificationCenter::shared().removeObserver(recorder_.get());
    sprite_ = nullptr;
    texture_ = nullptr;
    HeadlessDirector::TearDown();
  }

  // Frame i cuts the i-th 16-point square of the texture.
  Ref<VxAnimationFrame> frame(int i, float delayUnits, std::optional<platform::Dict> info = std::nullopt) {
    auto spriteFrame = VxSpriteFrame::frameWithTexture(texture_, CGRect{{16.0f * i, 0}, {16, 16}});
    return VxAnimationFrame::frameWithSpriteFrame(spriteFrame, delayUnits, std::move(info));
  }
  // Frames 0, 1, 2 of delay units 1, 2, 1.
  Ref<VxAnimation> animation(std::uint32_t loops = 1, float delayPerUnit = 0.25f) {
    // Four units in total, so by default a loop lasts 4 x 0.25 = 1 second.
    return VxAnimation::animationWithAnimationFrames({frame(0, 1), frame(1, 2), frame(2, 1)}, delayPerUnit,
                                                     loops);
  }
  int shownFrame() const { return static_cast<int>(sprite_->textureRect().origin.x) / 16; }
  void observe() {
    platform::NotificationCenter::shared().addObserver(
        recorder_.get(), kVxAnimationFrameDisplayedNotification, VX_SEL(FrameRecorder::onFrame));
  }

  Ref<VxTexture2D> texture_;
  Ref<VxSprite> sprite_;
  Ref<FrameRecorder> recorder_ = make<FrameRecorder>();
};

TEST_F(VxAnimateTest, SplitTimesFollowTheDelayUnitsAndProgressPicksTheFrame) {
  auto animate = VxAnimate::actionWithAnimation(animation());
  ASSERT_TRUE(animate);
  EXPECT_FLOAT_EQ(animate->duration(), 1);
  // A split time is the share of units that come before the frame: 0/4, 1/4 and 3/4.
  EXPECT_EQ(animate->splitTimes(), (std::vector<float>{0, 0.25f, 0.75f}));

  animate->startWithTarget(sprite_.get());
  // Starting alone leaves the sprite as it was; the first update sets a frame.
  EXPECT_EQ(shownFrame(), 4);
  struct Case {
    float t;
    int frame;
  };
  // A split time belongs to the frame it opens, so 0.75 already gives frame 2. Progress 1 stays on
  // the last frame instead of running past the list.
  for (const Case& c : {Case{0, 0}, Case{0.2f, 0}, Case{0.5f, 1}, Case{0.75f, 2}, Case{1, 2}}) {
    animate->update(c.t);
    EXPECT_EQ(shownFrame(), c.frame) << "t = " << c.t;
  }
}

TEST_F(VxAnimateTest, AJumpShowsEveryFrameInOrderAndPostsForThoseWithUserInfo) {
  auto frames = VxAnimation::FrameList{frame(0, 1, platform::Dict{{"step", "a"}}), frame(1, 2),
                                       frame(2, 1, platform::Dict{{"step", "c"}})};
  auto animate = VxAnimate::actionWithAnimation(VxAnimation::animationWithAnimationFrames(frames, 0.1f, 1));
  observe();
  animate->startWithTarget(sprite_.get());
  animate->update(0);
  // 0.9 lies past both 0.25 and 0.75, so this one update sets frame 1 and then frame 2. Frame 1
  // has no user info and posts nothing, hence 0 and 2 in the record.
  animate->update(0.9f);
  EXPECT_EQ(recorder_->shown, (std::vector<int>{0, 2}));
  EXPECT_EQ(recorder_->infos, (std::vector<platform::Value>{"a", "c"}));
  EXPECT_EQ(shownFrame(), 2);

  // Nothing is shown again within the loop, not even at the end.
  animate->update(1);
  EXPECT_EQ(recorder_->shown.size(), 2u);
}

TEST_F(VxAnimateTest, EveryFrameOfAJumpIsSetInTurn) {
  // Frame 1's user info lets the observer see it while it is set.
  auto frames = VxAnimation::FrameList{frame(0, 1, platform::Dict{{"step", 0}}),
                                       frame(1, 2, platform::Dict{{"step", 1}}),
                                       frame(2, 1, platform::Dict{{"step", 2}})};
  auto animate = VxAnimate::actionWithAnimation(VxAnimation::animationWithAnimationFrames(frames, 0.1f, 1));
  observe();
  animate->startWithTarget(sprite_.get());
  // There is no update(0) before this jump, so frame 0 has to be caught up as well.
  animate->update(0.9f);
  EXPECT_EQ(recorder_->shown, (std::vector<int>{0, 1, 2}));
}

TEST_F(VxAnimateTest, ASecondLoopStartsAgainFromTheFirstFrame) {
  auto animate = VxAnimate::actionWithAnimation(animation(2));
  EXPECT_FLOAT_EQ(animate->duration(), 2);
  animate->startWithTarget(sprite_.get());
  animate->update(0.45f);  // 0.9 of the first loop
  EXPECT_EQ(shownFrame(), 2);
  // Entering the next loop has to go back to the start of the frame list; otherwise frame 2 would
  // stay on the sprite, as no frame comes after it.
  animate->update(0.6f);  // 0.2 of the second loop
  EXPECT_EQ(shownFrame(), 0);
  // 0.7 x 2 = 1.4, which is 0.4 of the second loop and lies between 0.25 and 0.75.
  animate->update(0.7f);
  EXPECT_EQ(shownFrame(), 1);
}

TEST_F(VxAnimateTest, StopRestoresTheOriginalFrameOnlyWhenTheAnimationSaysSo) {
  for (bool restore : {true, false}) {
    // Gives both passes the same original frame, one that differs from the last animation frame,
    // 2.
    sprite_->setTextureRect(CGRect{{64, 0}, {16, 16}});
    auto anim = animation();
    anim->setRestoreOriginalFrame(restore);
    auto animate = VxAnimate::actionWithAnimation(anim);
    animate->startWithTarget(sprite_.get());
    animate->update(1);
    EXPECT_EQ(shownFrame(), 2);
    animate->stop();
    EXPECT_EQ(shownFrame(), restore ? 4 : 2) << "restore = " << restore;
  }
}

TEST_F(VxAnimateTest, AnAnimationWithoutDelayUnitsCountsEachFrameAsOneUnit) {
  auto frames = VxAnimation::FrameList{frame(0, 0), frame(1, 0), frame(2, 0), frame(3, 0)};
  // Zero units give zero time with either delay, so shares of the total cannot be worked out. At
  // one unit a frame, the four frames split the loop evenly.
  for (float delayPerUnit : {0.0f, 0.5f}) {
    auto animate =
        VxAnimate::actionWithAnimation(VxAnimation::animationWithAnimationFrames(frames, delayPerUnit, 1));
    ASSERT_TRUE(animate);
    EXPECT_EQ(animate->splitTimes(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
    animate->startWithTarget(sprite_.get());
    animate->update(0.6f);
    EXPECT_EQ(shownFrame(), 2);
  }
  // Delay units but no time per unit: the units still order the frames.
  auto animate = VxAnimate::actionWithAnimation(animation(1, 0));
  EXPECT_EQ(animate->splitTimes(), (std::vector<float>{0, 0.25f, 0.75f}));
}

TEST_F(VxAnimateTest, ReversePlaysCopiesOfTheFramesBackwardsAndCopyIsUnstarted) {
  auto anim = animation(3);
  anim->setRestoreOriginalFrame(true);
  auto animate = VxAnimate::actionWithAnimation(anim);
  auto back = cast<VxAnimate>(animate->reverse());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->animation()->loops(), 3u);
  EXPECT_TRUE(back->animation()->restoreOriginalFrame());
  // Units 1, 2, 1 read the same from both ends, so the split times match the forward ones. The
  // reversed order shows in the first frame set below, which is 2.
  EXPECT_EQ(back->splitTimes(), (std::vector<float>{0, 0.25f, 0.75f}));
  ASSERT_EQ(back->animation()->frames().size(), 3u);
  // The first reversed frame matches the last forward one but is a separate object.
  EXPECT_NE(back->animation()->frames()[0].get(), anim->frames()[2].get());
  back->startWithTarget(sprite_.get());
  back->update(0);
  EXPECT_EQ(shownFrame(), 2);

  auto copy = cast<VxAnimate>(animate->copy());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->animation(), anim.get());
  EXPECT_EQ(copy->target(), nullptr);
  EXPECT_FLOAT_EQ(copy->duration(), animate->duration());
}

TEST_F(VxAnimateTest, RefusesANullAnimationAndIgnoresTargetsThatAreNoSprites) {
  EXPECT_FALSE(VxAnimate::actionWithAnimation(nullptr));
  auto animate = VxAnimate::actionWithAnimation(animation());
  // A null animation is turned down and the earlier one kept, so the action is not left without
  // frames.
  animate->setAnimation(nullptr);
  EXPECT_TRUE(animate->animation());
  auto node = VxNode::node();
  // A plain node has no texture rectangle to change. Start, update and stop must all get through
  // without a sprite, and the target is null afterwards.
  animate->startWithTarget(node.get());
  animate->update(1);
  animate->stop();
  EXPECT_EQ(animate->target(), nullptr);
}

}  // namespace
