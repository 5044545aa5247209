/*
 * Drives the pop-ups and the moving banner on a real scene and reads the results back from the
 * node tree. The pop-up tests follow one from creation to removal: it takes its size from the
 * content and margins, finds its place when added to the scene, tells its delegate on entering and
 * leaving, and goes on a touch or when its countdown ends. The banner tests use the static show
 * and remove calls and look the banner up by tag. Each test calls start() first, because the
 * expected coordinates depend on the device it sets.
 */
#include "ui/InfoAlert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/localizedFormat.h"

namespace {

using gameui::InfoAlert;
using gameui::MovingAlert;

// Logs what the pop-ups tell it.
class LoggingDelegate : public platform::Object, public gameui::InfoAlertDelegate {
 public:
  // Writes through `log` without a check, so the pointer must be set before the pop-up enters a
  // scene; delegate() below does that.
  void onInfoAlertEnter(InfoAlert*) override { log->push_back(name + ".enter"); }
  void onInfoAlertExit(InfoAlert*) override { log->push_back(name + ".exit"); }
  std::vector<std::string>* log = nullptr;
  std::string name;
};

// An empty node that has only a size, so every size expected of a pop-up is this one plus margins.
Ref<VxNode> block(float w, float h) {
  auto node = VxNode::node();
  node->setContentSize(CGSize{w, h});
  return node;
}

class InfoAlertTest : public vxtest::OverlayFixture {
 protected:
  // All delegates of a test share log_, so the order of entries also shows the order between
  // pop-ups. The returned Ref is the only owner until a pop-up takes the delegate.
  Ref<LoggingDelegate> delegate(const std::string& name) {
    auto made = make<LoggingDelegate>();
    made->log = &log_;
    made->name = name;
    return made;
  }
  std::vector<std::string> log_;
};

TEST_F(InfoAlertTest, TheFirstTouchClosesOnlyTheLastPopupAndGoesNoFurther) {
  start(Idiom::Pad);
  // A handler asked after the pop-ups: it sees the touches they let through.
  auto probe = vxtest::addTouchCounter(scene_.get());
  ASSERT_NE(probe, nullptr);

  // Weak, so that watching the delegate does not itself keep it alive.
  platform::WeakRef<LoggingDelegate> firstDelegate;
  InfoAlert* first = nullptr;
  InfoAlert* second = nullptr;
  {
    // The inner scope drops the test's own Refs at its end; after it only the pop-ups can keep the
    // delegates alive, which the expired() checks rely on.
    auto one = delegate("first");
    auto two = delegate("second");
    firstDelegate = one;
    first = InfoAlert::show(one.get(), block(100, 40));
    second = InfoAlert::show(two.get(), block(60, 60));
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->parent(), scene_.get());
  EXPECT_EQ(first->zOrder(), InfoAlert::kZ);
  EXPECT_EQ(onScene<InfoAlert>().size(), 2u);
  // The pop-ups hold their delegates while they are up.
  EXPECT_FALSE(firstDelegate.expired());
  EXPECT_EQ(log_, (std::vector<std::string>{"first.enter", "second.enter"}));

  tap(CGPoint{5, 5});  // far from both
  std::vector<InfoAlert*> left = onScene<InfoAlert>();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], first);
  // The closing tap is used up: neither the pop-up underneath nor the probe gets it.
  EXPECT_EQ(probe->touches, 0);
  EXPECT_EQ(log_.back(), "second.exit");

  tap(CGPoint{900, 700});
  EXPECT_TRUE(onScene<InfoAlert>().empty());
  EXPECT_EQ(probe->touches, 0);
  EXPECT_EQ(log_.back(), "first.exit");
  // Let go once the pop-up has left.
  EXPECT_TRUE(firstDelegate.expired());

  // The same tap as the first one now reaches the probe, which proves that the zero counts above
  // came from the pop-ups and not from a probe that hears nothing.
  tap(CGPoint{5, 5});
  EXPECT_EQ(probe->touches, 1);
}

