/*
 * Presses, slides, releases and cancels touches on a 40 x 20 button and checks its look, its hit
 * area and what it runs. A click writes \"block\" and then \"target\" to one shared log, so two
 * entries mean one click and none means the touch was refused or dropped. Images are written to a
 * temporary bundle for each test, and the shared caches are emptied around it. A small scrolling
 * panel stands in the scene where a drag has to take the touch away from the button.
 */
#include "ui/VxSimpleButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "tests/engine/input/MenuFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPng.h"

namespace {

using vxtest::Log;

// Receives the button's call and logs it.
class Receiver : public platform::Object {
 public:
  // The sender is compared by address with the button last made by the fixture's button(), so a
  // call with the wrong sender shows up as a different log entry.
  void clicked(platform::Object* sender) {
    log->push_back(sender == expected ? "target" : "target from another sender");
  }
  Log* log = nullptr;
  platform::Object* expected = nullptr;
};

// A scrolling container as the panels are: a targeted handler asked before
// the items, not swallowing, that claims every touch and, once the finger
// moves, takes the touch from every other handler that claimed it, telling
// each with a cancel that carries no event.
class DraggingPanel : public VxLayer {
 public:
  static Ref<DraggingPanel> make() {
    // The leading :: is needed: inside this class a plain make names this function, which takes no
    // type argument.
    auto panel = ::make<DraggingPanel>();
    if (!panel->init()) return nullptr;
    panel->setTouchEnabled(true);
    return panel;
  }
  void registerWithTouchDispatcher() override {
    // -255 puts the panel ahead of the buttons' -2, and false lets the touch go on to them; if it
    // swallowed, no button behind it could claim a touch.
    VxDirector::sharedDirector()->touchDispatcher()->addTargetedDelegate(this, -255, false);
  }
  bool vxTouchBegan(VxTouch*, VxEvent*) override { return true; }
  void vxTouchMoved(VxTouch* touch, VxEvent*) override {
    for (const auto& handler : VxDirector::sharedDirector()->touchDispatcher()->targetedHandlers()) {
      // The panel skips itself, or it would cancel the touch it is scrolling with. The claim is
      // removed before the cancel, so the later end of this touch does not reach the button and
      // the next move finds nothing left to take.
      if (handler->delegate() == this || !handler->claimedTouches()->containsObject(touch)) continue;
      handler->claimedTouches()->removeObject(touch);
      handler->touchDelegate()->vxTouchCancelled(touch, nullptr);
    }
  }
};

// The menu tests' 480 x 320 scene and touches, a bundle with the button and
// hint images, and a 40 x 20 button centred at (240, 160) in GL points (its
// rectangle runs from (220, 150) to (260, 170)) whose block and target log.
class VxSimpleButtonTest : public vxtest::MenuFixture {
 protected:
  static constexpr CGPoint kCentre{240, 160};
  static constexpr CGPoint kInside{255, 165};
  static constexpr CGPoint kOutside{300, 160};

  void SetUp() override {
    MenuFixture::SetUp();
    // A fatal assertion in MenuFixture::SetUp leaves only that function, so the rest has to be
    // skipped here.
    if (HasFatalFailure()) return;
    // The file utils are shared between tests, so the old bundle is kept for TearDown. Textures
    // cached earlier are dropped so that the images written below are the ones loaded.
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    VxTextureCache::purgeSharedTextureCache();
    writeImage("button.png", 40, 20);
    writeImage("button-on.png", 40, 20);
    writeImage("button-off.png", 40, 20);
    writeImage(VxSimpleButton::kSuggestImage, 8, 8);
    writeImage(VxSimpleButton::kCountImage, 24, 20);
    receiver_ = ::make<Receiver>();
    receiver_->log = &log_;
  }
  void TearDown() override {
    MenuFixture::TearDown();
    // Textures and cached entries go along with the bundle path, so the next test does not pick up
    // images from this one's folder.
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  void writeImage(const std::string& name, int w, int h) {
    // Opaque white: four bytes of 255 for each pixel. The cached entries are purged after the
    // write so that a lookup does not answer from what was cached before the file existed.
    const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    ASSERT_TRUE(vxtest::writeTestPng(home_.path() / name, rgba.data(), w, h, static_cast<std::size_t>(w) * 4));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // A button from `file` (and `select` when given) at the centre, logging
  // "block" and "target", added to `parent` or the scene.
  Ref<VxSimpleButton> button(const std::string& file = "button.png", const std::string& select = "",
                             VxNode* parent = nullptr) {
    auto made = VxSimpleButton::spriteWithFile(file, select, receiver_.get(), VX_SEL(Receiver::clicked));
    if (!made) return nullptr;
    made->setBlock([this] { log_.push_back("block"); });
    made->setPosition(kCentre);
    receiver_->expected = made.get();
    (parent ? parent : scene_.get())->addChild(made);
    return made;
  }

  // Frames of 0.05 s on the director's scheduler, which the buttons' nodes
  // use (a timer counts from the first frame after it is set).
  void advance(float seconds) {
    // The half frame of 0.025 absorbs rounding in the sum: for 0.3 the loop runs with t from 0 to
    // 0.25, six frames, and stops near 0.3 whichever way the additions round.
    for (float t = 0; t + 0.025f < seconds; t += 0.05f) director_->scheduler()->update(0.05f);
  }

  vxtest::ScopedHome home_;
  std::filesystem::path previousBundle_;
  Ref<Receiver> receiver_;
};

TEST_F(VxSimpleButtonTest, RegistersWhileRunningWithThePriorityAndSwallowingItHadOnEntering) {
  auto b = button();
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->isEnabled());
  auto handler = dispatcher_->findHandler(b.get());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->priority(), -2);
  auto* targeted = dynamic_cast<VxTargetedTouchHandler*>(handler.get());
  ASSERT_NE(targeted, nullptr);
  EXPECT_TRUE(targeted->swallowsTouches());

