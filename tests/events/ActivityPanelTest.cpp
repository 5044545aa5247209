// The activity window and the server list's activities: which records each
// type query finds, the VIP condition, the tabs (four fixed, then the
// server's), the contents shown per tab and kept for reuse, the fixed ids
// winning over a server activity's, the opening on the luck draw over other
// windows, the touch that ends a banner's code entry, the slide; the start
// check 2 s after play starts and the level-five check once a character and
// day.

#include "events/ActivityPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "events/GameActivity.h"
#include "events/installEventsUiHooks.h"
#include "platform/foundation/WeakRef.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/events/KeptEventsHooks.h"
#include "ui/GameHooks.h"
#include "ui/localizedFormat.h"
#include "world/WorldHooks.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// The defaults double as expected values: record 33 gets the name "活动33" and the info "说明", which
// the tab test reads back as a tab's name and tips. An empty extraKey adds no field.
Dict activityPanelRecord(std::int64_t id, std::int64_t type, const std::string& extraKey = "",
                         const std::string& extraValue = "") {
  Dict record{{"id", id}, {"type", type}, {"name", "活动" + std::to_string(id)}, {"info", "说明"}};
  if (!extraKey.empty()) record[extraKey] = extraValue;
  return record;
}

// Keeps the list's order and any duplicates, so a comparison with the result checks the order of
// the records as well as which ones were found.
std::vector<std::int64_t> activityPanelIds(const List& records) {
  std::vector<std::int64_t> ids;
  for (const Value& record : records) ids.push_back(platform::int64Value(platform::get(record, "id")));
  return ids;
}

class ActivityPanelTest : public dungeonstest::ArenaFixture {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // rest would run on a half-built fixture.
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    ActivityContents& makers = ActivityPanel::contents();
    makers.luckDraw = [this] { return made("luck draw"); };
    makers.signIn = [this] { return made("sign-in"); };
    // The view takes the size the panel passes in, which lets the content area test compare it
    // with the area's own size.
    makers.achievements = [this](CGSize size) {
      Ref<VxNode> view = made("achievements");
      view->setContentSize(size);
      return view;
    };
    // The number tells which list the one achievement view is to show: 1 for tab 9999, 2 for tab
    // 10000.
    makers.setAchievementType = [this](VxNode&, int type) { log_.push_back("list " + std::to_string(type)); };
    makers.banner = [this](const Value& record, ActivityPanel&) {
      Ref<VxNode> banner =
          made("banner " + std::to_string(platform::int64Value(platform::get(record, "id"))));
      // With the anchor in the middle and not ignored, the banner's position is its centre, which
      // is what the content area test compares with the middle of the area.
      banner->setAnchorPoint(CGPoint{0.5f, 0.5f});
      banner->setIgnoreAnchorPointForPosition(false);
      return banner;
    };
    makers.hideKeyboard = [this](VxNode&) { log_.push_back("keyboard off"); };
    // From here the luck check only counts, so a test sees how often it was asked for without the
    // real one running.
    countLuckChecks();
  }
  void countLuckChecks() {
    GameActivity::setLuckCheck([this] { ++luckChecks_; });
  }
  // The events' hooks as the game installs them, the luck check counted.
  void installHooks() {
    installEventsUiHooks();
    // The counter goes in after the hooks, so that a luck check set by the installation is
    // replaced by it and not the other way round.
    countLuckChecks();
  }

  void TearDown() override {
    GameActivity::stopAll();
    // The connection is shared between tests; a null server info leaves no activities behind for
    // the next one.
    GameConnection::share().setServerInfo(Value());
    ArenaFixture::TearDown();
  }

  // A small content layer noted in the log.
  Ref<VxNode> made(const std::string& what) {
    // Logged at the moment of making, so content that is shown again without a new line in the log
    // was reused.
    log_.push_back("made " + what);
    Ref<VxLayerColor> layer = VxLayerColor::layerWithColor(_vxColor4B{40, 40, 40, 255}, 100, 60);
    // The key is a bare address and keeps no layer alive. If a freed layer's address comes back
    // for a new one, this assignment replaces the old name.
    names_[layer.get()] = what;
    return layer;
  }
  // Gives "nothing" for an empty content area and "unknown" for content that did not come from
  // made(), so neither can pass for an expected name.
  std::string shown(ActivityPanel* panel) const {
    VxNode* content = panel->content();
    if (!content) return "nothing";
    const auto it = names_.find(content);
    return it == names_.end() ? "unknown" : it->second;
  }

  static void serverActivities(List records) {
    // Replaces the whole server info, so a second call drops the earlier activities instead of
    // adding to them.
    GameConnection::share().setServerInfo(Dict{{"activity", std::move(records)}});
  }
  // Returns null if the window did not come up, hence the ASSERT_NE in the tests that use it. By
  // then the first tab's content has already been made and logged.
  ActivityPanel* open(Idiom idiom = Idiom::Phone) {
    start(idiom);
    gameui::Window::shared()->showWindow(ActivityPanel::kWindowType, true);
    advance(0.2);
    return shownPanel();
  }
  static ActivityPanel* shownPanel() {
    gameui::Window* host = gameui::Window::existing();
    // The cast gives null both when no child has the tag and when the child is of another type.
    return host ? dynamic_cast<ActivityPanel*>(host->getChildByTag(ActivityPanel::kWindowType)) : nullptr;
  }
  static std::vector<std::int64_t> tabIds(ActivityPanel* panel) {
    std::vector<std::int64_t> ids;
    for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData()) ids.push_back(tab->activityId());
    return ids;
  }

  eventstest::KeptEventsHooks keptHooks_;
  // In order of events. Opening the window writes to it too, so tests clear it before the step
  // they want to judge.
  std::vector<std::string> log_;
  std::map<VxNode*, std::string> names_;
  int luckChecks_ = 0;
  gameworld::ScopedWorldHooks worldHooks_;
};

