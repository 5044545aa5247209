// The guild activities page against fake replies: one "actiInfo"
// "allyOnly::1" per page; a failed reply leaves the title alone; the rows
// (cat, engraving, boss, practice from the top) with their counts, boss
// time and states on every device, four rows shorter than the phone's view
// laid from its top; the state words in the rows' ink; the boss time text
// from the reply's "weekday-a-b" (each state, missing and malformed times); the start buttons (practice
// opens the team list, the others the guild map's action, the union window
// closed first) and a drag ending on one doing nothing; the page's shared
// values cleared when it goes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "dungeons/UnionBossManager.h"
#include "engine/input/VxMenuItem.h"
#include "guild/UnionActivity.h"
#include "guild/UnionActivityItem.h"
#include "guild/UnionManager.h"
#include "guild/unionInk.h"
#include "net/gameNotifications.h"
#include "tests/guild/PracticeEntryFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/EveryDevice.h"
#include "ui/uiDevice.h"

namespace practicetest {
namespace {

using State = UnionActivityItem::State;

class UnionActivityTest : public PracticeEntryFixture {
 protected:
  void TearDown() override {
    if (page_) page_->removeFromParentAndCleanup(true);
    page_ = nullptr;
    UnionManager::stopAll();
    UnionBossManager::stopAll();
    UnionBossManager::state() = UnionBossState{};
    PracticeEntryFixture::TearDown();
  }
  // A page on the window host as the union window's page would stand,
  // answered with `data` (or not answered when null).
  UnionActivity* openPage(const vxtest::DeviceCase& device, const Value& data) {
    enterPlayer(device);
    if (page_) page_->removeFromParentAndCleanup(true);
    page_ = UnionActivity::pageWithUnionId(3);
    if (!page_) return nullptr;
    page_->setPosition(CGPoint{10, 10});
    gameui::Window::shared()->addChild(page_, 10, 13);
    advance(0.1);
    if (!data.is_null()) answer("actiInfo", success(data));
    advance(0.1);
    return page_.get();
  }
  static Value dayCounts(int cat, int grave, int boss, const char* bossTime) {
    return Value(Dict{{"cat", cat}, {"grave", grave}, {"allyBoss", boss}, {"allyBossTime", bossTime}});
  }
  static std::string labelText(VxLabelTTF* label) { return label ? label->string() : std::string("(none)"); }
  VxMenuItem* startButton(UnionActivityItem* row) const {
    VxMenu* menu = row ? row->menu() : nullptr;
    VxArray* items = menu ? menu->children() : nullptr;
    return items && items->count() > 0 ? dynamic_cast<VxMenuItem*>(items->objectAtIndex(0)) : nullptr;
  }

