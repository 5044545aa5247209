// The food hall on the pad and both retina phones, judged by the layout
// check's probe: choosing (with the rules box and a running countdown),
// eating (a bonus floating up) and full (the summary and the quit button),
// each inside the screen, texts inside their boxes, no labels over each
// other, none of its pictures missing; while choosing, the pay buttons apart
// from each other, they and the page dots below the dish and the ticket
// count on the ticket. Each leaves its picture under
// <build>/test-output/layout/<device>/foodhall-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "engine/render/vxMissingImages.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/EatFootFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/VxScrollLayer.h"

namespace eatfoottest {
namespace {

class EatFootLayoutTest : public EatFootFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    EatFootFixture::SetUp();
    if (HasFatalFailure()) return;
    // The portraits over the counter are the application's own: files are
    // named the way the game names them, so that they are found there.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    EatFootFixture::TearDown();
  }

  void check(const std::string& screen, VxNode* hall) {
    SCOPED_TRACE(screen);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("foodhall-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge({hall})) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable({hall}, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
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
      // Nor does it lie over the dish on show or the sign above it.
      const CGRect drawn = vxtest::worldBox(rules);
      std::vector<VxNode*> under;
      auto* eatFoot = dynamic_cast<EatFoot*>(hall);
      VxScrollLayer* pager = eatFoot ? eatFoot->pager() : nullptr;
      if (pager && pager->parent()) {
        const auto page = static_cast<std::size_t>(pager->currentScreen());
        if (page < pager->pages().size() && pager->pages()[page]->children()) {
          for (std::uint32_t i = 0; i < pager->pages()[page]->children()->count(); ++i) {
            under.push_back(dynamic_cast<VxNode*>(pager->pages()[page]->children()->objectAtIndex(i)));
          }
        }
      }
      if (eatFoot && eatFoot->dishButton() && eatFoot->dishButton()->visible()) {
        under.push_back(eatFoot->dishButton());
      }
      if (screen == "choosing") {
        ASSERT_FALSE(under.empty()) << "no dish on show";
      }
      for (std::uint32_t i = 0; i < hall->children()->count(); ++i) {
        auto* sign = dynamic_cast<VxSprite*>(hall->children()->objectAtIndex(i));
        if (sign && sign->visible() && sign->position().y > viewHeight_ * 0.6f &&
            sign->position().x == viewWidth_ / 2.0f) {
          under.push_back(sign);
        }
      }
      for (VxNode* node : under) {
        if (node) {
          EXPECT_FALSE(vxtest::overlap(drawn, vxtest::worldBox(node))) << "the rules box over the dish";
        }
      }
    }
    if (screen == "choosing") expectPayAndTicketsClear(hall);
    for (const std::string& picture : missing_) {
      if (picture.find("ui/foot/") != std::string::npos) ADD_FAILURE() << "missing picture " << picture;
    }
    missing_.clear();
  }

  // The pay buttons stand wholly below the dish on show and below its page
  // dots, the dots below the dish; the ticket count sits on the ticket.
  static void expectPayAndTicketsClear(VxNode* hall) {
    auto* eatFoot = dynamic_cast<EatFoot*>(hall);
    ASSERT_NE(eatFoot, nullptr);
    VxScrollLayer* pager = eatFoot->pager();
    ASSERT_TRUE(pager && pager->parent()) << "no dishes on show";
    const auto page = static_cast<std::size_t>(pager->currentScreen());
    ASSERT_LT(page, pager->pages().size());
    VxNode* shown = pager->pages()[page].get();
    ASSERT_TRUE(shown->children() && shown->children()->count() > 0);
    // The dish is the page's lowest picture (its name stands above it).
    float dishFoot = 1e9f;
    CGRect dish{};
    for (std::uint32_t i = 0; i < shown->children()->count(); ++i) {
      auto* part = dynamic_cast<VxNode*>(shown->children()->objectAtIndex(i));
      if (!part) continue;
      const CGRect box = vxtest::worldBox(part);
      if (box.origin.y < dishFoot) {
        dishFoot = box.origin.y;
        dish = box;
      }
    }
    const float dots = pager->pagesIndicatorPosition().y;
    const float half = pager->pagesIndicatorSize() / 2;
    EXPECT_LE(dots + half, dishFoot) << "the page dots drawn over the dish";
    std::vector<CGRect> pays;
    for (int tag : {EatFoot::kPayIngotsTag, EatFoot::kPayTicketsTag}) {
      VxNode* button = hall->getChildByTag(tag);
      ASSERT_NE(button, nullptr);
      const CGRect pay = vxtest::worldBox(button);
      pays.push_back(pay);
      EXPECT_FALSE(vxtest::overlap(pay, dish)) << "pay button " << tag << " over the dish";
      EXPECT_LE(pay.origin.y + pay.size.height, dots - half) << "pay button " << tag << " over the page dots";
      EXPECT_GE(pay.origin.y, 0.0f) << "pay button " << tag << " cut by the bottom edge";
    }
    // Side by side with a gap between them (on the pad, whose buttons are
    // wider, their edges met).
    EXPECT_GE(pays[1].origin.x - (pays[0].origin.x + pays[0].size.width), 8.0f)
        << "the pay buttons touch";
    VxNode* ticket = hall->getChildByTag(EatFoot::kTicketTag);
    VxNode* count = hall->getChildByTag(EatFoot::kTicketCountTag);
    ASSERT_TRUE(ticket && count);
    EXPECT_TRUE(vxtest::overlap(vxtest::worldBox(ticket), vxtest::worldBox(count)))
        << "the ticket count floats off the ticket";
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
