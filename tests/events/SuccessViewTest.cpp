// The achievements against fake replies: the store's lists and log (ids in
// integer order, rows without static data left out, rewards text, finish
// times), its fetch and reward replies, the list view's rows and buttons (a
// drag over the reward button takes nothing), the column layout and the log
// window. Screenshots and the layout probe's judgement on every device.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "events/ActivityPanel.h"
#include "events/SuccessComponent.h"
#include "events/SuccessLog.h"
#include "events/SuccessView.h"
#include "tests/events/MerchantFixture.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tools/standin/SampleWorld.h"
#include "ui/ScreenCover.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/localizedFormat.h"

namespace eventstest {
namespace {

using platform::Dict;
using platform::Value;

// Every node of class T under `node`, in drawing order.
template <class T>
std::vector<T*> successNodesUnder(VxNode* node) {
  std::vector<T*> found;
  if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
    for (T* inner : successNodesUnder<T>(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
      found.push_back(inner);
  }
  return found;
}

class SuccessViewTest : public MerchantFixture {
 protected:
  void SetUp() override {
    MerchantFixture::SetUp();
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    auto row = [](const char* name, const char* info) { return Dict{{"name", name}, {"info", info}}; };
    ASSERT_TRUE(db.writeDB(Dict{{"2", row("勤勉", "完成三次悬赏")},
                                {"9", row("垂钓", "钓到十条鱼")},
                                {"10", row("货郎常客", "买一件货物")}},
                           "achi_day"));
    auto ever = [](const char* name, const char* title, int rid) {
      return Dict{{"name", name}, {"info", "说明"}, {"tname", title}, {"rid", rid}};
    };
    ASSERT_TRUE(db.writeDB(Dict{{"1", ever("初出茅庐", "新秀", 601)},
                                {"2", ever("名扬江湖", "侠客", 602)},
                                {"3", ever("无奖励", "无", 699)},
                                {"4", ever("A|B", "星官", 603)}},
                           "achi_eternal"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"601", Dict{{"reward", R"([{"t":"i","i":9,"c":2},{"t":"f","i":8,"c":1})"
                                     R"(,{"t":"x","i":1,"c":1},{"i":9,"c":1},{"t":"i","i":77,"c":1}])"}}},
             {"602", Dict{{"reward", "[{"}}},
             {"603", Dict{{"reward", "[]"}}}},
        "reward"));
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    SuccessLog::freeSuccessLog();
    SuccessHelper::stopAll();
    MerchantFixture::TearDown();
  }

