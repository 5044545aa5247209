// The luck draw in the activity window on the pad and both retina phones,
// judged by the layout check's probe: a day with draws left and one card
// turned, and a finished day with every card face up (the others veiled).
// The rewards are the sample world's, with the icons its stand-in serves:
// every icon a card asks for is there. The draw markers stand on the plate
// at the table's right. Each screen leaves its picture under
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
#include "events/PockerFace.h"
#include "events/installEventsUiHooks.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/events/KeptEventsHooks.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/quest/questIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/WorldBox.h"
#include "ui/iconLoaderSupport.h"

namespace {

class ActivityEDLoginLayoutTest : public dungeonstest::ArenaFixture,
                                  public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    ActivityPanel::contents().luckDraw = [] { return Ref<VxNode>(ActivityEDLogin::node()); };
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
    // The sample world's rewards and the icons its stand-in serves.
    ASSERT_TRUE(vxtest::storeSampleRecords({"item", "equip", "eq_set", "car", "fate"}));
    const auto items = questtest::copySampleResources("images/ui/item", "sample-item-icons");
    const auto equipment = questtest::copySampleResources("images/ui/equipment", "sample-equipment-icons");
    const auto fates = questtest::copySampleResources("images/ui/fate", "sample-fate-icons");
    hooks_->resourcePath = [this, items, equipment, fates](int type, const std::string& name) {
      std::string path;
      if (type == gameui::iconloader::kItemType) path = (items / name).string();
      if (type == gameui::iconloader::kEquipmentType) path = (equipment / name).string();
      if (type == gameui::iconloader::kFateType) path = (fates / name).string();
      asked_.insert(path.empty() ? name : path);
      return path;
    };
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameActivity::stopAll();
    ArenaFixture::TearDown();
  }

  void judgeLuckScreen(const std::string& screen) {
    SCOPED_TRACE(screen);
    advance(0.5);
    ActivityPanel* panel = ActivityPanel::shared();
    ASSERT_NE(panel, nullptr);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("luck-draw-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge({panel})) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable({panel}, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    // Animated icons find their last frame by a look-up past it: only the
    // draw's own pictures must all be there.
    for (const std::string& picture : missing_) {
      if (picture.find("images/ui/activity/") != std::string::npos ||
          picture.find("images/ui/panel/") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
    for (const std::string& icon : asked_) {
      EXPECT_TRUE(std::filesystem::exists(icon)) << "a card's icon nobody has: " << icon;
    }
    asked_.clear();
    ActivityEDLogin* draw = findDraw(scene_.get());
    ASSERT_NE(draw, nullptr);
    // Each face-up card's count, as drawn, stands on its card clear of the
    // reward's name, and on its picture or off it.
    for (int k = 0; k < 9; ++k) {
      PockerFace* face = draw->card(k + 1);
      VxNode* front = face ? face->frontsp() : nullptr;
      VxNode* count = front ? front->getChildByTag(PockerFace::kCountTag) : nullptr;
      if (!count || !front->visible()) continue;
      SCOPED_TRACE(::testing::Message() << "card " << k + 1);
      const vxlayout::Box letters = probe.lettersBox(count);
      const vxlayout::Box card = probe.drawnBox(front);
      ASSERT_FALSE(letters.empty());
      EXPECT_GE(letters.intersect(card).area(), letters.area() - 0.01f)
          << "the count " << letters.text() << " off its card " << card.text();
      if (VxNode* name = front->getChildByTag(PockerFace::kNameTag)) {
        EXPECT_TRUE(letters.intersect(probe.lettersBox(name)).empty())
            << "the count " << letters.text() << " on the name " << probe.lettersBox(name).text();
      }
      // The picture as drawn (an icon's frame and art, a fate's glow): the
      // count stands wholly on it or wholly off it, never across its edge.
      vxlayout::Box art;
      std::vector<VxNode*> parts{front->getChildByTag(PockerFace::kPictureTag)};
      for (std::size_t i = 0; i < parts.size() && parts[i]; ++i) {
        const vxlayout::Box drawn = probe.reached(parts[i]) ? probe.drawnBox(parts[i]) : vxlayout::Box{};
        if (!drawn.empty()) {
          art = art.empty() ? drawn
                            : vxlayout::Box{std::min(art.x0, drawn.x0), std::min(art.y0, drawn.y0),
                                            std::max(art.x1, drawn.x1), std::max(art.y1, drawn.y1)};
        }
        VxArray* children = parts[i]->children();
        for (std::uint32_t c = 0; children && c < children->count(); ++c)
          parts.push_back(static_cast<VxNode*>(children->objectAtIndex(c)));
      }
      ASSERT_FALSE(art.empty());
      const float on = letters.intersect(art).area();
      EXPECT_TRUE(on == 0 || on >= letters.area() - 0.01f)
          << "the count " << letters.text() << " across the picture's edge " << art.text();
    }
    // The four markers on the plate at the table's right (from 190 of its
    // 290 points to 287), clear of the felt under the cards.
    auto* table = dynamic_cast<VxNode*>(draw->children()->objectAtIndex(0));
    ASSERT_NE(table, nullptr);
    const CGRect bg = table->boundingBox();
    for (int m = 0; m < ActivityEDLogin::kMarkers; ++m) {
      VxNode* marker = draw->getChildByTag(ActivityEDLogin::kFirstMarkerTag + m);
      ASSERT_NE(marker, nullptr);
      const CGRect box = marker->boundingBox();
      EXPECT_GE(box.origin.x, bg.origin.x + bg.size.width * 190 / 290) << "marker " << m;
      EXPECT_LE(box.origin.x + box.size.width, bg.origin.x + bg.size.width * 287 / 290) << "marker " << m;
    }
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

  eventstest::KeptEventsHooks keptHooks_;
  std::set<std::string> missing_;
  std::set<std::string> asked_;
};

TEST_P(ActivityEDLoginLayoutTest, TheLuckDrawFitsTheDevice) {
  start(GetParam().idiom, GetParam().tall);
  ActivityPanel::showOnLuckDraw();
  advance(0.2);
  answer("dayLuckEnter", R"({"s":1,"f":"dayLuckEnter","d":{"mdraws":3,"draws":1,"state":0,"items":[)"
                         R"({"index":5,"t":"e","i":101,"c":1}]}})");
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
      R"({"index":1,"t":"i","i":203,"c":20},{"index":5,"t":"e","i":101,"c":1},{"index":9,"t":"f","i":3,"c":1},)"
      R"({"index":0,"t":"c","i":1,"c":1},{"index":0,"t":"i","i":203,"c":5},{"index":0,"t":"i","i":203,"c":50},)"
      R"({"index":0,"t":"e","i":101,"c":1},{"index":0,"t":"f","i":3,"c":1},{"index":0,"t":"i","i":203,"c":2}]}})");
  judgeLuckScreen("finished");
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, ActivityEDLoginLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
