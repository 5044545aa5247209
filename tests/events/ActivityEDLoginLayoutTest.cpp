// The luck draw in the activity window on the pad and both retina phones,
// judged by the layout check's probe: a day with draws left and one card
// turned, and a finished day with every card face up (the others veiled).
// Each screen leaves its picture under
// <build>/test-output/layout/<device>/luck-draw-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "events/ActivityEDLogin.h"
#include "events/ActivityPanel.h"
#include "events/GameActivity.h"
#include "events/installEventsUiHooks.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"

namespace {

class ActivityEDLoginLayoutTest : public dungeonstest::ArenaFixture,
                                  public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    savedContents_ = ActivityPanel::contents();
    ActivityPanel::contents().luckDraw = [] { return Ref<VxNode>(ActivityEDLogin::node()); };
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameActivity::stopAll();
    ActivityPanel::contents() = savedContents_;
    ArenaFixture::TearDown();
  }

  void judgeLuckScreen(const std::string& screen) {
    SCOPED_TRACE(screen);
    advance(0.5);
    ActivityPanel* panel = ActivityPanel::shared();
    ASSERT_NE(panel, nullptr);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    writeScreen(vxtest::testOutputDir() / "layout" / GetParam().profile / ("luck-draw-" + screen + ".png"));
    for (const vxlayout::Finding& finding : probe.judge({panel})) ADD_FAILURE() << finding.line();
    // Animated icons find their last frame by a look-up past it: only the
    // draw's own pictures must all be there.
    for (const std::string& picture : missing_) {
      if (picture.find("images/ui/activity/") != std::string::npos ||
          picture.find("images/ui/panel/") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  static ActivityEDLogin* findDraw(VxNode* node) {
    if (!node) return nullptr;
    if (auto* draw = dynamic_cast<ActivityEDLogin*>(node)) return draw;
    if (!node->children()) return nullptr;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      if (ActivityEDLogin* draw = findDraw(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)))) {
        return draw;
      }
    }
    return nullptr;
  }

  ActivityContents savedContents_;
  std::set<std::string> missing_;
};

TEST_P(ActivityEDLoginLayoutTest, TheLuckDrawFitsTheDevice) {
  start(GetParam().idiom, GetParam().tall);
  ActivityPanel::showOnLuckDraw();
  advance(0.2);
  answer("dayLuckEnter", R"({"s":1,"f":"dayLuckEnter","d":{"mdraws":3,"draws":1,"state":0,"items":[)"
                         R"({"index":5,"t":"e","i":4,"c":1}]}})");
  judgeLuckScreen("open");
  // The rules link stands beside the cards with its top level with theirs,
  // not half above the panel it belongs to, and ends on that panel.
  {
    ActivityEDLogin* draw = findDraw(scene_.get());
    ASSERT_NE(draw, nullptr);
    VxNode* rule = draw->getChildByTag(ActivityEDLogin::kRuleTag);
    ASSERT_NE(rule, nullptr);
    const CGRect link = rule->boundingBox();
    float cardsTop = 0;
    for (int k = 0; k < 9; ++k) {
      if (VxNode* card = draw->getChildByTag(ActivityEDLogin::kFirstCardTag + k)) {
        cardsTop = std::max(cardsTop, card->boundingBox().origin.y + card->boundingBox().size.height);
      }
    }
    EXPECT_GT(link.size.height, 0);
    EXPECT_GE(link.origin.y + link.size.height, cardsTop) << "level with the cards' top or above it";
    float backgroundTop = 0, backgroundRight = 0;
    if (draw->children()) {
      for (std::uint32_t i = 0; i < draw->children()->count(); ++i) {
        auto* child = dynamic_cast<VxNode*>(draw->children()->objectAtIndex(i));
        if (child && child->zOrder() == 0) {
          backgroundTop =
              std::max(backgroundTop, child->boundingBox().origin.y + child->boundingBox().size.height);
          backgroundRight =
              std::max(backgroundRight, child->boundingBox().origin.x + child->boundingBox().size.width);
        }
      }
    }
    EXPECT_LE(link.origin.y + link.size.height, backgroundTop + 0.5f) << "its top at most the background's";
    EXPECT_LE(link.origin.x + link.size.width, backgroundRight) << "on the rules panel, not past it";
  }

  gameui::Window::existing()->removeAllWindows();
  advance(0.2);
  ActivityPanel::showOnLuckDraw();
  advance(0.2);
  answer(
      "dayLuckEnter",
      R"({"s":1,"f":"dayLuckEnter","d":{"mdraws":3,"draws":3,"state":1,"items":[)"
      R"({"index":1,"t":"i","i":9,"c":20},{"index":5,"t":"e","i":4,"c":1},{"index":9,"t":"f","i":8,"c":1},)"
      R"({"index":0,"t":"c","i":6,"c":1},{"index":0,"t":"i","i":9,"c":5},{"index":0,"t":"i","i":9,"c":50},)"
      R"({"index":0,"t":"e","i":4,"c":1},{"index":0,"t":"f","i":8,"c":1},{"index":0,"t":"i","i":9,"c":2}]}})");
  judgeLuckScreen("finished");
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, ActivityEDLoginLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
