// The quest window, opened through the window host over a running scene with
// the application's pictures: which tabs there are, in which order, which are
// locked and which one opens; the package and level-up notifications; the
// list (done quests left out, the first selected, taps); the details (the
// level a locked main quest still needs, currency rewards and their rows
// replaced whole by the next quest's); the find-road button and the close
// button; the reward box (its drop, the shake, "bfTaskBox" only on the bounty
// tab and once at a time, the opened box shown one second per reward, a
// failure leaving the box up), a box reply that comes after the window
// closed still merged into the record, and the window closed with its box up
// (by its button at each stage of the box, by the host's end) leaving no touch
// handler behind, the next window's tabs and list taking taps. Screenshots on
// both devices.

#include "quest/TaskPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConnectionHelper.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "net/gameNotifications.h"
#include "platform/foundation/WeakRef.h"
#include "platform/image/PngCodec.h"
#include "quest/Task.h"
#include "quest/TaskDetail.h"
#include "quest/TaskDetailList.h"
#include "quest/TaskList.h"
#include "quest/TaskManager.h"
#include "quest/TaskOfferPanel.h"
#include "quest/installQuestUiHooks.h"
#include "quest/taskPanelState.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameMoney.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"
#include "world/Intro.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;
using Idiom = platform::DeviceProfile::Idiom;

// Quests of the sample: main 1 and 2 (2 needs level 30), branch 21, hidden
// 41, bounty 31. Rewards: 501 three currencies and two entries that are no
// currency rows; 502 one row; 503 eight rows (ids repeat); 504 no JSON list.
// Each quest's description, as the sample's quests read.
std::string questWindowInfo(const std::string& name) {
  static const std::pair<const char*, const char*> kInfo[] = {
      {"初到小镇", "去镇长那里报到，听听镇上最近出了什么事。"},
      {"铁匠的请求", "铁匠缺一批好铁，替他去矿洞走一趟。"},
      {"守夜", "今晚轮到你在镇口守夜，小心山贼偷袭。"},
      {"旧信", "把这封旧信交给钱庄掌柜。"},
      {"药草", "帮医者采些止血的药草回来。"},
      {"悬赏", "镇外山贼作乱，击败他们领取赏金。"},
      {"密信", "暗中查明密信的来历。"},
  };
  for (const auto& [quest, info] : kInfo) {
    if (name == quest) return info;
  }
  return name;
}

Dict questWindowRow(int type, const char* name, const char* unlock, int rid) {
  return Dict{{"type", type},     {"name", name}, {"info", questWindowInfo(name)},
              {"unlock", unlock}, {"rid", rid},   {"step", "{\"count\": 1, \"step\": [{\"action\": 2}]}"}};
}

std::string questWindowReward(std::initializer_list<std::tuple<const char*, int, int>> entries) {
  List list;
  for (const auto& [t, i, c] : entries) list.push_back(Dict{{"t", t}, {"i", i}, {"c", c}});
  return platform::toJson(Value(list));
}