  static std::string enterReply(std::string_view d) {
    return R"({"s":1,"f":"achiEnter","d":)" + std::string(d) + "}";
  }
  // Starts the store and answers its fetch.
  SuccessHelper& readyStore(std::string_view d) {
    SuccessHelper::start();
    answer("achiEnter", enterReply(d));
    return SuccessHelper::shared();
  }
};

TEST_F(SuccessViewTest, TheListsGoByIdValueAndLeaveOutRowsTheGameDoesNotKnow) {
  start(Idiom::Pad);
  SuccessHelper& store = readyStore(
      R"({"day":{"10":{"c":1,"n":1,"s":1},"2":{"s":0},"9":{"c":3,"n":10,"s":0},"5":{"c":1,"n":1,"s":1},"x":{"s":1},"09":{"s":1}},)"
      R"("ever":{"1":{"c":12,"n":10,"s":2}}})");
  ASSERT_TRUE(store.isReady());
  const std::vector<SuccessLine> daily = store.getSuccessesInfo(SuccessHelper::kDaily);
  ASSERT_EQ(daily.size(), 3u);
  EXPECT_EQ(daily[0], (SuccessLine{2, 1, "勤勉", "完成三次悬赏", 0, 0, 0})) << "no counts read as 0/0";
  EXPECT_EQ(daily[1].id, 9);
  EXPECT_EQ(daily[2], (SuccessLine{10, 1, "货郎常客", "买一件货物", 1, 1, 1}));
  EXPECT_EQ(store.getSuccessesInfo(SuccessHelper::kLasting),
            (std::vector<SuccessLine>{{1, 2, "初出茅庐", "说明", 12, 10, 2}}));
  for (std::int32_t kind : {0, 3, -1}) EXPECT_TRUE(store.getSuccessesInfo(kind).empty()) << kind;

  // A pushed update replaces the entries it names and keeps the others.
  store.achiUpdate(gamelinktest::json(R"({"day":{"9":{"c":10,"n":10,"s":1}},"ever":"x"})"));
  EXPECT_EQ(store.getSuccessesInfo(SuccessHelper::kDaily)[1],
            (SuccessLine{9, 1, "垂钓", "钓到十条鱼", 10, 10, 1}));
  EXPECT_EQ(store.getSuccessesInfo(SuccessHelper::kDaily).size(), 3u);
  EXPECT_EQ(store.getSuccessesInfo(SuccessHelper::kLasting).size(), 1u);
}

TEST_F(SuccessViewTest, TheLogKeepsAchievementsWithReadableRewardsInIdOrder) {
  start(Idiom::Pad);
  SuccessHelper& store =
      readyStore(R"({"finish":{"4":1700000000,"3":1700000000,"2":1700000000,"1":1700003600,"99":1}})");
  const std::vector<SuccessLogLine> log = store.getSuccessesLog();
  ASSERT_EQ(log.size(), 2u) << "no reward row, an unreadable reward text and no row are left out";
  const std::string pattern = gameui::localizedText("success_helper_date");
  EXPECT_EQ(log[0], (SuccessLogLine{1, "初出茅庐", "说明", "铁矿x2::天罡x1",
                                    SuccessHelper::finishTimeText(1700003600, pattern)}));
  EXPECT_EQ(log[1].id, 4);
  EXPECT_EQ(log[1].name, "A|B") << "a record keeps any character";
  EXPECT_EQ(log[1].rewards, "");
  EXPECT_EQ(SuccessHelper::finishTimeText(1700003600, "yyyy-MM-dd HH:mm"), "2023-11-14 23:13");
  EXPECT_EQ(SuccessHelper::finishTimeText(-5, "yyyy"), "");
}

// The log row shows its rewards apart by blanks, never the line's "::".
TEST_F(SuccessViewTest, ALogRowShowsItsRewardsApartByBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"铁矿x2::天罡x1", "铁矿x2 天罡x1"}, {"铁矿x2", "铁矿x2"},         {"", ""},
      {"铁矿x2::", "铁矿x2"},              {"::::铁矿x2::::天罡x1", "铁矿x2 天罡x1"},
  };
  for (const auto& [line, shown] : cases) EXPECT_EQ(SuccessComponent::shownRewards(line), shown) << line;
}

// A log row's rewards too many for their cell take two lines at their own
// size where the cell holds them; a short list stays on one line.
TEST_F(SuccessViewTest, RewardsTooLongForTheirCellTakeTwoLinesAtTheirSize) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    const std::pair<const char*, int> cases[] = {{"青云盔x1::天枢星魂x1::元宝x20", 2}, {"布衣x1", 1}};
    for (const auto& [rewards, lines] : cases) {
      SCOPED_TRACE(rewards);
      Ref<SuccessComponent> row = SuccessComponent::create(SuccessLogLine{1, "名扬江湖", "说明", rewards, "-"});
      ASSERT_TRUE(row);
      scene_->addChild(row);
      director_->drawScene();
      VxNode* cell = row->getChildByTag(SuccessComponent::kLogColumnTag + 2);
      ASSERT_NE(cell, nullptr);
      VxLabelTTF* shown = nullptr;
      for (VxLabelTTF* label : successNodesUnder<VxLabelTTF>(row.get())) {
        if (label->string().find("x1") != std::string::npos) shown = label;
      }
      ASSERT_NE(shown, nullptr);
      const std::string text = shown->string();
      EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), lines - 1);
      EXPECT_EQ(text.find("::"), std::string::npos);
      EXPECT_FLOAT_EQ(shown->scaleX(), 1.0f) << "not shrunk";
      EXPECT_LE(shown->contentSize().width, cell->contentSize().width);
      EXPECT_LE(shown->contentSize().height, cell->contentSize().height);
      row->removeFromParentAndCleanup(true);
    }
  }
}