  // The setters leave the present registration alone. Leaving the scene ends it, and entering
  // again makes a new one with the new values.
  b->setPriority(-40);
  b->setSwallows(false);
  EXPECT_EQ(dispatcher_->findHandler(b.get())->priority(), -2) << "not before the next entry";
  b->removeFromParentAndCleanup(true);
  EXPECT_FALSE(dispatcher_->findHandler(b.get()));
  scene_->addChild(b);
  handler = dispatcher_->findHandler(b.get());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->priority(), -40);
  EXPECT_FALSE(dynamic_cast<VxTargetedTouchHandler*>(handler.get())->swallowsTouches());
}

TEST_F(VxSimpleButtonTest, ClicksWithinTheDelayRunOnceAndStillTakeTheHintArrow) {
  auto b = button();
  ASSERT_TRUE(b);
  tap(kInside);
  EXPECT_EQ(log_, (Log{"block", "target"})) << "the block first, then the target";

  b->showSuggest();
  ASSERT_NE(b->getChildByTag(VxSimpleButton::kSuggestTag), nullptr);
  advance(0.3f);
  tap(kInside);
  EXPECT_EQ(log_.size(), 2u) << "0.3 s after the first click";
  EXPECT_EQ(b->getChildByTag(VxSimpleButton::kSuggestTag), nullptr)
      << "an ignored click still takes the arrow";

  // This tap comes 0.3 s after the ignored one. If an ignored click restarted the delay, it would
  // be ignored as well, so the time runs from the last click that ran.
  advance(0.3f);
  tap(kInside);
  EXPECT_EQ(log_, (Log{"block", "target", "block", "target"})) << "0.6 s after the first click";
}