class TaskPanelTest : public worldtest::RolesFixture {
 protected:
  TaskPanelTest() { bundleResources_ = true; }

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"1", questWindowRow(1, "初到小镇", "", 501)},
                                {"2", questWindowRow(1, "铁匠的请求", "level:30:99", 502)},
                                {"3", questWindowRow(1, "守夜", "", 503)},
                                {"4", questWindowRow(1, "旧信", "", 504)}},
                           "task_1"));
    ASSERT_TRUE(db.writeDB(Dict{{"21", questWindowRow(2, "药草", "", 502)}}, "task_2"));
    ASSERT_TRUE(db.writeDB(Dict{{"31", questWindowRow(3, "悬赏", "", 502)}}, "task_3"));
    ASSERT_TRUE(db.writeDB(Dict{{"41", questWindowRow(4, "密信", "", 502)}}, "task_4"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"501", Dict{{"id", 501},
                          {"reward", questWindowReward({{"i", 1, 100}, {"i", 4, 50}, {"i", 7, 9}, {"e", 2, 1},
                                                 {"i", 0, 5}, {"i", 2, 3}})}}},
             {"502", Dict{{"id", 502}, {"reward", questWindowReward({{"i", 3, 8}})}}},
             {"503", Dict{{"id", 503},
                          {"reward", questWindowReward({{"i", 1, 1}, {"i", 2, 2}, {"i", 3, 3}, {"i", 4, 4},
                                                 {"i", 5, 5}, {"i", 6, 6}, {"i", 1, 7}, {"i", 2, 8}})}}},
             {"504", Dict{{"id", 504}, {"reward", "{\"t\": \"i\", \"i\": 1, \"c\": 1}"}}}},
        "reward"));
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
  }

  void TearDown() override {
    GameConnectionHelper::stopAll();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    GameEffects::remove();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    Intro::stopAll();
    TaskManager::stopAll();
    questwindow::setTaskPanelBusy(false);
    questwindow::setSelectedTaskType(0);
    GameResourceLoader::purgeShared();
    RolesFixture::TearDown();
  }

  // Player 7 at `level` with these functions open and these quests
  // ({user quest id, quest id, status}); the manager's lists built from it.
  struct Held {
    int id, tid, status;
  };
  void enter(int level, std::initializer_list<int> functions, std::initializer_list<Held> quests) {
    std::uint32_t mask = 0;
    for (int function : functions) mask |= 1u << function;
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("rid", 1)
        .player("name", "Own")
        .player("level", level)
        .player("coin1", 1000)
        .player("coin2", 10)
        .player("coin3", 0)
        .player(playerrecord::player::kFunctions, platform::Value(playerrecord::functionMaskText(mask).c_str()));
    for (const Held& q : quests) record.quest(q.id, q.tid, 0, q.status);
    GameConfigure::shared().initPlayerData(record.build());
    TaskManager::shared()->reloadNewTaskList();
  }

  // Window 5 through the host on the device.
  TaskPanel* open(Idiom idiom, bool tall = false) {
    start(idiom, tall);
    gameui::Window::setPanelMakers(questWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(TaskPanel::kWindowType, true), 1);
    advance(0.5);
    return TaskPanel::current();
  }

  // The tab types in list order and the locked ones.
  static std::vector<int> order(TaskPanel* panel) { return panel->taskList()->tabTypes(); }
  static std::set<int> locked(TaskPanel* panel) {
    std::set<int> out;
    for (int type : order(panel)) {
      if (panel->taskList()->itemOfType(type)->isLock()) out.insert(type);
    }
    return out;
  }
  // The selected tab, 0 for none.
  static int selectedTab(TaskPanel* panel) {
    for (int type : order(panel)) {
      if (panel->taskList()->itemOfType(type)->isMenuSelect()) return type;
    }
    return 0;
  }
  // The names of the listed quests.
  static std::vector<std::string> listed(TaskPanel* panel) {
    std::vector<std::string> out;
    for (const auto& item : panel->taskDetailList()->items())
      out.push_back(platform::stringValue(platform::get(item->getTask()->taskInfo(), "name")));
    return out;
  }
  static std::string shownTitle(TaskPanel* panel) { return panel->taskDetail()->titleLabel()->string(); }

  // The world position of a node's centre, in GL points.
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest live request whatever its target.
  void answerNewest(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty());
    link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), reply), 0);
  }

  // A "bfTaskBox" reply raising coin1 to 1,500 with coin2 and experience
  // (three reward entries), or coin1 alone to 1,700.
  static std::string boxReply(bool three) {
    return three ? R"({"s": 1, "f": "bfTaskBox", "d": {"coin1": 1500, "coin2": 30, "exp": 40}})"
                 : R"({"s": 1, "f": "bfTaskBox", "d": {"coin1": 1700}})";
  }
  static std::int64_t coin1() {
    return platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1"));
  }
};