TEST_F(SuccessViewTest, AFailedFetchKeepsTheOldDataAndARewardFetchesTheListsAgain) {
  start(Idiom::Pad);
  SuccessHelper& store = readyStore(R"({"day":{"10":{"c":1,"n":1,"s":1}}})");
  SuccessHelper::start();
  EXPECT_FALSE(store.isReady());
  answer("achiEnter", R"({"s":0,"f":"achiEnter","m":"busy"})");
  EXPECT_FALSE(store.isReady());
  EXPECT_EQ(store.getSuccessesInfo(SuccessHelper::kDaily).size(), 1u) << "the old data stays";
  EXPECT_FALSE(toastTexts().empty());

  const std::size_t fetches = sentOf("achiEnter").size();
  store.getReward(10, SuccessHelper::kDaily);
  store.getReward(10, SuccessHelper::kDaily);
  ASSERT_EQ(sentOf("achiReward"), (std::vector<Value>{Value(Dict{{"id", 10}, {"t", 1}})})) << "one at a time";
  answer("achiReward", R"({"s":0,"f":"achiReward","m":"no"})");
  EXPECT_EQ(sentOf("achiEnter").size(), fetches) << "a refusal changes nothing";
  store.getReward(10, SuccessHelper::kDaily);
  answer("achiReward", R"({"s":1,"f":"achiReward","d":{"coin1":1500}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1500);
  EXPECT_EQ(sentOf("achiEnter").size(), fetches + 1) << "the lists are fetched again";
}

TEST_F(SuccessViewTest, RowsShowProgressStateAndTitlesAndADragTakesNoReward) {
  start(Idiom::Pad);
  Ref<SuccessView> view = SuccessView::viewWithDimension(700, 400);
  answer("achiEnter", enterReply(R"({"day":{"2":{"c":3,"n":3,"s":1},"9":{"c":1,"n":3,"s":0},"10":{"s":2}},)"
                                 R"("ever":{"1":{"c":12,"n":10,"s":2},"2":{"c":0,"n":1,"s":0}}})"));
  scene_->addChild(view, 5);
  director_->drawScene();  // rows draw their parts when first drawn on the screen
  std::vector<SuccessComponent*> rows = successNodesUnder<SuccessComponent>(view.get());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(view->getChildByTag(SuccessView::kLogButtonTag), nullptr) << "the daily list has no log button";
  // 3/3 plain, 1/3 rich text with the done count pale red, 0/0 none.
  auto labels = [](SuccessComponent* row) {
    std::vector<std::string> texts;
    for (VxLabelTTF* label : successNodesUnder<VxLabelTTF>(row)) texts.push_back(label->string());
    return texts;
  };
  EXPECT_EQ(labels(rows[0]), (std::vector<std::string>{"勤勉", "完成三次悬赏", "( 3/3 )"}));
  EXPECT_EQ(labels(rows[1]), (std::vector<std::string>{"垂钓", "钓到十条鱼"}));
  const std::vector<gameui::StringSprite*> progress = successNodesUnder<gameui::StringSprite>(rows[1]);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]->contentStr().value_or(""), "( |1#FFE5E5#14#0|/3 )");
  {
    // And it shows on the screen, inside the list's clip: the pale red done count
    // and the yellow rest inside its box.
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const CGRect box = vxtest::worldBox(progress[0]);
    int red = 0;
    int yellow = 0;
    for (float y = box.origin.y; y < box.origin.y + box.size.height; y += 0.5f) {
      for (float x = box.origin.x; x < box.origin.x + box.size.width; x += 0.5f) {
        const auto pixel = atPoint(x, y);
        if (pixel.r > 230 && pixel.g > 200 && pixel.g < 245 && pixel.b > 200 && pixel.b < 245) ++red;
        if (pixel.r > 200 && pixel.g > 200 && pixel.b < 80) ++yellow;
      }
    }
    EXPECT_GT(red, 0) << "the done count is not on the screen";
    EXPECT_GT(yellow, 0) << "the goal is not on the screen";
  }
  EXPECT_EQ(labels(rows[2]), (std::vector<std::string>{"货郎常客", "买一件货物"}));
  EXPECT_NE(rows[0]->getChildByTag(SuccessComponent::kStateTag), nullptr);

  // A finger that drags the list and lifts over the button takes nothing;
  // a tap takes the reward.
  VxNode* button = rows[0]->getChildByTag(SuccessComponent::kStateTag);
  const CGPoint at =
      button->convertToWorldSpace(CGPoint{button->contentSize().width / 2, button->contentSize().height / 2});
  send(platform::TouchPhase::Began, at);
  send(platform::TouchPhase::Moved, CGPoint{at.x, at.y + 40});
  send(platform::TouchPhase::Moved, at);
  send(platform::TouchPhase::Ended, at);
  advance(0.6);
  EXPECT_TRUE(sentOf("achiReward").empty());
  tapNode(button);
  EXPECT_EQ(sentOf("achiReward"), (std::vector<Value>{Value(Dict{{"id", 2}, {"t", 1}})}));

  // The lasting list reuses the view: a taken one shows its title alone.
  view->removeFromParentAndCleanup(true);
  view->setType(SuccessHelper::kLasting);
  scene_->addChild(view, 5);
  director_->drawScene();
  rows = successNodesUnder<SuccessComponent>(view.get());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(labels(rows[0]),
            (std::vector<std::string>{gameui::localizedFormat("success_view_arrive", {"新秀"})}));
  EXPECT_EQ(rows[0]->getChildByTag(SuccessComponent::kStateTag), nullptr);
  EXPECT_NE(view->getChildByTag(SuccessView::kLogButtonTag), nullptr);
}