// Type 4 belongs to every query: asking for type 2 gives record 1 by its own type, then 3 and 0 by
// type 4, in the server's order.
TEST_F(ActivityPanelTest, TypeQueriesFindTheirOwnTypeAndTypeFourEverywhere) {
  serverActivities(List{Value(activityPanelRecord(1, 2)), Value(activityPanelRecord(2, 3)),
                        Value(activityPanelRecord(3, 4)), Value(activityPanelRecord(0, 4)),
                        Value(activityPanelRecord(5, 7))});
  GameActivity& activity = *GameActivity::shared();
  EXPECT_EQ(activityPanelIds(activity.getActivityByType(2)), (std::vector<std::int64_t>{1, 3, 0}));
  EXPECT_EQ(activityPanelIds(activity.getActivityByType(3)), (std::vector<std::int64_t>{2, 3, 0}));
  EXPECT_EQ(activityPanelIds(activity.getActivityByType(9)),
            (std::vector<std::int64_t>{3, 0}));  // type 4 only

  struct Case {
    std::int64_t type;
    std::int64_t id;
    bool found;
  };
  // An id alone is not enough: record 5 exists, but as type 7, so a query for type 2 with id 5
  // finds nothing, just as the unused id 42 does.
  const Case cases[] = {
      {2, 1, true}, {3, 1, false}, {3, 2, true},   {2, 2, false},
      {2, 3, true}, {3, 3, true},  {2, 0, false},  // id 0 never matches, even a record of id 0
      {7, 5, true}, {2, 5, false}, {2, 42, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " id " + std::to_string(c.id));
    const Value record = activity.getActivity(c.type, c.id);
    EXPECT_EQ(!record.is_null(), c.found);
    if (c.found) {
      EXPECT_EQ(platform::int64Value(platform::get(record, "id")), c.id);
    }
  }

  // Without server info the list query answers with an empty list and the single query with null.
  GameConnection::share().setServerInfo(Value());
  EXPECT_TRUE(activity.getActivityByType(2).empty());
  EXPECT_TRUE(activity.getActivity(2, 1).is_null());
}

// The condition "vip:N" holds while the player's level is below N. At level 2, "vip:3" holds,
// while "vip:2" already fails because the level has been reached.
TEST_F(ActivityPanelTest, TheVipConditionHoldsOnlyBelowItsLevel) {
  struct Case {
    const char* condition;
    std::int64_t recordType;
    bool holds;
  };
  // A condition that is not a key and one number fails rather than counting as met: no number, a
  // part too many, another key, an empty text, a number that is none.
  const Case cases[] = {
      {"vip:3", 2, true}, {"vip:2", 2, false},   {"vip:1", 2, false},
      {"vip:3", 4, true}, {"vip:3", 3, false},  // a record the query does not match
      {"vip", 2, false},  {"vip:3:4", 2, false}, {"svip:3", 2, false},
      {"", 2, false},     {"vip:x", 2, false},
  };
  datatest::PlayerRecordBuilder record(7);
  record.player("vip", 2);
  GameConfigure::shared().initPlayerData(record.build());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    serverActivities(List{Value(activityPanelRecord(8, c.recordType, "condition", c.condition))});
    // The query stays at type 2 and id 8, so only the record's type and condition decide: type 4
    // passes as type 2 does, type 3 fails in spite of a condition that would hold.
    EXPECT_EQ(GameActivity::shared()->checkActivityCondition(2, 8), c.holds);
  }
}

