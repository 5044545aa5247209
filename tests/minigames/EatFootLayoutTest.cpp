// The food hall on the pad and both retina phones, judged by the layout
// check's probe: choosing (with the rules box and a running countdown),
// eating (a bonus floating up) and full (the summary and the quit button),
// each inside the screen, texts inside their boxes, no labels over each
// other, none of its pictures missing. Each leaves its picture under
// <build>/test-output/layout/<device>/foodhall-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/EatFootFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"

namespace eatfoottest {
namespace {

class EatFootLayoutTest : public EatFootFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    EatFootFixture::SetUp();
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    EatFootFixture::TearDown();
  }

  void check(const std::string& screen, VxNode* hall) {
    SCOPED_TRACE(screen);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    writeScreen(vxtest::testOutputDir() / "layout" / GetParam().profile / ("foodhall-" + screen + ".png"));
    for (const vxlayout::Finding& finding : probe.judge({hall})) ADD_FAILURE() << finding.line();
    // The rules box, drawn over the pay buttons, leaves them wholly free.
    if (VxNode* rules = hall->getChildByTag(EatFoot::kBoxTag); rules && rules->visible()) {
      const CGRect box = rules->boundingBox();
      for (int tag : {EatFoot::kPayIngotsTag, EatFoot::kPayTicketsTag}) {
        VxNode* button = hall->getChildByTag(tag);
        if (!button || !button->visible()) continue;
        const CGRect pay = button->boundingBox();
        const bool apart =
            box.origin.x >= pay.origin.x + pay.size.width || pay.origin.x >= box.origin.x + box.size.width ||
            box.origin.y >= pay.origin.y + pay.size.height || pay.origin.y >= box.origin.y + box.size.height;
        EXPECT_TRUE(apart) << "the rules box covers pay button " << tag;
      }
    }
    for (const std::string& picture : missing_) {
      if (picture.find("ui/foot/") != std::string::npos) ADD_FAILURE() << "missing picture " << picture;
    }
    missing_.clear();
  }

  std::set<std::string> missing_;
};

TEST_P(EatFootLayoutTest, ChoosingEatingAndTheFullBowlFitTheDevice) {
  start(GetParam().idiom, GetParam().tall);
  writeDishes();
  enterHallRecord(40, 40, 2, platform::List{platform::Dict{{"t", 1}, {"et", 1003725}, {"buff", "ATK:5"}}});
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  hall->doShowInfo(nullptr);
  advance(0.5);
  check("choosing", hall);

  press(hall, EatFoot::kPayTicketsTag);
  answer(R"({"s": 1, "f": "foodEat", "d": {"delIids": [1],
      "buff": [{"id": 3, "t": 1, "et": 1007200, "buff": "ATK:50|HIT_P:5"}]}})");
  hall->doTouchFoot(nullptr);
  advance(0.3);
  check("eating", hall);

  advance(1.0);
  hall->doTouchFoot(nullptr);
  advance(1.2);
  ASSERT_EQ(hall->stage(), EatFoot::Stage::Full);
  check("full", hall);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, EatFootLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace eatfoottest