// Progress counted past the goal (17 fates for a goal of one) reads as the
// goal reached, never "17/1".
TEST_F(SuccessViewTest, ProgressPastItsGoalShowsTheGoalReached) {
  start(Idiom::Pad);
  Ref<SuccessView> view = SuccessView::viewWithDimension(700, 400);
  answer("achiEnter", enterReply(R"({"day":{"2":{"c":17,"n":1,"s":1},"9":{"c":12,"n":10,"s":1},)"
                                 R"("10":{"c":3,"n":3,"s":1}},"ever":{}})"));
  scene_->addChild(view, 5);
  director_->drawScene();
  const std::vector<SuccessComponent*> rows = successNodesUnder<SuccessComponent>(view.get());
  ASSERT_EQ(rows.size(), 3u);
  const char* shown[] = {"( 1/1 )", "( 10/10 )", "( 3/3 )"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> texts;
    for (VxLabelTTF* label : successNodesUnder<VxLabelTTF>(rows[i])) texts.push_back(label->string());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), shown[i]);
  }
}

TEST_F(SuccessViewTest, ARowDrawsItsPartsOnlyOnceItComesOnTheScreen) {
  start(Idiom::Pad);
  std::string day = "{";
  for (int i = 0; i < 3; ++i)
    day += std::string(i ? "," : "") + R"(")" + std::to_string(std::array{2, 9, 10}[i]) +
           R"(":{"c":1,"n":3,"s":0})";
  Ref<SuccessView> view = SuccessView::viewWithDimension(700, 60);
  answer("achiEnter", enterReply(R"({"day":)" + day + "}}"));
  scene_->addChild(view, 5);
  director_->drawScene();
  std::vector<SuccessComponent*> rows = successNodesUnder<SuccessComponent>(view.get());
  ASSERT_EQ(rows.size(), 3u);
  // The view shows the first row: the last is not drawn until the list
  // scrolls to it.
  SuccessComponent* unseen = rows[2];
  const std::size_t bare = unseen->children() ? unseen->children()->count() : 0;
  EXPECT_GT(rows[0]->children()->count(), bare);
  auto* panel = dynamic_cast<VxPanel*>(view->getChildByTag(SuccessView::kPanelTag));
  ASSERT_NE(panel, nullptr);
  panel->updateContentToBottom();
  director_->drawScene();
  EXPECT_GT(unseen->children()->count(), bare) << "drawn once on the screen";
}