TEST_F(ActivityPanelTest, TheFourFixedTabsComeFirstThenTheServersTabRecords) {
  serverActivities(List{Value(activityPanelRecord(31, 3)), Value(activityPanelRecord(32, 2)),
                        Value(activityPanelRecord(33, 4)), Value(activityPanelRecord(34, 2))});
  ActivityPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ActivityPanel::shared(), panel);
  // Record 31 is of type 3 and gets no tab. The others, of types 2 and 4, follow the fixed four in
  // the server's order, so 33 stands at index 5.
  EXPECT_EQ(tabIds(panel), (std::vector<std::int64_t>{10001, 10002, 9999, 10000, 32, 33, 34}));
  // A reference into the panel's own list, good only while the panel lives; the window is removed
  // after its last use.
  const std::vector<Ref<ActivityTab>>& tabs = panel->tabsManager()->menuUIData();
  EXPECT_EQ(tabs[0]->name(), gameui::localizedText("activity_perday_login"));
  EXPECT_EQ(tabs[3]->name(), gameui::localizedText("activity_forever_consummation"));
  EXPECT_NE(tabs[0]->name(), "activity_perday_login");  // the key has a text
  EXPECT_EQ(tabs[3]->tips(), "");
  EXPECT_EQ(tabs[5]->name(), "活动33");
  EXPECT_EQ(tabs[5]->tips(), "说明");
  // The first tab is selected at once, so the window opens with the luck draw.
  EXPECT_EQ(panel->selectRecord(), ActivityPanel::kLuckDrawTab);
  EXPECT_EQ(shown(panel), "luck draw");

  gameui::Window::shared()->removeWindow(ActivityPanel::kWindowType);
  advance(0.5);
  // Asking for the shared panel after closing gives null and does not make a new one.
  EXPECT_EQ(ActivityPanel::shared(), nullptr);
}

TEST_F(ActivityPanelTest, EachTabShowsItsContentAndKeepsTheAchievementViewAndBanners) {
  serverActivities(List{Value(activityPanelRecord(40, 2)), Value(activityPanelRecord(41, 4))});
  ActivityPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  log_.clear();
  struct Step {
    std::int64_t tab;
    const char* shown;
    std::vector<std::string> log;
  };
  // The order matters, since each step starts from what the earlier ones left. Going from 9999 to
  // 10000 only switches the list, and the second visit to 40 finds the banner made three steps
  // before.
  const Step steps[] = {
      {10002, "sign-in", {"made sign-in"}},
      {10002, "sign-in", {}},  // the tab shown already: nothing
      {9999, "achievements", {"made achievements", "list 1"}},
      {10000, "achievements", {"list 2"}},  // one view for both lists
      {40, "banner 40", {"made banner 40"}},
      {41, "banner 41", {"made banner 41"}},
      {10001, "luck draw", {"made luck draw"}},
      {40, "banner 40", {}},  // the same banner again, not made anew
      {9999, "achievements", {"list 1"}},
      {10002, "sign-in", {"made sign-in"}},  // the calendar is made anew
      {77, "nothing", {}},                   // no such activity: the area stays empty
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tab);
    log_.clear();
    panel->doSelectMenu(s.tab);
    EXPECT_EQ(panel->selectRecord(), s.tab);
    EXPECT_EQ(shown(panel), s.shown);
    // The whole log must match, so content made needlessly fails, and so does choosing the list
    // before the view is made.
    EXPECT_EQ(log_, s.log);
    // The highlighted tab is the page shown (no tab for an unknown id).
    if (s.tab != 77) {
      for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData())
        EXPECT_EQ(tab->isSelected(), tab->activityId() == s.tab) << "tab " << tab->activityId();
    }
  }
  // The luck draw and the sign-in calendar do not count here: both are made anew when their tab is
  // chosen again.
  EXPECT_EQ(panel->keptContents(), 3u);  // the achievement view and two banners
}

