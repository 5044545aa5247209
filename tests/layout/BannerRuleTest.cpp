// The layout check's rule for the horn banner: a row that stands on one
// line inside the bar passes; one given too little width, wrapped over and
// under the bar, is "banner text off its bar".

#include "tests/layout/BannerRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social/AlertTuba.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/StringSprite.h"

namespace {

class BannerRuleTest : public vxtest::OverlayFixture {
 protected:
  BannerRuleTest() { bundleResources_ = true; }
  void SetUp() override {
    OverlayFixture::SetUp();
    AlertTuba::stopAll();
  }
  void TearDown() override {
    AlertTuba::stopAll();
    OverlayFixture::TearDown();
  }

  // The banner's first row once it scrolls through the strip.
  gameui::StringSprite* scrollingRow(AlertTuba* banner) {
    for (double t = 0; t < 6; t += kStep) {
      if (banner->tc() && banner->tc()->children() && banner->tc()->children()->count() > 0) {
        auto* container = static_cast<VxNode*>(banner->tc()->children()->objectAtIndex(0));
        if (container->children() && container->children()->count() > 0) {
          advance(3.0);  // well into the strip
          return dynamic_cast<gameui::StringSprite*>(container->children()->objectAtIndex(0));
        }
      }
      step();
    }
    return nullptr;
  }

  std::vector<vxlayout::Finding> judge(AlertTuba* banner) {
    vxlayout::LayoutProbe probe(CGSize{static_cast<float>(width_), static_cast<float>(height_)}, scale_);
    clearScreen(0, 0, 0, 1);
    probe.capture(scene_.get());
    return vxlayout::judgeBannerRows(probe, {banner});
  }
};

TEST_F(BannerRuleTest, ARowWrappedOverAndUnderTheBarIsOffIt) {
  start(Idiom::Phone);
  AlertTuba* banner = AlertTuba::share();
  const std::string text = "布局巡查：今晚八点城门集合，一起去打山贼！";
  banner->addPost(text);
  gameui::StringSprite* row = scrollingRow(banner);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(judge(banner).empty());

  // The same text given half the width its line needs, in the row's place.
  Ref<gameui::StringSprite> wrapped =
      gameui::StringSprite::create(text, "Verdana-Bold", "ffff00", CGSize{row->contentSize().width, 0}, 30,
                                   TubaContent::kPadRowHeight, false);
  ASSERT_NE(wrapped, nullptr);
  wrapped->setAnchorPoint(row->anchorPoint());
  wrapped->setPosition(row->position());
  VxNode* container = row->parent();
  row->removeFromParentAndCleanup(true);
  container->addChild(wrapped);
  const std::vector<vxlayout::Finding> findings = judge(banner);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, "banner text off its bar");
}

}  // namespace