  Ref<UnionActivity> page_;
};

TEST_F(UnionActivityTest, OneRequestPerPageAndAFailedReplyLeavesTheTitleAlone) {
  UnionActivity* page = openPage(vxtest::kEveryDevice[0], Value());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(sent("actiInfo").size(), 1u);
  EXPECT_EQ(sent("actiInfo")[0], Value(Dict{{"allyOnly", 1}}));
  answer("actiInfo", refusal(3));
  EXPECT_TRUE(page->rows().empty());
  EXPECT_EQ(page->panel(), nullptr);
  ASSERT_NE(page->title(), nullptr);
  EXPECT_EQ(page->title()->string(), gameui::localizedText("union_activity_info"));
}

TEST_F(UnionActivityTest, RowsShowWhatIsLeftAndTheirStateFromTheTop) {
  struct Case {
    Value data;
    std::vector<State> states;        // cat, engraving, boss, practice
    std::vector<std::string> counts;  // the same rows; "(none)" without one
  };
  const std::string finished = gameui::localizedText("union_activity_finish");
  const Case cases[] = {
      {dayCounts(0, 2, 2, "3-20-30"),
       {State::Finished, State::Open, State::NotYetOpen, State::Open},
       {gameui::localizedFormat("union_activity_count", {0LL}),
        gameui::localizedFormat("union_activity_count", {2LL}),
        gameui::localizedFormat("union_activity_date",
                                {gameui::localizedText("union_activity_wednesday"), 20LL, 30LL}),
        "(none)"}},
      {dayCounts(1, 0, 1, "7-9-5"),
       {State::Open, State::Finished, State::Open, State::Open},
       {gameui::localizedFormat("union_activity_count", {1LL}),
        gameui::localizedFormat("union_activity_count", {0LL}),
        gameui::localizedText("union_activity_in_date"), "(none)"}},
      {Value(Dict{{"cat", "3"}, {"allyBoss", 3}}),
       {State::Open, State::Finished, State::Finished, State::Open},
       {gameui::localizedFormat("union_activity_count", {3LL}),
        gameui::localizedFormat("union_activity_count", {0LL}), "", "(none)"}},
  };
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(device.name) + " " + platform::toJson(c.data));
      UnionActivity* page = openPage(device, c.data);
      ASSERT_NE(page, nullptr);
      const std::vector<UnionActivityItem*> rows = page->rows();
      ASSERT_EQ(rows.size(), 4u);
      std::vector<int> types;
      std::vector<State> states;
      std::vector<std::string> counts;
      float above = 1e9f;
      for (UnionActivityItem* row : rows) {
        types.push_back(row->type());
        states.push_back(row->state());
        counts.push_back(labelText(row->countLabel()));
        // An open row has its button and no word; the others the reverse.
        EXPECT_EQ(startButton(row) != nullptr, row->state() == State::Open);
        EXPECT_EQ(row->stateLabel() != nullptr, row->state() != State::Open);
        if (row->state() == State::Finished) {
          EXPECT_EQ(labelText(row->stateLabel()), finished);
        }
        EXPECT_LT(row->position().y, above);
        above = row->position().y;
      }
      EXPECT_EQ(types, (std::vector<int>{1, 4, 5, 2}));
      EXPECT_EQ(states, c.states);
      EXPECT_EQ(counts, c.counts);
      // The first row stands at the top of the list, the list at least the
      // view's height (four phone rows, 172 points, fill the view whole).
      const float listHeight = page->listLayer()->contentSize().height;
      EXPECT_FLOAT_EQ(rows[0]->position().y + (gameui::onPad() ? 87.0f : 43.0f), listHeight);
      EXPECT_FLOAT_EQ(listHeight, gameui::onPad() ? 435.0f : 172.0f);
      // The rows end short of the scroll bar, 16 points along the view's
      // right edge; the panel holds the view with the title above it.
      const float viewWidth = UnionActivity::listPanel()->contentSize().width;
      for (UnionActivityItem* row : rows) {
        EXPECT_LE(row->position().x + row->contentSize().width, viewWidth - 16);
      }
      EXPECT_LE(UnionActivity::listPanel()->position().y + UnionActivity::listPanel()->contentSize().height,
                page->title()->position().y - 4);
      EXPECT_LE(page->title()->position().y + 8, page->contentSize().height);
    }
  }
}

// The state words are drawn in the rows' dark ink, rimmed in the same ink
// (not in black, which a tint of the ink would leave), and read on the row
// by the layout check's rules, on every device.
TEST_F(UnionActivityTest, StateWordsAreDrawnInTheRowsInkOnEveryDevice) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    // The cat and the engraving finished, the boss not open yet.
    UnionActivity* page = openPage(device, dayCounts(0, 0, 2, "3-20-30"));
    ASSERT_NE(page, nullptr);
    std::vector<VxNode*> words;
    for (UnionActivityItem* row : page->rows()) {
      if (row->stateLabel()) words.push_back(row->stateLabel());
    }
    ASSERT_EQ(words.size(), 3u);
    for (VxNode* word : words) {
      SCOPED_TRACE(labelText(dynamic_cast<VxLabelTTF*>(word)));
      // The colour most of the letters' pixels show: their solid strokes.
      std::map<std::tuple<int, int, int>, int> counts;
      for (const TextPixel& p : textPixels(scene_.get(), word)) ++counts[{p.drawn.r, p.drawn.g, p.drawn.b}];
      ASSERT_FALSE(counts.empty()) << "no letters drawn";
      const auto most = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
      const auto [r, g, b] = most->first;
      EXPECT_NEAR(r, kUnionDarkInk.r, 4);
      EXPECT_NEAR(g, kUnionDarkInk.g, 4);
      EXPECT_NEAR(b, kUnionDarkInk.b, 4);
    }
    for (VxNode* word : words) word->setVisible(false);
    clearScreen();
    scene_->visit();
    readScreen();
    const std::vector<std::uint8_t> ground = pixels_;
    for (VxNode* word : words) word->setVisible(true);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(words, &pixels_, device.idiom == Idiom::Phone, {}, &ground)) {
      ADD_FAILURE() << finding.line();
    }
  }
}

