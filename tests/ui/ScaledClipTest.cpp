// The toolkit's clipping widgets inside a scaled node (a window shrunk onto
// the 480-point phone) clip to the box they show on the screen, not to their
// unscaled size.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/VxLayerColor.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ClipLayer.h"
#include "ui/ContentLayer.h"
#include "ui/Panel.h"
#include "ui/WidgetTable.h"

namespace {

class ScaledClipTest : public vxtest::OverlayFixture {};

TEST_F(ScaledClipTest, AClipInAHalfScaledNodeClipsToItsHalfSizedBox) {
  start(Idiom::Pad);
  struct Case {
    const char* name;
    // Makes the widget, 200 x 100, and answers the node the red content goes in.
    std::function<VxNode*(VxNode* holder)> make;
  };
  const Case cases[] = {
      {"clip layer",
       [](VxNode* holder) -> VxNode* {
         auto clip = gameui::ClipLayer::node();
         clip->setContentSize(CGSize{200, 100});
         holder->addChild(clip);
         return clip.get();
       }},
      {"widget table",
       [](VxNode* holder) -> VxNode* {
         auto table = gameui::WidgetTable::node();
         table->setContentSize(CGSize{200, 100});
         holder->addChild(table);
         return table.get();
       }},
      {"panel",
       [](VxNode* holder) -> VxNode* {
         auto panel = gameui::Panel::node();
         panel->setContentSize(CGSize{200, 100});
         holder->addChild(panel);
         return panel->contentLayer();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto holder = VxNode::node();
    holder->setPosition(CGPoint{100, 100});
    holder->setScale(0.5f);
    scene_->addChild(holder);
    VxNode* inside = c.make(holder.get());
    ASSERT_NE(inside, nullptr);
    inside->addChild(VxLayerColor::layerWithColor(_vxColor4B{255, 0, 0, 255}, 400, 200));

    // On the screen the widget spans (100, 100) to (200, 150).
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const vxtest::Rgba in = atPoint(150, 125);
    EXPECT_GT(in.r, 200) << in;
    for (const CGPoint out : {CGPoint{250, 125}, CGPoint{150, 175}, CGPoint{210, 160}}) {
      const vxtest::Rgba p = atPoint(out.x, out.y);
      EXPECT_LT(p.r, 50) << "at " << out.x << ", " << out.y << ": " << p;
    }
    scene_->removeChild(holder, true);
  }
}

}  // namespace
