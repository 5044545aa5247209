// The daily activities window against fake replies and recording go
// actions: one "actiInfo" "allyOnly::0" per opening, tabs built on first
// show and kept, five rows without scrolling and more with, rows sorted by
// kind; each of the seventeen kinds by its open rule, status and go action;
// closed rows and the guild tab without a guild; the statuses' pale letters
// in their dark rim on every device; a failed answer; only the shown tab's
// buttons enabled; the time texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "events/DailyItem.h"
#include "events/DailyPanel.h"
#include "tests/events/DailyFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "ui/VxPanel.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using eventstest::DailyFixture;
using platform::Value;

class DailyPanelTest : public DailyFixture {
 protected:
  // The kinds of a tab's rows, top first.
  static std::vector<int> kindsOf(const DailyPanel* panel, int tab) {
    std::vector<int> kinds;
    for (DailyItem* row : panel->rows(tab)) kinds.push_back(row->type());
    return kinds;
  }
  static DailyItem* rowOf(const DailyPanel* panel, int tab, int kind) {
    for (DailyItem* row : panel->rows(tab)) {
      if (row->type() == kind) return row;
    }
    return nullptr;
  }
  static std::string statusOf(const DailyItem* row) {
    return row->tipsLabel() ? row->tipsLabel()->string() : std::string("<none>");
  }
};