TEST_F(ActivityPanelTest, ContentsStandInTheContentArea) {
  serverActivities(List{Value(activityPanelRecord(40, 2))});
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    ActivityPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    // Read after open(), because the area depends on the device just started: 580 wide on the pad,
    // 325 on the phone.
    const CGRect area = ActivityPanel::contentArea();
    const bool pad = idiom == Idiom::Pad;
    EXPECT_EQ(area.size.width, pad ? 580 : 325);
    EXPECT_EQ(panel->content()->position(), area.origin);  // the luck draw
    EXPECT_EQ(panel->content()->zOrder(), ActivityPanel::kLayerZ);
    panel->doSelectMenu(10000);
    EXPECT_EQ(panel->content()->position(), area.origin);
    EXPECT_EQ(panel->content()->contentSize(), area.size);
    EXPECT_EQ(panel->content()->zOrder(), ActivityPanel::kViewZ);
    panel->doSelectMenu(40);
    // Banners are placed by their centre, while the luck draw and the achievement view are placed
    // by the area's origin.
    const CGPoint middle{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2};
    EXPECT_EQ(panel->content()->position(), middle);
    EXPECT_FLOAT_EQ(panel->content()->scale(), pad ? 1.0f : ActivityPanel::kPhoneBannerScale);
    // The tab column stands in the tab area, above the frames.
    const CGRect tabs = ActivityPanel::tabArea();
    EXPECT_EQ(panel->tabsManager()->position(),
              (CGPoint{tabs.origin.x + (pad ? 10.0f : 5.0f), tabs.origin.y + 3}));
    EXPECT_EQ(panel->tabsManager()->zOrder(), ActivityPanel::kTabsZ);
    // Closes the window so that the next device opens a fresh one with its own measures.
    gameui::Window::shared()->removeAllWindows();
  }
}

TEST_F(ActivityPanelTest, FixedIdsWinOverAServerActivityOfTheSameId) {
  serverActivities(List{Value(activityPanelRecord(10001, 2)), Value(activityPanelRecord(9999, 4)),
                        Value(activityPanelRecord(10002, 2)), Value(activityPanelRecord(10000, 2))});
  ActivityPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  // The luck draw comes last because the window opens on it, and choosing the tab already shown
  // does nothing; after another tab the choice has to be made for real.
  const std::pair<std::int64_t, const char*> cases[] = {
      {10002, "sign-in"}, {9999, "achievements"}, {10000, "achievements"}, {10001, "luck draw"}};
  for (const auto& [tab, content] : cases) {
    panel->doSelectMenu(tab);
    EXPECT_EQ(shown(panel), content);
  }
  // The log reaches back to the opening, so no banner was made for the four server records at that
  // point either.
  for (const std::string& line : log_) EXPECT_EQ(line.find("banner"), std::string::npos) << line;
}

TEST_F(ActivityPanelTest, TheLuckDrawOpensAFreshWindowOnItsTabOverAnyOpenWindow) {
  // A code-entry activity would be selected first when the tabs are filled.
  serverActivities(List{Value(activityPanelRecord(50, 2, "cmd", "input"))});
  for (const bool alreadyOpen : {false, true}) {
    SCOPED_TRACE(alreadyOpen ? "over an open activity window" : "over the arena window");
    start(Idiom::Phone);
    gameui::Window::shared()->showWindow(alreadyOpen ? ActivityPanel::kWindowType : Arena::kWindowType, true);
    advance(0.2);
    // The window open before must be gone: a fresh one is made, not that one
    // turned to the tab.
    platform::WeakRef<ActivityPanel> before(shownPanel());
    // No time is advanced after this call, so the old window must be gone and the new one complete
    // when it returns.
    ActivityPanel::showOnLuckDraw();
    gameui::Window* host = gameui::Window::existing();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->getChildByTag(Arena::kWindowType), nullptr);
    EXPECT_EQ(host->children()->count(), 1u);
    ActivityPanel* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(before.expired());
    EXPECT_EQ(panel->zOrder(), ActivityPanel::kWindowZ);
    EXPECT_EQ(panel->windowType(), ActivityPanel::kWindowType);
    EXPECT_EQ(panel->selectRecord(), ActivityPanel::kLuckDrawTab);
    EXPECT_EQ(shown(panel), "luck draw");
    std::vector<bool> selected;
    for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData())
      selected.push_back(tab->isSelected());
    // Four fixed tabs and the server's one. Only the first is highlighted, although activity 50
    // asks for code entry.
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(gameui::gameHooks().mapTouchEnabled());
    host->removeAllWindows();
  }
}

