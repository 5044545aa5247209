// The activity window on the pad and both retina phones, judged by the
// layout check's probe: the four fixed tabs and the sample world's four
// activities with the luck draw selected, then the daily achievements, then the column
// scrolled to the last server tab; the server tabs' second lines as the eye
// sees them, their strokes 3:1 at least against the tab. Each screen leaves
// its picture under <build>/test-output/layout/<device>/activity-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "events/ActivityPanel.h"
#include "events/ActivityTab.h"
#include "events/ActivityTabGroup.h"
#include "events/GameActivity.h"
#include "events/SuccessHelper.h"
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
#include "tests/ui/WindowContentBox.h"
#include "tools/standin/SampleActivities.h"
#include "ui/Frame.h"
#include "ui/RuleButton.h"
#include "ui/iconLoaderSupport.h"

namespace {

class ActivityPanelLayoutTest : public dungeonstest::ArenaFixture,
                                public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    installEventsUiHooks();
    // The sample world's daily achievements, and its items for the luck
    // draw's card, with the icons its stand-in serves.
    ASSERT_TRUE(vxtest::storeSampleRecords({"achi_day", "item"}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
    const auto items = questtest::copySampleResources("images/ui/item", "sample-item-icons");
    hooks_->resourcePath = [items](int type, const std::string& name) {
      return type == gameui::iconloader::kItemType ? (items / name).string() : std::string();
    };
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    SuccessHelper::stopAll();
    GameActivity::stopAll();
    GameConnection::share().setServerInfo(platform::Value());
    ArenaFixture::TearDown();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(0.5);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("activity-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    // The tab column scrolls: a tab entering or leaving it crosses its clip.
    const std::vector<vxlayout::Allowance> scrolling{
        {"outside", "ActivityTabGroup>ActivityTab>", "visible", "the tab column's clip"}};
    for (const vxlayout::Finding& finding : probe.judge(roots)) {
      if (!vxlayout::isAllowed(finding, scrolling)) ADD_FAILURE() << finding.line();
    }
    for (const std::string& picture : missing_) ADD_FAILURE() << "missing picture " << picture;
    missing_.clear();
  }

  // The pixels of the band just over the tab column's frame, across it,
  // where no tab may show however the column scrolls.
  std::vector<std::array<std::uint8_t, 3>> overTheColumn(ActivityPanel& panel) const {
    const CGRect area = ActivityPanel::tabArea();
    const CGPoint a = panel.convertToWorldSpace(CGPoint{area.origin.x, area.origin.y + area.size.height});
    const CGPoint b = panel.convertToWorldSpace(
        CGPoint{area.origin.x + area.size.width, area.origin.y + area.size.height + 8});
    const int k = scale_;
    std::vector<std::array<std::uint8_t, 3>> band;
    for (int y = static_cast<int>(std::ceil(std::min(a.y, b.y) * k)) + 1;
         y < static_cast<int>(std::max(a.y, b.y) * k); ++y) {
      for (int x = static_cast<int>(std::ceil(std::min(a.x, b.x) * k));
           x < static_cast<int>(std::max(a.x, b.x) * k); ++x) {
        const vxtest::Rgba p = at(x, y);
        band.push_back({p.r, p.g, p.b});
      }
    }
    return band;
  }

  template <class T>
  static std::vector<T*> nodesUnder(VxNode* node) {
    std::vector<T*> found;
    if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      for (T* inner : nodesUnder<T>(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
        found.push_back(inner);
    }
    return found;
  }

  std::set<std::string> missing_;
  eventstest::KeptEventsHooks keptHooks_;
};

TEST_P(ActivityPanelLayoutTest, TheActivityWindowFitsTheDevice) {
  // The sample world's four activities, as its server list announces them.
  GameConnection::share().setServerInfo(
      platform::Dict{{"activity", standin::sampleActivities("http://127.0.0.1/")}});
  start(GetParam().idiom, GetParam().tall);
  gameui::Window::shared()->showWindow(ActivityPanel::kWindowType, true);
  advance(0.5);
  ActivityPanel* panel = ActivityPanel::shared();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->tabsManager()->menuUIData().size(), 8u) << "the four fixed tabs and the world's four";
  // The tab column and the content area stand in the middle of the frame
  // (they stood against its left side on the pad, a wide field at their right).
  {
    const std::vector<VxNode*> areas = vxtest::childrenOfType<gameui::Frame>(*panel);
    EXPECT_EQ(areas.size(), 2u) << "the tab area and the content area";
    vxtest::expectContentCentredInFrame(*panel, areas);
    // The caption stands clear of both.
    vxtest::expectCaptionClearOfContent(*panel, areas);
  }
  // The window opens on the reward code's tab; the luck draw is chosen as a
  // tap would choose it.
  for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData()) {
    if (tab->activityId() == ActivityPanel::kLuckDrawTab) setFocus(*panel->tabsManager()->canvas(), tab.get());
  }
  ASSERT_EQ(panel->selectRecord(), ActivityPanel::kLuckDrawTab);
  advance(0.2);
  answer(
      "dayLuckEnter",
      R"({"s":1,"f":"dayLuckEnter","d":{"mdraws":3,"draws":1,"state":0,"items":[{"index":2,"t":"i","i":203,"c":1}]}})");
  check("luck-draw", {panel});
  // The rules link stands whole inside the content area, on its background.
  {
    VxNode* rules = nullptr;
    for (gameui::RuleButton* found : nodesUnder<gameui::RuleButton>(panel)) rules = found;
    ASSERT_NE(rules, nullptr);
    const CGRect area = ActivityPanel::contentArea();
    const CGPoint a = panel->convertToWorldSpace(area.origin);
    const CGPoint b = panel->convertToWorldSpace(
        CGPoint{area.origin.x + area.size.width, area.origin.y + area.size.height});
    const CGRect link = vxtest::worldBox(rules);
    EXPECT_GT(link.size.height, 0);
    EXPECT_GE(link.origin.x, std::min(a.x, b.x));
    EXPECT_LE(link.origin.x + link.size.width, std::max(a.x, b.x));
    EXPECT_GE(link.origin.y, std::min(a.y, b.y));
    EXPECT_LE(link.origin.y + link.size.height, std::max(a.y, b.y)) << "its top past the content area's";
  }

  // The luck draw keeps every other touch while draws remain: the tab is
  // selected as a tap would.
  setFocus(*panel->tabsManager()->canvas(), panel->tabsManager()->menuUIData()[2].get());
  ASSERT_EQ(panel->selectRecord(), ActivityPanel::kDailyAchievementsTab);
  answer("achiEnter",
         R"({"s":1,"f":"achiEnter","d":{"day":{"1":{"c":1,"n":3,"s":0},"2":{"c":10,"n":10,"s":1}}}})");
  check("achievements", {panel});
  const std::vector<std::array<std::uint8_t, 3>> overBefore = overTheColumn(*panel);
  ASSERT_FALSE(overBefore.empty());
  // The server tabs' second lines read on the light tab (3:1 at least), those
  // wholly in the column's view.
  const CGRect column = vxtest::worldBox(panel->tabsManager());
  for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData()) {
    VxNode* tips = tab->spriteNormal()->getChildByTag(ActivityTab::kTipsTag);
    if (tab->isSelected() || !tips) continue;
    const CGRect box = vxtest::worldBox(tips);
    if (box.origin.y < column.origin.y ||
        box.origin.y + box.size.height > column.origin.y + column.size.height)
      continue;
    SCOPED_TRACE(tab->name());
    EXPECT_GE(strokeContrast(vxtest::worldBox(tips)), 3.0);
  }

  // The column dragged up to its last tab.
  ActivityTabGroup* tabs = panel->tabsManager();
  const CGSize size = tabs->contentSize();
  const CGPoint from = tabs->convertToWorldSpace(CGPoint{size.width / 2, size.height * 0.2f});
  const CGPoint to = tabs->convertToWorldSpace(CGPoint{size.width / 2, size.height * 0.9f});
  send(platform::TouchPhase::Began, from);
  for (int k = 1; k <= 10; ++k) {
    send(platform::TouchPhase::Moved, CGPoint{from.x, from.y + (to.y - from.y) * static_cast<float>(k) / 10});
  }
  send(platform::TouchPhase::Ended, to);
  advance(1.5);
  check("tabs-scrolled", {panel});
  // The tab scrolled out of the column is clipped with it, on a window
  // scaled to the phone's screen too: the band over the column is as before.
  const std::vector<std::array<std::uint8_t, 3>> overAfter = overTheColumn(*panel);
  ASSERT_EQ(overAfter.size(), overBefore.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < overAfter.size(); ++i) {
    if (overAfter[i] != overBefore[i]) ++changed;
  }
  EXPECT_EQ(changed, 0u) << "of " << overAfter.size() << " pixels over the tab column";
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, ActivityPanelLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