TEST_F(InfoAlertTest, PlacementBySite) {
  start(Idiom::Pad);
  auto reference = block(200, 100);
  reference->setPosition(CGPoint{100, 50});
  scene_->addChild(reference);
  auto gone = block(200, 100);
  gone->setPosition(CGPoint{300, 300});
  // Tells whether the node is really gone once the test lets go of it further down.
  platform::WeakRef<VxNode> goneRef = gone;

  struct Case {
    const char* what;
    VxNode* parent;
    int site;
    CGPoint position, anchor;
    CGPoint expected;  // the pop-up's lower-left corner; it is 150 x 80
  };
  // The pad screen is 1024 x 768, so the centred corner is ((1024 - 150) / 2, (768 - 80) / 2) =
  // (437, 344). The reference spans (100, 50) to (300, 150); its middle (200, 100) less half the
  // pop-up gives (125, 60). Points count from the reference's corner: (60, 50) by the top-right
  // gives 100 + 60 - 150 = 10 and 50 + 50 - 80 = 20. The upper limit is 1024 - 150 = 874 and 768 -
  // 80 = 688. Rounding goes to the nearest point: 110.4 to 110, 70.6 to 71.
  const Case cases[] = {
      {"screen centre", nullptr, InfoAlert::kSiteOnScreen, {}, {}, {437, 344}},
      {"centred on the reference", reference.get(), InfoAlert::kSiteOnParent, {}, {}, {125, 60}},
      {"centred without a reference", nullptr, InfoAlert::kSiteOnParent, {}, {}, {0, 0}},
      // Where the point would put it off the screen, it moves onto it.
      {"at a point by its top-right", reference.get(), InfoAlert::kSiteAtPoint, {10, 20}, {1, 1}, {0, 0}},
      {"past the upper-right corner",
       reference.get(),
       InfoAlert::kSiteAtPoint,
       {900, 700},
       {0, 0},
       {874, 688}},
      {"by its top-right, just inside", reference.get(), InfoAlert::kSiteAtPoint, {60, 50}, {1, 1}, {10, 20}},
      {"to whole points", reference.get(), InfoAlert::kSiteAtPoint, {10.4f, 20.6f}, {0, 0}, {110, 71}},
      {"at a point without a reference", nullptr, InfoAlert::kSiteAtPoint, {10, 20}, {0, 0}, {0, 0}},
      {"unknown site", reference.get(), 7, {10, 20}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto alert =
        InfoAlert::create(nullptr, block(100, 40), c.parent, c.position, c.anchor, CGSize{25, 20}, 0, c.site);
    ASSERT_TRUE(alert);
    // The position is read only after this call, since the place is worked out on joining the
    // scene and not in create().
    scene_->addChild(alert, InfoAlert::kZ);
    EXPECT_EQ(alert->position().x, c.expected.x);
    EXPECT_EQ(alert->position().y, c.expected.y);
    alert->removeFromParentAndCleanup(true);
  }

  // A reference node that has gone is not held, and is not used.
  auto orphan = InfoAlert::create(nullptr, block(100, 40), gone.get(), CGPoint{10, 20}, CGPoint{0, 0},
                                  CGSize{25, 20}, 0, InfoAlert::kSiteAtPoint);
  // Drops the last Ref between create() and addChild(), so the pop-up has to notice the loss when
  // it looks for its place.
  gone = nullptr;
  EXPECT_TRUE(goneRef.expired());
  scene_->addChild(orphan, InfoAlert::kZ);
  // With the reference alive this would be 300 + 10 = 310 and 300 + 20 = 320.
  EXPECT_EQ(orphan->position().x, 0);
  EXPECT_EQ(orphan->position().y, 0);
}

TEST_F(InfoAlertTest, TheFrameHoldsTheContentAtTheMargin) {
  start(Idiom::Pad);
  auto content = block(100, 40);
  InfoAlert* alert = InfoAlert::show(nullptr, content);
  ASSERT_NE(alert, nullptr);
  // Content plus the margin on both sides: 100 + 2 * 25 and 40 + 2 * 20.
  EXPECT_EQ(alert->contentSize().width, 150);
  EXPECT_EQ(alert->contentSize().height, 80);
  // Anchored by its top-left corner, 25 in from the left and 20 down.
  EXPECT_EQ(content->parent(), alert);
  EXPECT_EQ(content->anchorPoint().x, 0);
  EXPECT_EQ(content->anchorPoint().y, 1);
  EXPECT_EQ(content->position().x, 25);
  EXPECT_EQ(content->position().y, 60);

  // The frame is behind it at the pop-up's size.
  VxSprite* frame = nullptr;
  // The frame has no accessor, so it is found by its z order of -1, which puts it behind the
  // content.
  for (std::uint32_t i = 0; i < alert->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(alert->children()->objectAtIndex(i));
    if (child->zOrder() == -1) frame = dynamic_cast<VxSprite*>(child);
  }
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->contentSize().width, 150);
  EXPECT_EQ(frame->contentSize().height, 80);
  // Without a countdown no label is made, so callers must expect null here.
  EXPECT_EQ(alert->countdownLabel(), nullptr);

  // Without content: the margins alone; a given margin is used as it is.
  auto bare = InfoAlert::create(nullptr, nullptr, nullptr, {}, {}, CGSize{12.5f, 10}, 0, 2);
  EXPECT_EQ(bare->contentSize().width, 25);
  EXPECT_EQ(bare->contentSize().height, 20);
}