TEST_F(SuccessViewTest, AnEmptyListLeavesTheViewBlankAndTheLogButtonOpensTheLog) {
  start(Idiom::Pad);
  Ref<SuccessView> view = SuccessView::viewWithDimension(700, 400);
  view->setType(SuccessHelper::kLasting);
  scene_->addChild(view, 5);
  EXPECT_EQ(view->children() ? view->children()->count() : 0u, 0u) << "nothing before the store is ready";
  answer("achiEnter", enterReply(R"({"ever":{},"finish":{"1":1700003600}})"));
  EXPECT_EQ(view->children() ? view->children()->count() : 0u, 0u) << "an empty list, no log button";

  SuccessHelper::start();
  answer("achiEnter", enterReply(R"({"ever":{"2":{"s":0}},"finish":{"1":1700003600}})"));
  VxNode* logButton = view->getChildByTag(SuccessView::kLogButtonTag);
  ASSERT_NE(logButton, nullptr);
  view->showSuccessLog(nullptr);
  advance(0.5);
  auto* log = dynamic_cast<SuccessLog*>(gameui::Window::existing()->getChildByTag(SuccessLog::kWindowType));
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(SuccessLog::keptLines().size(), 1u);
  EXPECT_EQ(successNodesUnder<SuccessComponent>(log).size(), 1u);
  log->closeWindowTapped(nullptr);
  advance(0.5);
  EXPECT_EQ(gameui::Window::existing()->getChildByTag(SuccessLog::kWindowType), nullptr);
  EXPECT_TRUE(SuccessLog::keptLines().empty()) << "freed when the log leaves";
}

// Where the log hides what lies under it, something of its own is drawn over
// every point of the screen: its frame left bare black at the screen's edges
// (below it on the 480-point phone, at both sides on the 568-point one).
TEST_F(SuccessViewTest, ALogHidingTheViewLeavesNoBareEdgeOnTheScreen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    Ref<SuccessLog> log = SuccessLog::node();
    scene_->addChild(log, 5);
    const CGSize screen = VxDirector::sharedDirector()->winSize();
    bool hides = false;
    bool covered = false;
    for (std::uint32_t i = 0; log->children() && i < log->children()->count(); ++i) {
      auto* part = static_cast<VxNode*>(log->children()->objectAtIndex(i));
      if (dynamic_cast<gameui::ScreenCover*>(part)) {
        hides = true;
        continue;
      }
      const CGRect box = vxtest::worldBox(part);
      covered = covered || (part->visible() && box.origin.x <= 0.01f && box.origin.y <= 0.01f &&
                            box.origin.x + box.size.width >= screen.width - 0.01f &&
                            box.origin.y + box.size.height >= screen.height - 0.01f);
    }
    if (device.idiom != Idiom::Pad) {
      EXPECT_TRUE(hides) << "a phone's log hides the view";
    }
    if (hides) {
      EXPECT_TRUE(covered) << "the screen shows bare where the log's frame does not reach";
    }
    log->removeFromParentAndCleanup(true);
  }
}

// A log without a line says so in its box; with lines, the rows take its place.
TEST_F(SuccessViewTest, AnEmptyLogSaysSoInItsBox) {
  start(Idiom::Pad);
  SuccessLog::freeSuccessLog();
  Ref<SuccessLog> log = SuccessLog::node();
  scene_->addChild(log, 5);
  auto* none = dynamic_cast<VxLabelTTF*>(log->getChildByTag(SuccessLog::kEmptyTag));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->string(), gameui::localizedText("boss_rank_empty"));
  const CGRect box = SuccessLog::box();
  EXPECT_FLOAT_EQ(none->position().x, box.origin.x + box.size.width / 2);
  EXPECT_FLOAT_EQ(none->position().y, box.origin.y + box.size.height / 2);
  EXPECT_EQ(log->getChildByTag(SuccessLog::kPanelTag), nullptr);

  SuccessLog::addSuccessLog({SuccessLogLine{1, "初出茅庐", "说明", "铁矿x2", "2023-11-14"}});
  log->showLogs();
  EXPECT_EQ(log->getChildByTag(SuccessLog::kEmptyTag), nullptr);
  EXPECT_NE(log->getChildByTag(SuccessLog::kPanelTag), nullptr);
  log->removeFromParentAndCleanup(true);
}