TEST_F(ActivityPanelTest, ATouchEndsTheBannersCodeEntryAndStillReachesTheTabs) {
  serverActivities(List{Value(activityPanelRecord(60, 2, "cmd", "input"))});
  ActivityPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(shown(panel), "banner 60");  // the code-entry tab is selected first
  log_.clear();
  tapNode(panel->tabsManager()->menuUIData()[1].get());
  EXPECT_EQ(shown(panel), "sign-in");
  // One touch does both, in this order: the code entry is ended first, then the tab under the
  // finger is chosen.
  EXPECT_EQ(log_, (std::vector<std::string>{"keyboard off", "made sign-in"}));
  // Over content that is no banner nothing is ended.
  log_.clear();
  tapNode(panel->tabsManager()->menuUIData()[2].get());
  EXPECT_EQ(log_, (std::vector<std::string>{"made achievements", "list 1"}));
}

TEST_F(ActivityPanelTest, TheWindowSlidesFiftyPointsUpAndBack) {
  ActivityPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  const CGPoint at = panel->position();
  panel->moveTop(true);
  advance(0.1);
  EXPECT_GT(panel->position().y, at.y);
  // Halfway through, the window must be strictly between its two places, so a jump straight to the
  // end fails. The full distance is reached by 0.2 s.
  EXPECT_LT(panel->position().y, at.y + ActivityPanel::kMoveDistance);
  advance(0.1);
  EXPECT_EQ(panel->position(), (CGPoint{at.x, at.y + ActivityPanel::kMoveDistance}));
  panel->moveTop(false);
  advance(0.2);
  EXPECT_EQ(panel->position(), at);
}

// Each case asks for the check, looks at 1.5 s that it has not run yet, ends play if the case says
// so, then waits well past the two seconds.
TEST_F(ActivityPanelTest, TheStartCheckRunsTwoSecondsAfterPlayStartsUnlessPlayEndedOrOnAChapter) {
  installHooks();
  struct Case {
    const char* what;
    double endAfter;  // seconds; below 0: play goes on
    bool onChapter;
    int checks;
  };
  const Case cases[] = {
      {"play goes on", -1, false, 1},
      {"play ends after 1.9 s", 1.9, false, 0},
      {"play ends after 2.1 s", 2.1, false, 1},
      {"on a chapter", -1, true, 0},
  };
  start(Idiom::Phone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    luckChecks_ = 0;
    // Taken from the defaults for each case, so that the chapter row of one case does not carry
    // over into the next.
    GameConfigure::StaticRows rows = GameConfigure::defaultStaticRows();
    if (c.onChapter) rows.chapter = [](std::int64_t) { return Value(Dict{{"id", 1}, {"start", 1}}); };
    GameConfigure::shared().setStaticRows(rows);
    gameworld::callHook(gameworld::worldHooks().checkStartActivity);
    advance(1.5);
    EXPECT_EQ(luckChecks_, 0);
    if (c.endAfter >= 0) {
      // 1.5 s have passed already, so an end at 1.9 s means 0.4 s more. An endAfter between 0 and
      // 1.5 would give a negative step.
      advance(c.endAfter - 1.5);
      gameworld::callHook(gameworld::worldHooks().stopActivity);
    }
    // At least 4.5 s in all, so a check that repeated every two seconds would be counted twice and
    // fail.
    advance(3.0);
    EXPECT_EQ(luckChecks_, c.checks);
    // Drops what this case left waiting, so that it cannot add to the next case's count.
    GameActivity::stopAll();
  }
}

TEST_F(ActivityPanelTest, TheLevelFiveCheckRunsOnceACharacterAndDay) {
  installHooks();
  GameConnection& link = GameConnection::share();
  // A whole number of days, so the offsets in the steps count from the start of a day: 86399 is
  // its last second, 86400 the first of the next.
  const std::int64_t day = 20000 * GameActivity::kSecondsPerDay;
  struct Step {
    std::int32_t player;
    std::int64_t time;
    int checks;  // after this refresh
  };
  // The counts add up over the steps. Player 8 is checked at the very time player 7 was, so the
  // day's check is kept for each character and not for the day alone.
  const Step steps[] = {
      {7, day + 100, 1},   {7, day + 200, 1},    // every further refresh the same day: none
      {7, day + 86399, 1}, {7, day + 86400, 2},  // the next day
      {8, day + 86400, 3},                       // another character
  };
  // The connection outlives this test, so its player and time are put back at the end.
  const std::int32_t savedPlayer = link.currentPlayerId();
  const std::int64_t savedTime = link.server_time();
  for (const Step& s : steps) {
    link.setCurrentPlayerId(s.player);
    link.setServer_time(s.time);
    gameworld::callHook(gameworld::worldHooks().checkMaxHasLuckTime);
    EXPECT_EQ(luckChecks_, s.checks) << "player " << s.player << " at " << s.time;
  }
  link.setCurrentPlayerId(savedPlayer);
  link.setServer_time(savedTime);
}

}  // namespace
