#include "ui/VxUIViewWrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/VxDirector.h"
#include "tests/ui/OverlayFixture.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class VxUIViewWrapperTest : public vxtest::OverlayFixture {
 protected:
  std::vector<VxUIView*> shown() const { return VxUIView::subviewsOf(director_->view()); }

  // Where the view shows its corner (x, y downward from its top), in GL
  // points, against where the node draws the same corner.
  void expectOnTheNode(VxUIViewWrapper* wrapper, const char* what) {
    const CGSize size = wrapper->contentSize();
    for (CGPoint corner :
         {CGPoint{0, 0}, CGPoint{size.width, 0}, CGPoint{0, size.height}, CGPoint{size.width, size.height}}) {
      const CGPoint onView = wrapper->uiItem()->convertToSuperview(corner);
      const CGPoint drawn = wrapper->convertToWorldSpace(CGPoint{corner.x, size.height - corner.y});
      EXPECT_NEAR(onView.x, drawn.x, 1e-3) << what;
      EXPECT_NEAR(height_ - onView.y, drawn.y, 1e-3) << what;
    }
  }
};

TEST_F(VxUIViewWrapperTest, TheViewShowsWhileTheWrapperIsOnTheSceneAndFollowsItsLooks) {
  start(Idiom::Phone);
  auto view = VxUIView::view();
  auto wrapper = VxUIViewWrapper::wrapperForUIView(view);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_TRUE(wrapper->isLandscape());
  EXPECT_EQ(wrapper->uiItem(), view.get());
  EXPECT_TRUE(shown().empty());

  scene_->addChild(wrapper);
  EXPECT_EQ(shown(), (std::vector<VxUIView*>{view.get()}));
  EXPECT_EQ(view->superview(), director_->view());

  wrapper->setVisible(false);
  EXPECT_TRUE(view->isHidden());
  wrapper->setVisible(true);
  EXPECT_FALSE(view->isHidden());
  wrapper->setOpacity(128);
  EXPECT_NEAR(view->alpha(), 0.5f, 0.002f);
  EXPECT_EQ(wrapper->opacity(), 128);
  wrapper->setContentSize(CGSize{200, 40});
  EXPECT_EQ(view->frame(), (CGRect{{0, 0}, {200, 40}}));
  EXPECT_EQ(view->bounds(), (CGRect{{0, 0}, {200, 40}}));

  wrapper->removeFromParentAndCleanup(true);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(view->superview(), nullptr);

  // A new view in place of the old one while on the scene.
  scene_->addChild(wrapper);
  auto other = VxUIView::view();
  wrapper->setUiItem(other);
  EXPECT_EQ(shown(), (std::vector<VxUIView*>{other.get()}));
  wrapper->removeFromParentAndCleanup(true);
}

TEST_F(VxUIViewWrapperTest, TheViewLiesWhereTheNodeDraws) {
  start(Idiom::Phone);  // 480 x 320
  auto view = VxUIView::view();
  auto wrapper = VxUIViewWrapper::wrapperForUIView(view);
  wrapper->setContentSize(CGSize{200, 40});
  wrapper->setPosition(CGPoint{100, 50});
  scene_->addChild(wrapper);
  // Centred on (100, 50): the view's upper-left corner is 70 points under
  // the screen's top, at x 0.
  EXPECT_EQ(view->transform(), (platform::affineMake(1, 0, 0, 1, 0, 250)));
  expectOnTheNode(wrapper.get(), "centred");
  // Upright, the main screen is 320 wide and 480 high.
  wrapper->setIsLandscape(false);
  wrapper->updateUIViewTransform();
  EXPECT_EQ(view->transform(), (platform::affineMake(1, 0, 0, 1, 0, 410)));
  wrapper->setIsLandscape(true);

  wrapper->setAnchorPoint(CGPoint{0, 0});
  expectOnTheNode(wrapper.get(), "anchored at its corner");
  wrapper->setRotation(30);
  wrapper->setScaleX(1.5f);
  wrapper->setScaleY(0.5f);
  expectOnTheNode(wrapper.get(), "turned and scaled");
  wrapper->removeFromParentAndCleanup(true);

  // Under a moved, turned and scaled parent.
  auto parent = VxNode::node();
  parent->setPosition(CGPoint{240, 160});
  parent->setRotation(-20);
  parent->setScale(1.25f);
  scene_->addChild(parent);
  wrapper->setRotation(0);
  wrapper->setScale(1);
  parent->addChild(wrapper);
  expectOnTheNode(wrapper.get(), "in a parent");
}

}  // namespace