TEST_F(TaskPanelTest, TabsFollowTheOpenFunctionsAndTheQuestsHeld) {
  struct Case {
    const char* what;
    std::vector<int> functions;
    std::vector<Held> quests;
    std::vector<int> order;
    std::set<int> locked;
    int opened;  // the selected tab and the selected type
    bool storyDone = false;  // every main quest completed
  };
  const std::vector<Case> cases = {
      {"main quests only", {}, {{1, 1, 0}}, {1, 3, 2, 4}, {2, 3, 4}, 1},
      {"bounty open: first and opened", {17}, {{1, 1, 0}}, {3, 1, 2, 4}, {2, 4}, 3},
      {"branch held, branch closed", {}, {{1, 1, 0}, {2, 21, 0}}, {1, 3, 2, 4}, {2, 3, 4}, 1},
      {"branch held and open, hidden held", {16, 18}, {{1, 1, 0}, {2, 21, 0}, {3, 41, 0}}, {1, 3, 2, 4}, {3}, 1},
      // The story's main quests all done: the main tab is locked, so the
      // window opens on the first tab it can show.
      {"no main quest left, branch held and open", {16}, {{2, 21, 0}}, {1, 3, 2, 4}, {1, 3, 4}, 2, true},
      {"no main quest left, hidden held", {}, {{3, 41, 0}}, {1, 3, 2, 4}, {1, 2, 3}, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t mask = 0;
    for (int function : c.functions) mask |= 1u << function;
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("level", 10).player(playerrecord::player::kFunctions, platform::Value(playerrecord::functionMaskText(mask).c_str()));
    for (const Held& q : c.quests) record.quest(q.id, q.tid, 0, q.status);
    if (c.storyDone) record.completedQuests({1, 2, 3, 4});
    TaskManager::stopAll();  // the quests of the case before go
    GameConfigure::shared().initPlayerData(record.build());
    TaskManager::shared()->reloadNewTaskList();

    TaskPanel* panel = open(Idiom::Pad);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(order(panel), c.order);
    EXPECT_EQ(locked(panel), c.locked);
    EXPECT_EQ(selectedTab(panel), c.opened);
    EXPECT_EQ(questwindow::selectedTaskType(), c.opened);
    const bool board = c.opened == 3;
    EXPECT_EQ(panel->taskOfferPanel()->visible(), board);
    EXPECT_EQ(panel->taskDetailList()->visible(), !board);
    if (board) {
      EXPECT_FALSE(panel->taskDetail()->visible());
      EXPECT_EQ(sentOf("bfTaskEnter").size(), 1u);  // the board loads as it shows
    } else {
      EXPECT_FALSE(listed(panel).empty()) << "the opened tab lists its quests";
    }
    // Taps on a locked tab change nothing.
    for (int type : c.locked) {
      tap(centreOf(panel->taskList()->itemOfType(type)));
      EXPECT_EQ(selectedTab(panel), c.opened);
    }
    gameui::Window::stopAll();
    advance(0.1);
    EXPECT_EQ(questwindow::selectedTaskType(), 0);  // nothing open
    socket_.writes.clear();
  }
}

TEST_F(TaskPanelTest, TheRunningQuestsTypeOpensWhenTheBoardIsClosed) {
  enter(10, {16, 18}, {{1, 1, 0}, {2, 21, 0}, {3, 41, 0}});
  TaskManager* manager = TaskManager::shared();
  manager->setRuningTask(manager->getUserTaskById(3));
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(selectedTab(panel), 4);
  EXPECT_EQ(listed(panel), std::vector<std::string>{"密信"});
  manager->setRuningTask(nullptr);
  gameui::Window::stopAll();
  advance(0.1);

  // A running branch quest while branch quests are closed: its tab is
  // locked, and the window opens on the main tab with its list.
  TaskManager::stopAll();
  enter(10, {}, {{1, 1, 0}, {2, 21, 0}});
  manager = TaskManager::shared();
  manager->setRuningTask(manager->getUserTaskById(2));
  panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(selectedTab(panel), 1);
  EXPECT_EQ(listed(panel), std::vector<std::string>{"初到小镇"});
  manager->setRuningTask(nullptr);
}

TEST_F(TaskPanelTest, APackageUpdateTurnsToTheBountyTabOnlyWhenItIsOpen) {
  // Board open: from the main tab back to the board.
  enter(10, {17}, {{1, 1, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  tap(centreOf(panel->taskList()->itemOfType(1)));
  EXPECT_EQ(selectedTab(panel), 1);
  EXPECT_TRUE(panel->taskDetailList()->visible());
  GameConnection::post(kConnPost_updatePackage, Value(Dict{}));
  EXPECT_EQ(selectedTab(panel), 3);
  EXPECT_TRUE(panel->taskOfferPanel()->visible());
  EXPECT_FALSE(panel->taskDetailList()->visible());

  // A level-up has the board load again at its next showing.
  panel->taskOfferPanel()->setNeedLoad(false);
  socket_.writes.clear();
  GameConnection::post(kConnPost_updatePlayerUpLevel, Value(Dict{}));
  EXPECT_EQ(sentOf("bfTaskEnter").size(), 1u);
  gameui::Window::stopAll();
  advance(0.1);

  // Board closed and locked: the shown tab stays, the type is recorded.
  enter(10, {}, {{1, 1, 0}});
  panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  GameConnection::post(kConnPost_updatePackage, Value(Dict{}));
  EXPECT_EQ(selectedTab(panel), 1);
  EXPECT_EQ(questwindow::selectedTaskType(), 3);
  EXPECT_TRUE(panel->taskDetailList()->visible());
  EXPECT_FALSE(panel->taskOfferPanel()->visible());
  // Leaving stops observing.
  gameui::Window::stopAll();
  advance(0.1);
  GameConnection::post(kConnPost_updatePackage, Value(Dict{}));
  EXPECT_EQ(questwindow::selectedTaskType(), 0);
}

TEST_F(TaskPanelTest, TheListLeavesDoneQuestsOutSelectsTheFirstAndFollowsTaps) {
  enter(40, {}, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  TaskPanel* panel = open(Idiom::Phone);
  ASSERT_NE(panel, nullptr);
  TaskDetailList* list = panel->taskDetailList();
  EXPECT_EQ(listed(panel), (std::vector<std::string>{"初到小镇", "铁匠的请求", "守夜"}));
  EXPECT_EQ(shownTitle(panel), "初到小镇");
  EXPECT_TRUE(list->items()[0]->isMenuSelect());
  EXPECT_EQ(list->items()[2]->label()->string(), "守夜");

  // A done quest given to the list is left out; tags keep the index given.
  TaskManager* manager = TaskManager::shared();
  const Ref<Task> done = Task::TaskWithData(Dict{{"id", 9}, {"tid", 4}, {"step", 0}, {"status", 2}});
  list->showList({done, Ref<Task>(manager->getUserTaskById(2)), Ref<Task>(manager->getUserTaskById(3))}, 1);
  ASSERT_EQ(list->items().size(), 2u);
  EXPECT_EQ(list->items()[0]->tag(), 1);
  EXPECT_EQ(list->items()[1]->tag(), 2);
  EXPECT_EQ(shownTitle(panel), "铁匠的请求");

  // A tap on the second item shows it; while the window is busy taps do nothing.
  advance(0.1);
  tap(centreOf(list->items()[1].get()));
  EXPECT_TRUE(list->items()[1]->isMenuSelect());
  EXPECT_FALSE(list->items()[0]->isMenuSelect());
  EXPECT_EQ(shownTitle(panel), "守夜");
  questwindow::setTaskPanelBusy(true);
  tap(centreOf(list->items()[0].get()));
  EXPECT_EQ(shownTitle(panel), "守夜");
  questwindow::setTaskPanelBusy(false);

  // Nothing to list: no items, the details hidden.
  list->showList({}, 1);
  EXPECT_TRUE(list->items().empty());
  EXPECT_FALSE(panel->taskDetail()->visible());
  EXPECT_EQ(list->panel(), nullptr);
}

TEST_F(TaskPanelTest, ALockedMainQuestShowsTheLevelItNeedsAfterItsName) {
  struct Case {
    int level;
    const char* unlock;
    bool lockShown;
    bool findRoad;
  };
  // "level:30:99" at 25 is locked by level; at 30 it is open. A quest
  // locked by another rule shows no level; so does a branch quest.
  for (const Case& c : {Case{25, "level:30:99", true, false}, Case{30, "level:30:99", false, true},
                        Case{25, "task:4", false, false}, Case{25, "task:4|level:30:99", true, false}}) {
    SCOPED_TRACE(c.unlock);
    GameDB::shared()->writeDB(Dict{{"2", questWindowRow(1, "铁匠的请求", c.unlock, 502)}}, "task_1");
    enter(c.level, {}, {{2, 2, 0}});
    TaskPanel* panel = open(Idiom::Pad);
    ASSERT_NE(panel, nullptr);
    TaskDetail* detail = panel->taskDetail();
    EXPECT_TRUE(detail->visible());
    EXPECT_EQ(detail->mainLockLabel()->visible(), c.lockShown);
    EXPECT_EQ(detail->findRoadMenu()->visible(), c.findRoad);
    EXPECT_EQ(panel->taskDetailList()->items()[0]->lockIcon() != nullptr, !c.findRoad);
    if (c.lockShown) {
      EXPECT_NE(detail->mainLockLabel()->string().find("30"), std::string::npos);
      const VxLabelTTF* title = detail->titleLabel();
      EXPECT_FLOAT_EQ(detail->mainLockLabel()->position().x, title->position().x + title->contentSize().width + 10);
      EXPECT_FLOAT_EQ(detail->mainLockLabel()->position().y, title->position().y);
    }
    gameui::Window::stopAll();
    advance(0.1);
  }
  EXPECT_EQ(TaskDetail::levelOfUnlock("task:3|level:10:20|level:40:50"), 10);
  EXPECT_EQ(TaskDetail::levelOfUnlock("||level:12"), 12);
  EXPECT_EQ(TaskDetail::levelOfUnlock("level:"), std::nullopt);
  EXPECT_EQ(TaskDetail::levelOfUnlock("levels:5"), std::nullopt);
  EXPECT_EQ(TaskDetail::levelOfUnlock(""), std::nullopt);
}

TEST_F(TaskPanelTest, RewardRowsAreTheCurrencyEntriesAndGoWholeWithTheNextQuest) {
  enter(40, {}, {{1, 1, 0}, {3, 3, 0}, {4, 4, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  TaskDetail* detail = panel->taskDetail();
  auto rows = [&] {
    std::vector<std::pair<int, int>> out;
    for (const auto& row : detail->rewardRows()) out.emplace_back(row->type(), row->moneyValue());
    return out;
  };
  auto moneyChildren = [&] {
    int count = 0;
    for (std::uint32_t i = 0; i < detail->children()->count(); ++i) {
      if (dynamic_cast<gameui::GameMoney*>(detail->children()->objectAtIndex(i))) ++count;
    }
    return count;
  };
  // Kind "i" with ids 1 to 6 only, in order; row i 27 points below row i - 1.
  EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{1, 100}, {4, 50}, {2, 3}}));
  ASSERT_EQ(detail->rewardRows().size(), 3u);
  EXPECT_FLOAT_EQ(detail->rewardRows()[2]->position().y, 180 - 27 * 2);
  EXPECT_EQ(detail->rewardRows()[2]->tag(), 1002);

  // Eight rows, then the next quest's one: none of the eight is left.
  TaskManager* manager = TaskManager::shared();
  detail->setTask(manager->getUserTaskById(3));
  EXPECT_EQ(moneyChildren(), 8);
  detail->setTask(manager->getUserTaskById(1));
  EXPECT_EQ(moneyChildren(), 3);
  // A reward that is no JSON list shows none.
  detail->setTask(manager->getUserTaskById(4));
  EXPECT_EQ(moneyChildren(), 0);
  EXPECT_EQ(TaskDetail::currencyRewards(Dict{{"reward", "not json"}}).size(), 0u);
  EXPECT_EQ(TaskDetail::currencyRewards(Value()).size(), 0u);
}

// A reward with no currency row is named by its reward row's text; with
// neither, the caption goes too, and comes back with the next quest's.
TEST_F(TaskPanelTest, ARewardOfThingsIsNamedAndAQuestWithoutRewardShowsNoCaption) {
  struct Case {
    int rid;
    const char* info;
    std::string reward;
    std::size_t rows;
    const char* named;  // null: no text under the caption
    bool caption;
  };
  const Case cases[] = {
      {601, "布衣 金疮药×5", questWindowReward({{"e", 2, 1}, {"i", 101, 5}}), 0, "布衣 金疮药×5", true},
      {602, "银两×100", questWindowReward({{"i", 1, 100}}), 1, nullptr, true},
      {603, "", questWindowReward({{"e", 2, 1}}), 0, nullptr, false},
      {699, nullptr, "", 0, nullptr, false},  // no reward row at all
      {601, "布衣 金疮药×5", questWindowReward({{"e", 2, 1}, {"i", 101, 5}}), 0, "布衣 金疮药×5", true},
  };
  GameDB& db = *GameDB::shared();
  Dict quests, rewards;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    quests[std::to_string(k + 1)] = questWindowRow(1, "守夜", "", c.rid);
    if (c.info) rewards[std::to_string(c.rid)] = Dict{{"id", c.rid}, {"info", c.info}, {"reward", c.reward}};
  }
  ASSERT_TRUE(db.writeDB(quests, "task_1"));
  ASSERT_TRUE(db.writeDB(rewards, "reward"));
  enter(40, {}, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  TaskDetail* detail = panel->taskDetail();
  TaskManager* manager = TaskManager::shared();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.rid);
    detail->setTask(manager->getUserTaskById(static_cast<int>(k + 1)));
    EXPECT_EQ(detail->rewardRows().size(), c.rows);
    EXPECT_EQ(detail->rewardLabel()->visible(), c.caption);
    EXPECT_EQ(detail->rewardInfoLabel()->visible(), c.named != nullptr);
    if (c.named) {
      EXPECT_EQ(detail->rewardInfoLabel()->string(), c.named);
    }
  }
}

TEST_F(TaskPanelTest, FindRoadClosesTheWindowAndSendsThePlayerOnTheQuest) {
  enter(40, {}, {{1, 1, 0}, {2, 3, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  tap(centreOf(panel->taskDetailList()->items()[1].get()));
  ASSERT_EQ(shownTitle(panel), "守夜");
  socket_.writes.clear();
  VxNode* button = panel->taskDetail()->findRoadButton();
  ASSERT_NE(button, nullptr);
  tap(centreOf(button));
  EXPECT_TRUE(questwindow::taskPanelBusy());
  advance(0.5);
  EXPECT_EQ(TaskPanel::current(), nullptr);
  // Quest 3 (user quest 2) is started.
  const std::vector<Value> started = sentOf("taskActive");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(started[0], "id")), 2);
}

TEST_F(TaskPanelTest, TheCloseButtonEndsTheWindowBusyAndLetsTheManagerChoose) {
  enter(40, {}, {{1, 1, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  socket_.writes.clear();
  panel->closeWindow();
  EXPECT_TRUE(questwindow::taskPanelBusy());
  EXPECT_EQ(sentOf("taskActive").size(), 1u);  // the manager starts quest 1
  advance(0.5);
  EXPECT_EQ(TaskPanel::current(), nullptr);
  EXPECT_FALSE(questwindow::taskPanelBusy());
  EXPECT_EQ(questwindow::selectedTaskType(), 0);
}

TEST_F(TaskPanelTest, TheRewardBoxDropsShakesTheWindowAndTakesTouchesAbove) {
  enter(40, {17}, {{1, 1, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->touchPriority(), TaskPanel::kTouchPriority);
  const CGSize size = panel->contentSize();
  const CGPoint at = centreOf(panel);
  panel->setRewardBox();
  EXPECT_TRUE(panel->hasBox());
  EXPECT_EQ(panel->touchPriority(), TaskPanel::kBoxTouchPriority);
  ASSERT_NE(panel->maskLayer(), nullptr);
  EXPECT_EQ(panel->maskLayer()->contentSize().width, 822);
  ASSERT_NE(panel->boxMenuItem(), nullptr);
  EXPECT_FLOAT_EQ(panel->boxMenuItem()->position().y, size.height / 2 + 260);
  advance(0.9);
  EXPECT_EQ(GameEffects::existing(), nullptr);  // still falling
  advance(0.15);
  EXPECT_FLOAT_EQ(panel->boxMenuItem()->position().x, size.width / 2);
  EXPECT_FLOAT_EQ(panel->boxMenuItem()->position().y, size.height / 2);
  // Landed: the window shakes.
  ASSERT_NE(GameEffects::existing(), nullptr);
  EXPECT_EQ(GameEffects::existing()->targetEffectId(), TaskPanel::kBoxLandEffect);
  // The shake ends with the window back in its place.
  advance(2);
  EXPECT_FALSE(GameEffects::checkIsEffects());
  EXPECT_FLOAT_EQ(centreOf(panel).x, at.x);
  EXPECT_FLOAT_EQ(centreOf(panel).y, at.y);
  GameEffects::remove();

  // Taken down: the mask goes and the window's priority comes back.
  panel->setRewardBox(false);
  EXPECT_FALSE(panel->hasBox());
  EXPECT_EQ(panel->maskLayer(), nullptr);
  EXPECT_FALSE(panel->boxMenuItem()->visible());
  EXPECT_EQ(panel->touchPriority(), TaskPanel::kTouchPriority);
}

TEST_F(TaskPanelTest, OpeningTheBoxSendsOnceOnlyOnTheBountyTabAndShowsItOneSecondPerReward) {
  enter(40, {17}, {{1, 1, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  for (const bool three : {true, false}) {
    SCOPED_TRACE(three ? "three rewards" : "one reward");
    panel->setRewardBox();
    advance(1.1);
    // On another tab the box does nothing.
    questwindow::setSelectedTaskType(1);
    socket_.writes.clear();
    tap(centreOf(panel->boxMenuItem()));
    EXPECT_TRUE(sentOf("bfTaskBox").empty());
    questwindow::setSelectedTaskType(3);
    // A tap on the box goes through the window to the box; a second waits.
    tap(centreOf(panel->boxMenuItem()));
    tap(centreOf(panel->boxMenuItem()));
    ASSERT_EQ(sentOf("bfTaskBox").size(), 1u);
    EXPECT_TRUE(sentOf("bfTaskBox")[0].is_null() || platform::dictValue(sentOf("bfTaskBox")[0]).empty());
    EXPECT_TRUE(questwindow::taskPanelBusy());

    panel->taskOfferPanel()->setNeedLoad(false);
    answer(boxReply(three));
    EXPECT_FALSE(questwindow::taskPanelBusy());
    EXPECT_EQ(coin1(), three ? 1500 : 1700);
    EXPECT_TRUE(panel->taskOfferPanel()->needLoad());
    EXPECT_FALSE(panel->boxMenuItem()->visible());
    EXPECT_TRUE(panel->shineOver()->visible());
    EXPECT_TRUE(panel->shineUnder()->visible());
    EXPECT_NE(panel->getChildByTag(TaskPanel::kOpenedBoxTag), nullptr);
    const double shown = three ? 3.0 : 1.0;
    advance(shown - 0.1);
    EXPECT_TRUE(panel->hasBox());
    EXPECT_NE(panel->getChildByTag(TaskPanel::kOpenedBoxTag), nullptr);
    advance(0.2);
    EXPECT_FALSE(panel->hasBox());
    EXPECT_EQ(panel->getChildByTag(TaskPanel::kOpenedBoxTag), nullptr);
    EXPECT_FALSE(panel->shineOver()->visible());
    EXPECT_EQ(panel->touchPriority(), TaskPanel::kTouchPriority);
    GameEffects::remove();
  }
}

TEST_F(TaskPanelTest, AFailedBoxLeavesTheBoxUpAndTheWindowFree) {
  enter(40, {17}, {{1, 1, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->setRewardBox();
  advance(1.1);
  panel->openBox(nullptr);
  const std::int64_t before = coin1();
  answer(R"({"s": 0, "m": 2})");
  EXPECT_FALSE(questwindow::taskPanelBusy());
  EXPECT_EQ(coin1(), before);
  EXPECT_TRUE(panel->hasBox());
  EXPECT_TRUE(panel->boxMenuItem()->visible());
  EXPECT_EQ(panel->getChildByTag(TaskPanel::kOpenedBoxTag), nullptr);
  advance(3);
  EXPECT_TRUE(panel->hasBox());
}

TEST_F(TaskPanelTest, ABoxReplyAfterTheWindowClosedIsStillMergedWithoutTheWindow) {
  GameConnectionHelper::shared().start();
  enter(40, {17}, {{1, 1, 0}});
  TaskPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->setRewardBox();
  advance(1.1);
  panel->openBox(nullptr);
  ASSERT_EQ(sentOf("bfTaskBox").size(), 1u);
  const platform::WeakRef<TaskPanel> closed(panel);
  gameui::Window::shared()->removeWindow(TaskPanel::kWindowType);
  advance(0.5);
  ASSERT_EQ(TaskPanel::current(), nullptr);
  EXPECT_FALSE(questwindow::taskPanelBusy());
  // The request let go of the window, which is gone.
  EXPECT_EQ(closed.lock(), nullptr);
  answerNewest(boxReply(true));
  EXPECT_EQ(coin1(), 1500);
}

// The window closed with its reward box up, however it is closed: opened
// again, its tabs and quest list take taps as before.
TEST_F(TaskPanelTest, AfterClosingWithTheBoxUpTheNextWindowsListTakesTaps) {
  struct Case {
    const char* what;
    std::function<void(TaskPanel*)> close;
  };
  const Case cases[] = {
      {"the close button, the box landed",
       [this](TaskPanel* panel) {
         advance(3);
         tap(centreOf(panel->closeButton()));
       }},
      {"the close button, the box falling",
       [this](TaskPanel* panel) {
         advance(0.3);
         tap(centreOf(panel->closeButton()));
       }},
      {"the close button, the window shaking",
       [this](TaskPanel* panel) {
         advance(1.1);
         ASSERT_TRUE(GameEffects::checkIsEffects());
         tap(centreOf(panel->closeButton()));
       }},
      {"the close button, the box opened",
       [this](TaskPanel* panel) {
         advance(3);
         tap(centreOf(panel->boxMenuItem()));
         ASSERT_EQ(sentOf("bfTaskBox").size(), 1u);
         answer(boxReply(true));
         ASSERT_NE(panel->getChildByTag(TaskPanel::kOpenedBoxTag), nullptr);
         tap(centreOf(panel->closeButton()));
       }},
      {"every window stopped, the box landed",
       [this](TaskPanel*) {
         advance(3);
         gameui::Window::stopAll();
       }},
      {"every window removed and the host gone (a dialogue begins), the box landed",
       [this](TaskPanel*) {
         advance(3);
         gameui::Window::shared()->removeAllWindows();
         gameui::Window::destroy();
       }},
  };
  for (const Case& c : cases) {
    for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
      socket_.writes.clear();
      enter(40, {17}, {{1, 1, 0}, {2, 3, 0}});
      TaskPanel* panel = open(idiom);
      ASSERT_NE(panel, nullptr);
      panel->setRewardBox();
      c.close(panel);
      advance(3);
      ASSERT_EQ(TaskPanel::current(), nullptr);
      // No touch handler is left to a node off the scene.
      VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher();
      const auto onScene = [](platform::Object* delegate) {
        const auto* node = dynamic_cast<VxNode*>(delegate);
        return !node || node->VxNode::isRunning();
      };
      for (const auto& handler : touches->targetedHandlers()) {
        EXPECT_TRUE(onScene(handler->delegate())) << "a targeted handler at " << handler->priority();
      }
      for (const auto& handler : touches->standardHandlers()) {
        EXPECT_TRUE(onScene(handler->delegate())) << "a standard handler at " << handler->priority();
      }

      panel = open(idiom);
      ASSERT_NE(panel, nullptr);
      EXPECT_FALSE(panel->hasBox());
      advance(0.1);
      tap(centreOf(panel->taskList()->itemOfType(1)));
      ASSERT_EQ(selectedTab(panel), 1) << "the tab took no tap";
      ASSERT_EQ(listed(panel), (std::vector<std::string>{"初到小镇", "守夜"}));
      tap(centreOf(panel->taskDetailList()->items()[1].get()));
      EXPECT_TRUE(panel->taskDetailList()->items()[1]->isMenuSelect()) << "the list took no tap";
      EXPECT_EQ(shownTitle(panel), "守夜");
      gameui::Window::stopAll();
      advance(0.5);
    }
  }
}

// Pictures of the window for a person to look at, on the pad and both phones, with the
// sample world's quests, rewards and things: the main tab with a quest
// locked by level selected, and the bounty tab with the reward box landed
// over its mask.
TEST_F(TaskPanelTest, HeadlessScreenshotsOnPadAndPhone) {
  ASSERT_TRUE(vxtest::storeSampleRecords({"task_1", "task_2", "task_3", "task_4", "reward", "item", "equip", "fate"}));
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/item", {}}}));
  const auto folder = vxtest::testOutputDir() / "questwindow";
  std::filesystem::create_directories(folder);
  auto shoot = [&](const std::string& name) {
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    vxtest::expectFinishedScreen(scene_.get(), folder / name);
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  };
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    // A player of level 1 on the first main quest and on "出镇", which needs
    // level 2, with a side quest: "出镇" is listed second.
    enter(1, {16}, {{1, 1, 0}, {3, 3, 0}, {4, 21, 0}});
    TaskPanel* panel = open(device.idiom, device.tall);
    ASSERT_NE(panel, nullptr);
    tap(centreOf(panel->taskDetailList()->items()[1].get()));
    ASSERT_TRUE(panel->taskDetail()->mainLockLabel()->visible())
        << "selected: " << panel->taskDetail()->titleLabel()->string();
    shoot("quests-" + std::string(device.picture) + ".png");
    // The level label stands right of the title, inside the details.
    VxLabelTTF* lock = panel->taskDetail()->mainLockLabel();
    const CGPoint lockAt = lock->convertToWorldSpace(CGPoint{lock->contentSize().width, 0});
    EXPECT_LT(lockAt.x, centreOf(panel->taskDetail()).x + panel->taskDetail()->contentSize().width / 2);
    gameui::Window::stopAll();
    advance(0.1);
  }
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    // The bounty tab as the server fills it: the board's counts, the points
    // toward the box (50 fill it) and the reward box its reply puts up.
    ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"bfBoxNeedExp", "50"}}, "setting"));
    enter(25, {17}, {{1, 1, 0}});
    TaskPanel* panel = open(device.idiom, device.tall);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(sentOf("bfTaskEnter").empty());
    answerNewest(R"({"s": 1, "f": "bfTaskEnter", "d": {"exp": 40, "boxes": 3, "bMax": 5, "n1": 2, "times": 0,
                     "isBox": 1, "tids": [31], "qualitys": [1], "status": [0]}})");
    ASSERT_TRUE(panel->hasBox());
    advance(1.1);
    shoot("box-" + std::string(device.picture) + ".png");
    TaskOfferPanel* board = panel->taskOfferPanel();
    EXPECT_EQ(board->offerCountLabel()->string(), "3/5");
    EXPECT_EQ(board->refreshCountLabel()->string(), "2");
    EXPECT_EQ(board->offerScoreLabel()->string(), "40/50");
    // The box sits in the middle of the window, over the mask; the board
    // stands clear of the tabs, and the mask covers the tabs and the board.
    EXPECT_FLOAT_EQ(centreOf(panel->boxMenuItem()).x, centreOf(panel).x);
    const CGRect tabs = vxtest::worldBox(panel->taskList());
    const CGRect offers = vxtest::worldBox(board);
    const CGRect mask = vxtest::worldBox(panel->maskLayer());
    EXPECT_GE(offers.origin.x, tabs.origin.x + tabs.size.width - 0.01f);
    EXPECT_LE(mask.origin.x, tabs.origin.x + 0.01f);
    EXPECT_GE(mask.origin.x + mask.size.width, offers.origin.x + offers.size.width - 0.01f);
    gameui::Window::stopAll();
    advance(0.1);
  }
}

}  // namespace