TEST_F(VxSimpleButtonTest, SlidingOffAndBackOnTogglesTheLookAndOnlyAReleaseInsideClicks) {
  struct Case {
    const char* name;
    std::vector<CGPoint> moves;  // after a press at kCentre
    CGPoint release;
    bool clicks;
  };
  // In the last case no move brings the finger back, so the button still has its released look
  // when the touch ends on the rectangle's corner: the click depends on the release point, not on
  // the look.
  const Case cases[] = {
      {"released inside", {}, kInside, true},
      {"slid off, released outside", {kOutside}, kOutside, false},
      {"slid off and back on", {kOutside, kInside}, kInside, true},
      {"slid off, released on the edge", {kOutside}, CGPoint{260, 170}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    auto b = button();
    ASSERT_TRUE(b);
    began(kCentre);
    EXPECT_FLOAT_EQ(b->normalSprite()->scale(), 1.2f) << "pressed";
    for (const CGPoint& to : c.moves) {
      moved(to);
      EXPECT_FLOAT_EQ(b->normalSprite()->scale(), to.x == kOutside.x ? 1.0f : 1.2f);
    }
    ended(c.release);
    EXPECT_FLOAT_EQ(b->normalSprite()->scale(), 1.0f) << "released";
    EXPECT_EQ(log_.size(), c.clicks ? 2u : 0u);
    b->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxSimpleButtonTest, AHiddenAncestorAHiddenOrADisabledButtonClaimsNothing) {
  enum class Block { GrandParent, Parent, Button, Disabled, Nothing };
  struct Case {
    const char* name;
    Block hidden;
  };
  const Case cases[] = {
      {"hidden grandparent", Block::GrandParent},
      {"hidden parent", Block::Parent},
      {"hidden button", Block::Button},
      {"disabled", Block::Disabled},
      {"all visible", Block::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    auto grandParent = VxNode::node();
    auto parent = VxNode::node();
    grandParent->addChild(parent);
    scene_->addChild(grandParent);
    auto b = button("button.png", "", parent.get());
    ASSERT_TRUE(b);
    b->setInvalidSprite(VxSprite::spriteWithFile("button-off.png"));
    // Hiding an ancestor leaves the button's own visible flag set, so the button has to look up
    // its chain of parents. This case catches a check that stops at the direct parent.
    if (c.hidden == Block::GrandParent) grandParent->setVisible(false);
    if (c.hidden == Block::Parent) parent->setVisible(false);
    if (c.hidden == Block::Button) b->setVisible(false);
    if (c.hidden == Block::Disabled) b->setInvalid(true);
    began(kInside);
    EXPECT_EQ(b->normalSprite()->scale(), c.hidden == Block::Nothing ? 1.2f : 1.0f);
    ended(kInside);
    EXPECT_EQ(log_.size(), c.hidden == Block::Nothing ? 2u : 0u);
    grandParent->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxSimpleButtonTest, ThePressedScaleGrowsTheHitAreaOnlyWhenItScalesTheButtonItself) {
  // 22 points right of the centre: outside the 40-point width, inside 1.2 times it.
  const CGPoint justBeyond{262, 160};

  // With a normal sprite the pressed scale goes to the sprite. The button's own scale stays 1 and
  // so does its hit area, which leaves a point at 22 beyond the half width of 20.
  auto withImage = button();
  ASSERT_TRUE(withImage);
  began(kCentre);
  EXPECT_FLOAT_EQ(withImage->scale(), 1.0f);
  EXPECT_FLOAT_EQ(withImage->normalSprite()->scale(), 1.2f);
  moved(justBeyond);
  EXPECT_FLOAT_EQ(withImage->normalSprite()->scale(), 1.0f) << "off the button";
  ended(justBeyond);
  EXPECT_TRUE(log_.empty());
  withImage->removeFromParentAndCleanup(true);

  // Without a sprite the button itself is scaled to 1.2, its half width becomes 24, and the same
  // point at 22 counts as inside once it is pressed.
  auto bare = VxSimpleButton::node();  // no look at all
  ASSERT_TRUE(bare);
  bare->setContentSize(CGSize{40, 20});
  bare->setPosition(kCentre);
  bare->setBlock([this] { log_.push_back("bare"); });
  scene_->addChild(bare);
  began(justBeyond);
  EXPECT_TRUE(log_.empty());
  EXPECT_FLOAT_EQ(bare->scale(), 1.0f) << "not claimed at scale 1";
  // The first touch was not claimed and is still down, so this press uses another id.
  began(kCentre, 2);
  EXPECT_FLOAT_EQ(bare->scale(), 1.2f);
  moved(justBeyond, 2);
  EXPECT_FLOAT_EQ(bare->scale(), 1.2f) << "inside the grown button";
  ended(justBeyond, 2);
  EXPECT_FLOAT_EQ(bare->scale(), 1.0f);
  EXPECT_EQ(log_, (Log{"bare"}));
}

// A button without a normal look that its parent placed at a scale (a
// phone's larger button) grows from that scale while pressed and returns to
// it however the touch ends, never to 1: else each touch leaves it smaller.
TEST_F(VxSimpleButtonTest, AButtonPlacedAtAScaleGrowsFromItAndReturnsToItAfterEveryTouch) {
  // 24 points right of the centre: inside the 40-point width at 1.3 (26),
  // outside it at 1.1 (22).
  const CGPoint offAtRest{264.5f, 160};
  enum class End { Ended, EndedOutside, Cancelled, SlidOffAndBack };
  for (const End end : {End::Ended, End::EndedOutside, End::Cancelled, End::SlidOffAndBack}) {
    SCOPED_TRACE(static_cast<int>(end));
    auto bare = VxSimpleButton::node();
    ASSERT_TRUE(bare);
    bare->setContentSize(CGSize{40, 20});
    bare->setPosition(kCentre);
    // Different scales on the two axes would expose a button that remembers one number for both.
    bare->setScaleX(1.3f);
    bare->setScaleY(1.1f);
    bare->setTouchScale(1.1f);
    scene_->addChild(bare);
    began(kCentre);
    EXPECT_FLOAT_EQ(bare->scaleX(), 1.3f * 1.1f) << "pressed";
    EXPECT_FLOAT_EQ(bare->scaleY(), 1.1f * 1.1f) << "pressed";
    switch (end) {
      case End::Ended:
        ended(kCentre);
        break;
      case End::EndedOutside:
        ended(kOutside);
        break;
      case End::Cancelled:
        cancelled(kCentre);
        break;
      case End::SlidOffAndBack:
        moved(kOutside);
        EXPECT_FLOAT_EQ(bare->scaleX(), 1.3f) << "slid off";
        moved(kCentre);
        // A second move inside must not scale again: 1.3 * 1.1 = 1.43, where a repeat would give
        // 1.573.
        moved(kInside);
        EXPECT_FLOAT_EQ(bare->scaleX(), 1.3f * 1.1f) << "back on, grown once";
        ended(kInside);
        break;
    }
    EXPECT_FLOAT_EQ(bare->scaleX(), 1.3f);
    EXPECT_FLOAT_EQ(bare->scaleY(), 1.1f);
    // The next press starts from the same resting scale.
    began(offAtRest);
    EXPECT_FLOAT_EQ(bare->scaleX(), 1.3f * 1.1f) << "inside the button at its resting scale";
    cancelled(offAtRest);
    EXPECT_FLOAT_EQ(bare->scaleX(), 1.3f);
    bare->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxSimpleButtonTest, APanelDragCancelsTheButtonWhichRunsNothing) {
  scene_->addChild(DraggingPanel::make());
  auto b = button("button.png", "button-on.png");
  ASSERT_TRUE(b);
  began(kCentre);
  EXPECT_TRUE(b->selectSprite()->visible()) << "pressed";
  moved(kInside);
  EXPECT_TRUE(b->normalSprite()->visible()) << "cancelled: released look";
  EXPECT_FALSE(b->selectSprite()->visible());
  ended(kInside);
  EXPECT_TRUE(log_.empty());

  // Without the drag the panel leaves the tap to the button.
  tap(kInside);
  // Two entries also show that the cancelled press did not start the click delay, as no time has
  // passed since.
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(VxSimpleButtonTest, TheStickySelectionComesBackAfterAnEndedTouchButNotACancelledOne) {
  auto b = button("button.png", "button-on.png");
  ASSERT_TRUE(b);
  b->setSelected(true);
  // This touch lands outside and is not claimed. The next one slides off and ends outside, so the
  // selected look comes back without a click.
  began(kOutside);
  began(kCentre, 2);
  moved(kOutside, 2);
  ended(kOutside, 2);
  EXPECT_TRUE(b->selectSprite()->visible());
  EXPECT_FALSE(b->normalSprite()->visible());

  began(kCentre, 3);
  cancelled(kCentre, 3);
  EXPECT_FALSE(b->selectSprite()->visible());
  EXPECT_TRUE(b->normalSprite()->visible());

  // Without a selected look there is nothing to select.
  auto plain = VxSimpleButton::spriteWithFile("button.png");
  ASSERT_TRUE(plain);
  plain->setSelected(true);
  EXPECT_FALSE(plain->selected());
}

TEST_F(VxSimpleButtonTest, ATargetThatHasGoneIsNotCalled) {
  auto gone = ::make<Receiver>();
  gone->log = &log_;
  auto b = VxSimpleButton::spriteWithFile("button.png", "", gone.get(), VX_SEL(Receiver::clicked));
  ASSERT_TRUE(b);
  b->setPosition(kCentre);
  b->setBlock([this] { log_.push_back("block"); });
  scene_->addChild(b);
  EXPECT_EQ(b->target(), gone.get());
  // This drops the last reference. The button does not own its target, so target() turns null
  // instead of dangling and the click runs the block alone.
  gone = nullptr;
  EXPECT_EQ(b->target(), nullptr);
  tap(kInside);
  EXPECT_EQ(log_, (Log{"block"}));
}

TEST_F(VxSimpleButtonTest, TheCountBadgeShowsPositiveCountsInTheTopRightCorner) {
  auto b = button();
  ASSERT_TRUE(b);
  b->showCount(5);
  auto* badge = b->getChildByTag(VxSimpleButton::kCountTag);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->zOrder(), VxSimpleButton::kCountZ);
  // The numbers match the button's size less the badge image's: 40 - 24 = 16 and 20 - 20 = 0.
  EXPECT_EQ(badge->position(), (CGPoint{16, 0}));
  ASSERT_TRUE(badge->children());
  auto* label = dynamic_cast<VxLabelFX*>(badge->children()->objectAtIndex(0));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->string(), "5");

  for (int n : {0, -3}) {
    // A badge is put up again in each round; otherwise the second count would find nothing to
    // remove and the check would prove nothing.
    b->showCount(5);
    b->showCount(n);
    EXPECT_EQ(b->getChildByTag(VxSimpleButton::kCountTag), nullptr) << n;
  }
}

}  // namespace