TEST_F(InfoAlertTest, ACountdownOfThreeShowsThreeTwoOneAndCloses) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    auto alert = InfoAlert::create(nullptr, block(100, 40), nullptr, {}, {}, 3, InfoAlert::kSiteOnScreen);
    // Height is 40 + 2 * 20 + 10 = 90, while the width stays 150; the label's x below counts from
    // that width.
    ASSERT_TRUE(alert);
    // Ten points taller for the label, which sits at the lower-right corner.
    EXPECT_EQ(alert->contentSize().height, 90);
    VxLabelTTF* label = alert->countdownLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parent(), alert.get());
    const float inset = idiom == Idiom::Pad ? 20 : 10;
    EXPECT_EQ(label->position().x, 150 - inset);
    EXPECT_EQ(label->position().y, inset);

    scene_->addChild(alert, InfoAlert::kZ);
    step();  // the scheduler starts counting at its first tick
    // Each pass checks the text at the start of a second and then lets that second go by, so the
    // third pass ends with the pop-up closed.
    for (int left : {3, 2, 1}) {
      EXPECT_EQ(label->string(), gameui::localizedFormat("infoalert_close", {left}));
      // The line above compares two results of the same formatter and would also pass if the text
      // lost its number; this one requires the digit itself.
      EXPECT_NE(label->string().find(std::to_string(left)), std::string::npos) << label->string();
      EXPECT_EQ(alert->parent(), scene_.get());
      advance(1.0);
    }
    // The test's own Ref keeps the pop-up readable after it has left the scene.
    EXPECT_EQ(alert->countdown(), 0);
    EXPECT_EQ(alert->parent(), nullptr);
    advance(2.0);  // nothing more happens
    EXPECT_EQ(alert->countdown(), 0);
  }
}

TEST_F(InfoAlertTest, TheBannerShowsOnceAndGoes) {
  start(Idiom::Pad);
  // Counts instead of looking up by tag, because a lookup would not show a second banner.
  auto banners = [this] {
    int found = 0;
    for (MovingAlert* alert : onScene<MovingAlert>()) found += alert->tag() == MovingAlert::kTag ? 1 : 0;
    return found;
  };
  MovingAlert::showBanner();
  MovingAlert::showBanner();
  ASSERT_EQ(banners(), 1);
  EXPECT_TRUE(MovingAlert::isShowing());
  auto* banner = dynamic_cast<MovingAlert*>(scene_->getChildByTag(MovingAlert::kTag));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->zOrder(), MovingAlert::kZ);
  // The middle of the 1024 x 768 screen, raised by 180.
  EXPECT_EQ(banner->position().x, 512);
  EXPECT_EQ(banner->position().y, 384 + 180);

  // The fade reaches the image and its text.
  auto* sprite = dynamic_cast<VxSprite*>(banner->getChildByTag(MovingAlert::kSpriteTag));
  ASSERT_NE(sprite, nullptr);
  auto* label = dynamic_cast<VxLabelTTF*>(sprite->getChildByTag(MovingAlert::kLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->string(), gameui::localizedText("moving_alert_find"));
  // Checked before any time passes: the banner must start clear, or the full opacity after 1.1 s
  // would prove no fade.
  EXPECT_EQ(sprite->opacity(), 0);
  EXPECT_EQ(label->opacity(), 0);
  advance(1.1);
  EXPECT_EQ(banner->opacity(), 255);
  EXPECT_EQ(sprite->opacity(), 255);
  EXPECT_EQ(label->opacity(), 255);
  // The image gives the banner its size (pad image 440 x 88), 50 below centre.
  EXPECT_EQ(banner->contentSize().width, 440);
  // Half the image height, 88 / 2 = 44, less 50 puts the image's middle at -6, below the banner's
  // own lower edge.
  EXPECT_EQ(sprite->position().y, 44 - 50);

  MovingAlert::removeBanner();
  EXPECT_EQ(banners(), 0);
  EXPECT_FALSE(MovingAlert::isShowing());
  MovingAlert::removeBanner();  // nothing to remove

  // Shown again after a removal; a scene that dropped it lets it show anew.
  MovingAlert::showBanner();
  EXPECT_EQ(banners(), 1);
  // Takes the banner away without removeBanner(), so isShowing() has to follow the scene and not
  // merely the last show or remove call.
  scene_->removeAllChildrenWithCleanup(true);
  EXPECT_FALSE(MovingAlert::isShowing());
  MovingAlert::showBanner();
  EXPECT_EQ(banners(), 1);
  MovingAlert::removeBanner();
  EXPECT_EQ(banners(), 0);
}

TEST_F(InfoAlertTest, ThePhoneBannerIsNinetyAboveTheCentre) {
  start(Idiom::Phone);
  MovingAlert::showBanner();
  auto* banner = dynamic_cast<MovingAlert*>(scene_->getChildByTag(MovingAlert::kTag));
  ASSERT_NE(banner, nullptr);
  // The phone screen is 480 x 320, so its middle is (240, 160). The offsets are half the pad's: 90
  // for 180, and 25 for 50 on an image half as high.
  EXPECT_EQ(banner->position().x, 240);
  EXPECT_EQ(banner->position().y, 160 + 90);
  auto* sprite = dynamic_cast<VxSprite*>(banner->getChildByTag(MovingAlert::kSpriteTag));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->position().y, 22 - 25);
  EXPECT_FLOAT_EQ(sprite->getChildByTag(MovingAlert::kLabelTag)->scale(), 0.9f);
  MovingAlert::removeBanner();
}

}  // namespace