TEST_F(SuccessViewTest, TheColumnLayoutStacksChildrenTopDownWithTheGap) {
  start(Idiom::Pad);
  Ref<VxLayer> layer = VxLayer::node();
  successLinearLayout(*layer, 10);
  EXPECT_EQ(layer->contentSize().width, 0);
  EXPECT_EQ(layer->contentSize().height, 10);
  Ref<VxNode> first = VxNode::node();
  first->setContentSize(CGSize{80, 40});
  Ref<VxNode> second = VxNode::node();
  second->setContentSize(CGSize{120, 50});
  layer->addChild(first);
  layer->addChild(second);
  successLinearLayout(*layer, 10);
  EXPECT_EQ(layer->contentSize().width, 120);
  EXPECT_EQ(layer->contentSize().height, 120);
  EXPECT_EQ(first->position().y + 20, 110) << "the first row's top 10 below the layer's top";
  EXPECT_EQ(second->position().y - 25, 10) << "the second row's bottom 10 above the layer's bottom";
  EXPECT_EQ(first->position().x - 40, 0);
  EXPECT_EQ(second->position().x - 60, 0);
}

// ---- The layout on every device ----

class SuccessLayoutTest : public SuccessViewTest, public ::testing::WithParamInterface<vxtest::DeviceCase> {};

// The sample world's achievements, titles, rewards and what they give, as a
// player who has reached some of them sees them: every count at most its
// goal, finished ones ready to take or taken, and a log of those finished.
void writeSampleAchievements() {
  static const std::optional<standin::SampleWorld> world = standin::SampleWorld::load();
  ASSERT_TRUE(world);
  GameDB& db = *GameDB::shared();
  for (const char* name : {"achi_day", "achi_eternal", "reward", "item", "equip", "fate"}) {
    const boost::json::value* table = world->table(name);
    ASSERT_TRUE(table && table->is_array()) << name;
    Dict rows;
    for (const Value& row : table->as_array()) rows[platform::stringValue(platform::get(row, "id"))] = row;
    ASSERT_TRUE(db.writeDB(rows, name));
  }
}

// Progress of each row of a sample table: the goal is its "n" (1 without
// one); the rows take turns at being under way, ready to take and taken.
std::string sampleProgress(const char* table, std::string* finish) {
  static const std::optional<standin::SampleWorld> world = standin::SampleWorld::load();
  std::string out = "{";
  int turn = 0;
  for (const Value& row : world->table(table)->as_array()) {
    const std::int64_t goal = std::max<std::int64_t>(1, platform::int64Value(platform::get(row, "n")));
    const int state = turn++ % 3;  // 0 under way, 1 ready, 2 taken
    const std::int64_t count = state == 0 ? goal / 2 : goal;
    const std::string id = std::to_string(platform::int64Value(platform::get(row, "id")));
    out += std::string(out.size() > 1 ? "," : "") + "\"" + id + "\":{\"c\":" + std::to_string(count) +
           ",\"n\":" + std::to_string(goal) + ",\"s\":" + std::to_string(state) + "}";
    if (finish && state > 0) {
      *finish += std::string(finish->size() > 1 ? "," : "") + "\"" + id +
                 "\":" + std::to_string(1700000000 + 86400 * turn);
    }
  }
  return out + "}";
}

bool successNear(const std::uint8_t* p, const std::uint8_t c[3]) {
  return std::abs(p[0] - c[0]) + std::abs(p[1] - c[1]) + std::abs(p[2] - c[2]) <= 96;
}