TEST_F(DailyPanelTest, OpeningAsksOnceAndTheAnswerBuildsTheMarkedTab) {
  player(30, kAllFunctions, true);
  dailyRows(1, {{1, "每日可重置"}, {2, "剩余%d次"}});
  DailyPanel* panel = openDaily();
  ASSERT_NE(panel, nullptr);
  const std::vector<Value> asked = sentOf("actiInfo");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(asked[0], "allyOnly")), 0);
  EXPECT_EQ(platform::get(asked[0], "allyOnly").is_null(), false);
  for (int t = 1; t <= DailyPanel::kTabCount; ++t) {
    ASSERT_NE(panel->tab(t), nullptr);
    EXPECT_EQ(panel->tab(t)->isSelected(), t == 1) << t;
    EXPECT_EQ(panel->tab(t)->currentItemBg() && panel->tab(t)->currentItemBg()->visible(), t == 1) << t;
    EXPECT_EQ(panel->tab(t)->label()->color().r, t == 1 ? 252 : 46) << t;
  }
  EXPECT_EQ(panel->tabContent(1), nullptr);
  EXPECT_FALSE(DailyPanel::hasActivityInfo());

  answer("actiInfo", fullInfo());
  ASSERT_NE(panel->tabContent(1), nullptr);
  EXPECT_EQ(kindsOf(panel, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(statusOf(rowOf(panel, 1, 2)), "剩余4次");
  // A second good answer changes nothing.
  panel->didActionInfo(gamelinktest::json(R"({"s":1,"d":{"arena":9}})"), Value());
  EXPECT_EQ(platform::intValue(platform::get(DailyPanel::activityInfo(), "arena")), 4);

  // Closing drops the answer; opening again asks again.
  gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
  advance(0.5);
  EXPECT_FALSE(DailyPanel::hasActivityInfo());
  panel = openDaily();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(sentOf("actiInfo").size(), 2u);
}

TEST_F(DailyPanelTest, FiveRowsFitWithoutScrollingMoreScrollAndRowsGoByKind) {
  player(30, kAllFunctions, true);
  struct Case {
    std::vector<Row> rows;
    std::vector<int> kinds;
    bool scrolls;
  };
  const Case cases[] = {
      {{{24, "a"}, {21, "b"}, {23, "c"}}, {21, 23, 24}, false},
      {{{33, "a"}, {22, "b"}, {25, "c"}, {21, "d"}, {24, "e"}, {23, "f"}}, {21, 22, 23, 24, 25, 33}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.size());
    dailyRows(4, c.rows);
    DailyPanel* panel = openDaily();
    ASSERT_NE(panel, nullptr);
    answer("actiInfo", fullInfo());
    tapNode(panel->tab(4));
    EXPECT_TRUE(panel->tab(4)->isSelected());
    EXPECT_FALSE(panel->tab(1)->isSelected());
    ASSERT_NE(panel->tabContent(4), nullptr);
    EXPECT_EQ(kindsOf(panel, 4), c.kinds);
    const std::vector<DailyItem*> rows = panel->rows(4);
    const float g = rows.front()->contentSize().height * rows.front()->scale();
    const float b = gameui::onPad() ? 10 : 5;
    auto* scroller = dynamic_cast<VxPanel*>(panel->tabContent(4));
    EXPECT_EQ(scroller != nullptr, c.scrolls);
    const float fiveRows = 5 * g + 4 * b;
    if (scroller) {
      EXPECT_FLOAT_EQ(scroller->contentSize().height, fiveRows);
      // It opens on its first rows.
      DailyItem* first = rows.front();
      const float firstTop = first->convertToWorldSpace(CGPoint{0, first->contentSize().height}).y;
      EXPECT_NEAR(firstTop, scroller->convertToWorldSpace(CGPoint{0, fiveRows}).y, 1);
    } else {
      EXPECT_FLOAT_EQ(panel->tabContent(4)->contentSize().height, fiveRows);
    }
    // The rows stand from the top, one gap apart.
    for (std::size_t k = 1; k < rows.size(); ++k) {
      EXPECT_FLOAT_EQ(rows[k - 1]->position().y - rows[k]->position().y, g + b) << k;
    }
    gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
    advance(0.5);
  }
}

TEST_F(DailyPanelTest, EveryKindShowsItsStatusAndItsGoButtonEntersItsFeature) {
  player(30, kAllFunctions, false);
  struct Case {
    int kind;
    const char* tip;
    const char* status;  // "<none>": no status label
    int buttonTag;       // -1: no button
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {1, "每日可重置", "每日可重置", 1, {"timeBox", "remove 19"}},
      {2, "剩余%d次", "剩余4次", 1, {"arena", "remove 19"}},
      {3, "二十级开放", "二十级开放", 1, {"abyss", "remove 19"}},
      {4, "开放 %@", "开放 20:00-20:30", 0, {}},
      {11, "剩余%d次", "剩余2次", 1, {"union 1", "remove 19"}},
      {12, "剩余%d次", "剩余0次", 1, {"union 4", "remove 19"}},
      {13, "剩余%d次", "剩余1次", 1, {"practice", "remove 19"}},
      {14, "需加入公会", nullptr, 1, {"unionBoss", "remove 19"}},
      {21, "随时", "随时", 1, {"mining", "remove 19"}},
      {22, "随时", "随时", 1, {"window 8", "remove 19"}},
      {23, "随时", "随时", 1, {"window 10", "remove 19"}},
      {24, "随时", "随时", 1, {"window 11", "remove 19"}},
      {25, "随时", "随时", 1, {"window 20", "remove 19"}},
      {31, "%d", "3", 1, {"fishing", "remove 19"}},
      {32, "每日供应", "每日供应", 1, {"foodHall", "remove 19"}},
      {33, "随时", "随时", 1, {"window 24", "remove 19"}},
      {34, "剩余%d次", "剩余5次", 1, {"window 38", "remove 19"}},
      // A kind of no feature shows its tip and only closes the window; a
      // tip that is not meant as a format stays as written.
      {99, "100%d", "100%d", 1, {"remove 19"}},
      // A row without a tip has neither status nor button.
      {5, nullptr, "<none>", -1, {}},
  };
  // The guild boss open now: the middle part of "daily_tips" as written.
  const std::string bossOpen = DailyItem::guildBossText(1, "");
  ASSERT_FALSE(bossOpen.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    dailyRows(1, {{c.kind, c.tip}});
    DailyPanel* panel = openDaily();
    ASSERT_NE(panel, nullptr);
    answer("actiInfo", fullInfo());
    DailyItem* row = rowOf(panel, 1, c.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isOpen());
    EXPECT_EQ(statusOf(row), c.status ? std::string(c.status) : bossOpen);
    if (c.buttonTag < 0) {
      EXPECT_EQ(row->button(), nullptr);
    } else {
      ASSERT_NE(row->button(), nullptr);
      EXPECT_EQ(row->button()->tag(), c.buttonTag);
      calls_.clear();
      row->menuCallback(row->button());
      EXPECT_EQ(calls_, c.calls);
    }
    if (shownDaily()) gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
    advance(0.5);
  }
}

TEST_F(DailyPanelTest, ClosedRowsShowNoStatusAndAGreyButtonThatDoesNothing) {
  struct Case {
    const char* name;
    int level;
    std::int64_t functions;
    bool guild;
    bool cashCow;
    int tab;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      // Every function locked, under the abyss level, the cash cow closed.
      {"locked", 19, 0, true, false, 1, {1, 2, 3, 21, 22, 23, 24, 31, 32, 34}},
      // The guild tab without a guild, whatever the kind.
      {"no guild", 30, kAllFunctions, false, true, 2, {4, 11, 12, 13, 14, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player(c.level, c.functions, c.guild);
    cashCowOpen_ = c.cashCow;
    std::vector<Row> rows;
    for (int kind : c.kinds) rows.push_back({kind, "剩余%d次"});
    dailyRows(c.tab, rows);
    DailyPanel* panel = openDaily();
    ASSERT_NE(panel, nullptr);
    answer("actiInfo", fullInfo());
    if (c.tab != 1) tapNode(panel->tab(c.tab));
    ASSERT_EQ(kindsOf(panel, c.tab), c.kinds);
    for (DailyItem* row : panel->rows(c.tab)) {
      SCOPED_TRACE(row->type());
      EXPECT_FALSE(row->isOpen());
      EXPECT_EQ(row->tipsLabel(), nullptr);
      ASSERT_NE(row->button(), nullptr);
      EXPECT_EQ(row->button()->tag(), DailyItem::kStayTag);
      calls_.clear();
      row->menuCallback(row->button());
      EXPECT_TRUE(calls_.empty());
    }
    EXPECT_NE(shownDaily(), nullptr);
    gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
    advance(0.5);
  }
}

// A status is pale yellow letters in a dark rim on the row's brown: the
// letters' lightest quarter is pale, and the window passes the layout
// check's rules, the statuses' strokes as drawn standing out of the row
// (3:1) among them, on every device.
TEST_F(DailyPanelTest, StatusLettersArePaleInTheirDarkRimOnEveryDevice) {
  player(30, kAllFunctions, false);
  dailyRows(1, {{1, "每日可重置"}, {2, "剩余%d次"}});
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    DailyPanel* panel = openDaily(device.idiom, device.tall);
    ASSERT_NE(panel, nullptr);
    answer("actiInfo", fullInfo());
    advance(0.1);
    ASSERT_EQ(panel->rows(1).size(), 2u);
    std::vector<VxNode*> statuses;
    for (DailyItem* row : panel->rows(1)) {
      SCOPED_TRACE(statusOf(row));
      ASSERT_NE(row->tipsLabel(), nullptr);
      statuses.push_back(row->tipsLabel());
      std::vector<TextPixel> pixels = textPixels(scene_.get(), row->tipsLabel());
      ASSERT_GT(pixels.size(), 20u) << "no letters drawn";
      // The lightest quarter: the letters' cores, where the rim and the
      // edges blending into the row are darker.
      const std::size_t core = pixels.size() * 3 / 4;
      std::nth_element(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(core), pixels.end(),
                       [](const TextPixel& a, const TextPixel& b) {
                         return vxtest::luminance(a.drawn) < vxtest::luminance(b.drawn);
                       });
      EXPECT_GE(vxtest::luminance(pixels[core].drawn), 0.35) << pixels[core].drawn << " is no pale letter";
    }
    // The statuses' strokes against the frame drawn without them.
    for (VxNode* status : statuses) status->setVisible(false);
    clearScreen();
    scene_->visit();
    readScreen();
    const std::vector<std::uint8_t> ground = pixels_;
    for (VxNode* status : statuses) status->setVisible(true);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "events" / (std::string("daily-status-") + device.picture + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge({panel})) ADD_FAILURE() << finding.line();
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(statuses, &pixels_, device.idiom == Idiom::Phone, {}, &ground)) {
      ADD_FAILURE() << finding.line();
    }
    gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
    advance(0.5);
  }
}

TEST_F(DailyPanelTest, AfterAFailedAnswerTheFirstTabStaysEmptyAndOthersBuildWithoutStatuses) {
  player(30, kAllFunctions, true);
  dailyRows(1, {{1, "每日可重置"}, {2, "剩余%d次"}});
  dailyRows(2, {{11, "剩余%d次"}, {25, "随时"}});
  DailyPanel* panel = openDaily();
  ASSERT_NE(panel, nullptr);
  answer("actiInfo", R"({"s":0,"m":"#ERROR 1"})");
  EXPECT_EQ(panel->tabContent(1), nullptr);
  tapNode(panel->tab(1));
  EXPECT_EQ(panel->tabContent(1), nullptr);
  EXPECT_TRUE(panel->tab(1)->isSelected());

  tapNode(panel->tab(2));
  ASSERT_NE(panel->tabContent(2), nullptr);
  DailyItem* cat = rowOf(panel, 2, 11);
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(statusOf(cat), "");
  EXPECT_EQ(cat->button(), nullptr);
  EXPECT_EQ(statusOf(rowOf(panel, 2, 25)), "随时");

  // The answer that comes now is too late for the tab already built.
  tapNode(panel->tab(1));
  ASSERT_NE(panel->tabContent(1), nullptr);
  EXPECT_FALSE(panel->tabContent(2)->visible());
  EXPECT_EQ(statusOf(rowOf(panel, 1, 2)), "");
}

TEST_F(DailyPanelTest, OnlyTheShownTabsGoButtonsAreEnabled) {
  player(30, kAllFunctions, true);
  dailyRows(1, {{1, "每日可重置"}, {21, "随时"}});
  dailyRows(4, {{22, "随时"}, {33, "随时"}});
  DailyPanel* panel = openDaily();
  ASSERT_NE(panel, nullptr);
  answer("actiInfo", fullInfo());
  const auto enabledOf = [&](const char* tab) {
    std::vector<bool> out;
    for (const auto& button : panel->dailyButtonDict().at(tab)) out.push_back(button->isEnabled());
    return out;
  };
  EXPECT_EQ(enabledOf("1"), (std::vector<bool>{true, true}));
  tapNode(panel->tab(4));
  EXPECT_EQ(enabledOf("1"), (std::vector<bool>{false, false}));
  EXPECT_EQ(enabledOf("4"), (std::vector<bool>{true, true}));
  EXPECT_FALSE(panel->tabContent(1)->visible());
  tapNode(panel->tab(1));
  EXPECT_EQ(enabledOf("1"), (std::vector<bool>{true, true}));
  EXPECT_EQ(enabledOf("4"), (std::vector<bool>{false, false}));

  // A real tap on the shown mining row goes and closes the window.
  DailyItem* mining = rowOf(panel, 1, 21);
  ASSERT_NE(mining, nullptr);
  calls_.clear();
  advance(0.6);
  tapNode(mining->button());
  EXPECT_EQ(calls_, (std::vector<std::string>{"mining", "remove 19"}));
  advance(0.5);
  EXPECT_EQ(shownDaily(), nullptr);
}

// The world boss's row tells the times the server sends for its event (a
// stand-in opens it at any time); without them, or with times that are no
// numbers, the settings' slot.
TEST_F(DailyPanelTest, TheWorldBossRowTellsTheServersTimesOfItsEvent) {
  player(30, kAllFunctions, false);
  struct Case {
    const char* times;
    const char* status;
  };
  for (const Case& c :
       {Case{R"("wBossStart":43260,"wBossEnd":45060,)", "开放 12:01-12:31"},
        Case{R"("wBossStart":86340,"wBossEnd":1740,)", "开放 23:59-0:29"}, Case{"", "开放 20:00-20:30"},
        Case{R"("wBossStart":"x","wBossEnd":45060,)", "开放 20:00-20:30"},
        Case{R"("wBossStart":-5,"wBossEnd":45060,)", "开放 20:00-20:30"}}) {
    SCOPED_TRACE(c.times);
    dailyRows(1, {{4, "开放 %@"}});
    DailyPanel* panel = openDaily();
    ASSERT_NE(panel, nullptr);
    answer("actiInfo",
           std::string(R"({"s":1,"f":"actiInfo","d":{)") + c.times + R"("wBoss":0,"wBossSecs":50000}})");
    DailyItem* row = rowOf(panel, 1, 4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(statusOf(row), c.status);
    if (shownDaily()) gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
    advance(0.5);
  }
}

// The world boss's row goes to the boss only while the reply's "wBoss" says
// its event is open; otherwise its button is grey and does nothing.
TEST_F(DailyPanelTest, TheWorldBossRowGoesOnlyWhileItsEventIsOpen) {
  player(30, kAllFunctions, false);
  struct Case {
    bool open;
    int buttonTag;
    std::vector<std::string> calls;
  };
  for (const Case& c :
       {Case{true, DailyItem::kGoTag, {"worldBoss", "remove 19"}}, Case{false, DailyItem::kStayTag, {}}}) {
    SCOPED_TRACE(c.open ? "open" : "closed");
    dailyRows(1, {{4, "开放 %@"}});
    DailyPanel* panel = openDaily();
    ASSERT_NE(panel, nullptr);
    answer("actiInfo", fullInfo(c.open));
    DailyItem* row = rowOf(panel, 1, 4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(statusOf(row), "开放 20:00-20:30");
    ASSERT_NE(row->button(), nullptr);
    EXPECT_EQ(row->button()->tag(), c.buttonTag);
    calls_.clear();
    row->menuCallback(row->button());
    EXPECT_EQ(calls_, c.calls);
    if (shownDaily()) gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
    advance(0.5);
  }
}

TEST_F(DailyPanelTest, TimeTexts) {
  struct Clock {
    std::int64_t seconds;
    const char* text;
  };
  for (const Clock& c : {Clock{3599, "0:59"}, Clock{3600, "1:00"}, Clock{600, "0:10"}, Clock{45000, "12:30"},
                         Clock{36300, "10:05"}}) {
    EXPECT_EQ(DailyItem::convertTime(c.seconds), c.text) << c.seconds;
  }
  struct Slot {
    std::int64_t seconds;
    std::string starts;
    std::optional<std::string> text;
  };
  const Slot slots[] = {
      {50000, "43200:a|72000:b", "20:00-20:30"},
      {0, "43200:a|72000:b", "12:00-12:30"},
      {44999, "43200:a|72000:b", "12:00-12:30"},
      {45000, "43200:a|72000:b", "20:00-20:30"},
      // After the last slot: the first.
      {80000, "43200:a|72000:b", "12:00-12:30"},
      {-1, "43200:a|72000:b", std::nullopt},
      {50000, "", std::nullopt},
  };
  for (const Slot& s : slots) {
    EXPECT_EQ(DailyItem::formatTimeString(s.seconds, s.starts, 1800), s.text) << s.seconds << " " << s.starts;
  }
  // From the settings.
  EXPECT_EQ(DailyItem::formatTimeString(50000), std::optional<std::string>("20:00-20:30"));

  // The guild boss: parts 0 and 2 of "daily_tips" take the weekday and time.
  const std::string wednesday = gameui::localizedText("daily_wednesday") + "08:05";
  const std::string tips = gameui::localizedText("daily_tips");
  const std::string part0 = tips.substr(0, tips.find('|'));
  const std::string part2 = tips.substr(tips.rfind('|') + 1);
  EXPECT_EQ(DailyItem::guildBossText(0, "3-8-5"), gameui::formatText(part0, {wednesday}));
  EXPECT_EQ(DailyItem::guildBossText(2, "3-8-5"), gameui::formatText(part2, {wednesday}));
  EXPECT_NE(DailyItem::guildBossText(0, "3-8-5").find(wednesday), std::string::npos);
  EXPECT_EQ(DailyItem::guildBossText(0, "9-12-30"), gameui::formatText(part0, {std::string("12:30")}));
  for (const char* bad : {"", "3-8", "3"}) EXPECT_EQ(DailyItem::guildBossText(0, bad), "") << bad;
  EXPECT_EQ(DailyItem::guildBossText(5, "3-8-5"), "");
}

}  // namespace