TEST(UnionActivityBossTimeTest, TheTimeTextByStateAndMalformedTimesEmpty) {
  const std::string wednesday = gameui::localizedText("union_activity_wednesday");
  struct Case {
    const char* time;
    int state;
    std::string text;
  };
  const Case cases[] = {
      {"3-20-30", 1, gameui::localizedText("union_activity_in_date")},
      {"3-20-30", 2, gameui::localizedFormat("union_activity_date", {wednesday, 20LL, 30LL})},
      {"3-20-30", 3, gameui::localizedFormat("union_activity_next_date", {wednesday, 20LL, 30LL})},
      {"3-20-30", 0, ""},
      {"3-20-30", 4, ""},
      {"", 2, ""},
      {"3-20", 2, ""},
      {"3", 1, ""},
      {"--", 1, gameui::localizedText("union_activity_in_date")},
      {"9-20-30", 2, gameui::localizedFormat("union_activity_date", {std::string(), 20LL, 30LL})},
      {"0-8-0", 3, gameui::localizedFormat("union_activity_next_date", {std::string(), 8LL, 0LL})},
      {"1-7-5-99", 2,
       gameui::localizedFormat("union_activity_date",
                               {gameui::localizedText("union_activity_monday"), 7LL, 5LL})},
      {"x-y-z", 2, gameui::localizedFormat("union_activity_date", {std::string(), 0LL, 0LL})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnionActivityItem::bossTimeText(c.time, c.state), c.text) << c.time << " state " << c.state;
  }
}

TEST_F(UnionActivityTest, StartButtonsCloseTheUnionWindowAndStartTheirActivity) {
  // The guild boss waits for its start, so entering it asks the server.
  UnionBossManager::startAll();
  GameConnection::post(kConnPost_allyBossRank_Start, Value(Dict{{"times", 60}}));
  for (int type : {2, 1, 4, 5}) {
    SCOPED_TRACE(type);
    UnionActivity* page = openPage(vxtest::kEveryDevice[1], dayCounts(2, 2, 1, "3-20-30"));
    ASSERT_NE(page, nullptr);
    UnionActivityItem* row = nullptr;
    for (UnionActivityItem* r : page->rows()) {
      if (r->type() == type) row = r;
    }
    ASSERT_NE(startButton(row), nullptr);
    UnionManager::stopAll();
    UnionBossManager::removeUnionBoss();
    const std::size_t bossEntries = sent("allyBossEnter").size();
    tapOn(startButton(row));
    EXPECT_FALSE(gameui::Window::shared()->getChildByTag(13)) << "the union window stays";
    EXPECT_EQ(UnionActivity::listPanel(), nullptr);
    EXPECT_EQ(UnionPracticeCreatJoin::shown() != nullptr, type == 2);
    EXPECT_EQ(UnionManager::pendingAction(), type == 2 ? 0 : type);
    EXPECT_EQ(sent("allyBossEnter").size() - bossEntries, type == 5 ? 1u : 0u);
    UnionPracticeCreatJoin::stopAll();
    page_ = nullptr;
  }
}

TEST_F(UnionActivityTest, ADragEndingOnAStartButtonStartsNothing) {
  UnionActivity* page = openPage(vxtest::kEveryDevice[0], dayCounts(2, 2, 1, "3-20-30"));
  ASSERT_NE(page, nullptr);
  VxMenuItem* button = startButton(page->rows()[0]);
  ASSERT_NE(button, nullptr);
  UnionManager::stopAll();
  const CGPoint on = centreOf(button);
  send(platform::TouchPhase::Began, CGPoint{on.x, on.y - 60});
  send(platform::TouchPhase::Moved, CGPoint{on.x, on.y - 30});
  send(platform::TouchPhase::Moved, on);
  send(platform::TouchPhase::Ended, on);
  advance(0.6);
  EXPECT_EQ(UnionManager::pendingAction(), 0);
  EXPECT_NE(gameui::Window::shared()->getChildByTag(13), nullptr);
  // The boss time is the page's: it goes with the page.
  EXPECT_EQ(UnionActivity::bossTime(), "3-20-30");
  page_->removeFromParentAndCleanup(true);
  page_ = nullptr;
  EXPECT_EQ(UnionActivity::bossTime(), "");
  EXPECT_EQ(UnionActivity::listPanel(), nullptr);
}

}  // namespace
}  // namespace practicetest