// The count done of each row under way ("( done/needed )" with the done part
// in a colour of its own) reads on the row itself in the frame `pixels` (RGBA,
// top row first): at least 3:1 against the row's ground around the words,
// not only against the thin dark outline ringing its letters, and lighter
// than that ground, as the rest of the count is: a dark letter inside its
// dark outline shows only as a blot.
void expectDoneCountsRead(VxNode* root, const std::vector<std::uint8_t>& pixels, int width, int height,
                          int scale) {
  int judged = 0;
  for (gameui::StringSprite* text : successNodesUnder<gameui::StringSprite>(root)) {
    VxSprite* sprite = text->textSprite();
    const auto& glyphs = text->layout().glyphs;
    if (!sprite || !text->visible() || glyphs.empty()) continue;
    const _vxColor3B frame = glyphs.front().color;
    std::vector<std::array<std::uint8_t, 3>> inks;
    std::optional<std::array<std::uint8_t, 3>> done;
    for (const auto& glyph : glyphs) {
      const std::array<std::uint8_t, 3> ink{glyph.color.r, glyph.color.g, glyph.color.b};
      if (std::find(inks.begin(), inks.end(), ink) == inks.end()) inks.push_back(ink);
      if (glyph.color.r != frame.r || glyph.color.g != frame.g || glyph.color.b != frame.b) done = ink;
    }
    if (!done) continue;
    inks.push_back({0, 0, 0});  // the outline
    const CGRect box = vxtest::worldBox(sprite);
    const int x0 = std::clamp(static_cast<int>(std::floor(box.origin.x * scale)), 0, width);
    const int x1 = std::clamp(static_cast<int>(std::ceil((box.origin.x + box.size.width) * scale)), 0, width);
    const int y0 =
        std::clamp(height - static_cast<int>(std::ceil((box.origin.y + box.size.height) * scale)), 0, height);
    const int y1 = std::clamp(height - static_cast<int>(std::floor(box.origin.y * scale)), 0, height);
    long inked = 0, grounds = 0;
    double ground[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        if (successNear(p, done->data())) ++inked;
        if (std::any_of(inks.begin(), inks.end(),
                        [p](const auto& ink) { return successNear(p, ink.data()); })) {
          continue;
        }
        ++grounds;
        for (int c = 0; c < 3; ++c) ground[c] += p[c];
      }
    }
    ASSERT_GT(inked, 0) << "the count done is not drawn in its colour";
    ASSERT_GT(grounds, 0);
    const std::uint8_t under[3] = {static_cast<std::uint8_t>(ground[0] / grounds),
                                   static_cast<std::uint8_t>(ground[1] / grounds),
                                   static_cast<std::uint8_t>(ground[2] / grounds)};
    EXPECT_GE(vxtest::contrast(done->data(), under), 3.0)
        << "done count #" << std::hex << int((*done)[0]) << ' ' << int((*done)[1]) << ' ' << int((*done)[2])
        << " on " << int(under[0]) << ' ' << int(under[1]) << ' ' << int(under[2]);
    EXPECT_GT(vxtest::luminance(done->data()), vxtest::luminance(under))
        << "done count #" << std::hex << int((*done)[0]) << ' ' << int((*done)[1]) << ' ' << int((*done)[2])
        << " darker than " << int(under[0]) << ' ' << int(under[1]) << ' ' << int(under[2]);
    ++judged;
  }
  EXPECT_GT(judged, 0) << "no row under way";
}

TEST_P(SuccessLayoutTest, TheListsAndTheLogFitTheDevice) {
  watchEventsPictures();
  start(GetParam().idiom, GetParam().tall);
  ASSERT_NO_FATAL_FAILURE(writeSampleAchievements());
  const CGSize screen{static_cast<float>(viewWidth_), static_cast<float>(viewHeight_)};
  Ref<SuccessView> view = SuccessView::viewWithDimension(screen.width * 0.8f, screen.height * 0.8f);
  view->setPosition(CGPoint{screen.width * 0.1f, screen.height * 0.1f});
  std::string finish = "{";
  const std::string ever = sampleProgress("achi_eternal", &finish);
  const std::string day = sampleProgress("achi_day", nullptr);
  answer("achiEnter", enterReply("{\"day\":" + day + ",\"ever\":" + ever + ",\"finish\":" + finish + "}}"));
  view->setType(SuccessHelper::kLasting);
  scene_->addChild(view, 5);
  judgeEventsScreen("achievements-lasting", view.get(), GetParam().profile);
  expectDoneCountsRead(view.get(), pixels_, viewWidth_ * scale_, viewHeight_ * scale_, scale_);
  view->removeFromParentAndCleanup(true);
  view->setType(SuccessHelper::kDaily);
  scene_->addChild(view, 5);
  judgeEventsScreen("achievements-daily", view.get(), GetParam().profile);
  expectDoneCountsRead(view.get(), pixels_, viewWidth_ * scale_, viewHeight_ * scale_, scale_);
  view->showSuccessLog(nullptr);
  view->removeFromParentAndCleanup(true);
  advance(0.5);
  VxNode* log = gameui::Window::existing()->getChildByTag(SuccessLog::kWindowType);
  ASSERT_NE(log, nullptr);
  judgeEventsScreen("achievements-log", log, GetParam().profile);
}

// The left and right screen x of a box of `node`'s own coordinates.
std::pair<float, float> successSpan(VxNode& node, const CGRect& box) {
  const float a = node.convertToWorldSpace(box.origin).x;
  const float b = node.convertToWorldSpace(CGPoint{box.origin.x + box.size.width, box.origin.y}).x;
  return {std::min(a, b), std::max(a, b)};
}

std::pair<float, float> successSpan(VxNode& node) {
  return successSpan(node, CGRect{{0, 0}, node.contentSize()});
}

// Every row under `root`, and the panel they scroll in, lie across within
// `across` (screen x).
void successExpectRowsWithin(VxNode& root, VxNode& panel, std::pair<float, float> across) {
  constexpr float kSlack = 0.01f;
  std::vector<VxNode*> judged{&panel};
  for (SuccessComponent* row : successNodesUnder<SuccessComponent>(&root)) judged.push_back(row);
  ASSERT_GT(judged.size(), 1u) << "no rows";
  for (VxNode* node : judged) {
    const auto [left, right] = successSpan(*node);
    EXPECT_GE(left, across.first - kSlack) << "sticks out on the left by " << across.first - left;
    EXPECT_LE(right, across.second + kSlack) << "sticks out on the right by " << right - across.second;
  }
}

TEST_P(SuccessLayoutTest, TheRowsStandInsideTheActivityWindowsContentAreaAndTheLogsBox) {
  start(GetParam().idiom, GetParam().tall);
  // The view as the activity window makes it.
  const CGRect area = ActivityPanel::contentArea();
  Ref<SuccessView> view = SuccessView::viewWithDimension(area.size.width, area.size.height);
  view->setPosition(area.origin);
  answer(
      "achiEnter",
      enterReply(R"({"day":{"2":{"c":3,"n":3,"s":1},"9":{"c":1,"n":3,"s":0}},)"
                 R"("ever":{"1":{"c":1,"n":1,"s":2},"2":{"c":0,"n":3,"s":0}},"finish":{"1":1700000000}})"));
  for (const std::int32_t type : {SuccessHelper::kDaily, SuccessHelper::kLasting}) {
    SCOPED_TRACE(type);
    view->setType(type);
    scene_->addChild(view, 5);
    advance(0.2);
    VxNode* panel = view->getChildByTag(SuccessView::kPanelTag);
    ASSERT_NE(panel, nullptr);
    successExpectRowsWithin(*view, *panel, successSpan(*view));
    view->removeFromParentAndCleanup(true);
  }

  view->showSuccessLog(nullptr);
  advance(0.5);
  auto* log = dynamic_cast<SuccessLog*>(gameui::Window::existing()->getChildByTag(SuccessLog::kWindowType));
  ASSERT_NE(log, nullptr);
  VxNode* logPanel = log->getChildByTag(SuccessLog::kPanelTag);
  ASSERT_NE(logPanel, nullptr);
  successExpectRowsWithin(*log, *logPanel, successSpan(*log, SuccessLog::box()));
  // The box stands in the middle of the log's frame across.
  const auto [boxLeft, boxRight] = successSpan(*log, SuccessLog::box());
  const auto [logLeft, logRight] = successSpan(*log);
  EXPECT_NEAR(boxLeft - logLeft, logRight - boxRight, 1.0f) << "the box's margins left and right";
}

// On a phone the log hides what lies under it, the HUD and the map, even
// where its frame leaves them a strip at each side (the 4-inch phone): they
// would show cut by its edges. On the pad they stay around it.
TEST_P(SuccessLayoutTest, OnAPhoneTheLogHidesWhatLiesUnderIt) {
  start(GetParam().idiom, GetParam().tall);
  const int before = gameui::screenCovers();
  Ref<SuccessView> view = SuccessView::viewWithDimension(400, 300);
  view->showSuccessLog(nullptr);
  advance(0.5);
  ASSERT_NE(gameui::Window::existing()->getChildByTag(SuccessLog::kWindowType), nullptr);
  EXPECT_EQ(gameui::screenCovers() > before, GetParam().idiom == Idiom::Phone);
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);
  EXPECT_EQ(gameui::screenCovers(), before) << "the cover leaves with the log";
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, SuccessLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace eventstest
