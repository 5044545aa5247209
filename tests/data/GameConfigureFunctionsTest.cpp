// Open functions, the main menu's buttons, the function mask the store sends
// and the quest answers it takes from the record until a quest manager runs.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/questStatus.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

using datatest::PlayerRecordBuilder;
using platform::List;

// The static "funcs" rows of these tests: function id -> the quest that
// opens it. Function 13 (sitting) opens with quest 35, in the second word of
// the completed-quest text; 40 has no bit and opens only by quest; 41 and 2
// name no quest; 50 names a quest nobody completes.
const Value& funcsTable() {
  static const Value table = json(R"({
    "1": {"id": 1, "tid": 4},
    "2": {"id": 2, "tid": 0},
    "13": {"id": 13, "tid": 35},
    "40": {"id": 40, "tid": 35},
    "41": {"id": 41, "tid": 0},
    "50": {"id": 50, "tid": 77}
  })");
  return table;
}

class GameConfigureFunctionsTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    GameConfigure::StaticRows rows;
    rows.funcs = [](std::int64_t id) { return platform::get(funcsTable(), std::to_string(id)); };
    store->setStaticRows(std::move(rows));
  }

  // Enters a player with function mask `funcs` and the quests completed.
  void enter(Value funcs, std::initializer_list<std::uint32_t> completed = {}) {
    store->initPlayerData(
        PlayerRecordBuilder().player("funcs", std::move(funcs)).completedQuests(completed).build());
  }

  // The JSON of each request written so far.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket); }

  Ref<GameConfigure> store = make<GameConfigure>();
};

TEST_F(GameConfigureFunctionsTest, AFunctionIsOpenByItsBitOrByItsQuest) {
  struct Case {
    const char* why;
    Value funcs;
    std::initializer_list<std::uint32_t> completed;
    std::int64_t function;
    bool open;
  };
  const Case cases[] = {
      {"bit 1 of 6", Value(6), {}, 1, true},
      {"bit 2 of 6", Value(6), {}, 2, true},
      {"bit 3 not set, no row", Value(6), {}, 3, false},
      {"bit 31 of -1", Value(-1), {}, 31, true},
      {"bit 31 of 4294967295", Value(std::uint64_t{4294967295u}), {}, 31, true},
      {"bit 0 as text", Value("1"), {}, 0, true},
      {"no bit past 31, no row", Value(-1), {}, 32, false},
      {"32 does not wrap to bit 0", Value(1), {}, 32, false},
      {"64 does not wrap to bit 0", Value(1), {}, 64, false},
      {"a negative id has no bit", Value(-1), {}, -1, false},
      {"40 ignores the mask", Value(-1), {}, 40, false},
      {"40 opens by quest 35", Value(0), {35}, 40, true},
      {"13 opens by quest 35 without its bit", Value(0), {35}, 13, true},
      {"13 waits for quest 35", Value(0), {34, 36}, 13, false},
      {"1 opens by quest 4", Value(0), {4}, 1, true},
      {"a row naming quest 0 never opens by quests", Value(0), {0, 35}, 41, false},
      {"2 names quest 0", Value(0), {0}, 2, false},
      {"a quest past the completed words", Value(0), {35}, 50, false},
  };
  for (const Case& c : cases) {
    enter(c.funcs, c.completed);
    EXPECT_EQ(store->checkPlayerFunction(c.function), c.open) << c.why;
  }
}

TEST_F(GameConfigureFunctionsTest, RecordsWithoutTheKeysOpenOnlyByQuest) {
  // No "player": no mask, but quests still open functions.
  store->initPlayerData(PlayerRecordBuilder().erase("player").completedQuests({35}).build());
  EXPECT_FALSE(store->checkPlayerFunction(1));
  EXPECT_TRUE(store->checkPlayerFunction(13));
  EXPECT_EQ(store->getUserMenuList(), (std::vector<std::int32_t>{11, 10, 2}));

  // No "task" (or a completed text that is not base64): only the mask.
  store->initPlayerData(PlayerRecordBuilder().player("funcs", 2).erase("task").build());
  EXPECT_TRUE(store->checkPlayerFunction(1));
  EXPECT_FALSE(store->checkPlayerFunction(13));
  store->initPlayerData(
      PlayerRecordBuilder().player("funcs", 0).set("task", json(R"({"taskIds":"not base64!"})")).build());
  EXPECT_FALSE(store->checkPlayerFunction(13));

  // No "funcs" rows at all.
  store->initPlayerData(PlayerRecordBuilder().completedQuests({4, 35}).build());
  store->setStaticRows({});
  EXPECT_FALSE(store->checkPlayerFunction(13));
  EXPECT_EQ(store->getUserMenuList(), (std::vector<std::int32_t>{11, 10}));

  // No record.
  store->freeRecord();
  EXPECT_FALSE(store->checkPlayerFunction(1));
  EXPECT_EQ(store->getUserMenuList(), (std::vector<std::int32_t>{11, 10}));
}

TEST_F(GameConfigureFunctionsTest, TheMenuListsTheButtonsOfOpenFunctionsInMenuOrder) {
  struct Case {
    const char* why;
    Value funcs;
    std::initializer_list<std::uint32_t> completed;
    std::vector<std::int32_t> buttons;
  };
  const Case cases[] = {
      {"nothing open", Value(0), {}, {11, 10}},
      {"bits 1 and 2", Value(6), {}, {11, 10, 7, 4}},
      {"every bit", Value(-1), {}, {11, 10, 7, 4, 6, 8, 5, 13, 12, 3, 2, 14}},
      // Buttons follow the functions' order, not the order they opened in.
      {"arena by bit, formations by quest 4", Value(1 << 21), {4}, {11, 10, 7, 14}},
      {"sitting by quest 35 after formations' bit", Value(2), {35}, {11, 10, 7, 2}},
      {"functions without buttons", Value((1 << 10) | (1 << 11) | (1 << 14) | (1 << 17)), {}, {11, 10}},
  };
  for (const Case& c : cases) {
    enter(c.funcs, c.completed);
    EXPECT_EQ(store->getUserMenuList(), c.buttons) << c.why;
  }
}

TEST_F(GameConfigureFunctionsTest, EachFunctionsMenuButtonIsTheOneItsBitPutsOnTheMenu) {
  const std::vector<std::pair<std::int64_t, std::int32_t>> withButton = {
      {1, 7}, {2, 4}, {3, 6}, {6, 8}, {7, 5}, {8, 13}, {9, 12}, {12, 3}, {13, 2}, {21, 14}};
  for (std::int64_t function = 0; function < 32; ++function) {
    SCOPED_TRACE(function);
    std::int32_t button = 0;
    for (const auto& [f, b] : withButton) {
      if (f == function) button = b;
    }
    EXPECT_EQ(GameConfigure::menuButtonForFunction(function), button);
    // The lookup and the menu list read one table: the function's bit alone
    // adds exactly its button.
    enter(Value(static_cast<std::int32_t>(std::uint32_t{1} << function)));
    std::vector<std::int32_t> menu = {11, 10};
    if (button != 0) menu.push_back(button);
    EXPECT_EQ(store->getUserMenuList(), menu);
  }
  for (const std::int64_t outside : {-1LL, 32LL, 40LL}) {
    EXPECT_EQ(GameConfigure::menuButtonForFunction(outside), 0) << outside;
  }
}

TEST_F(GameConfigureFunctionsTest, MenuButtonsAreAddedOnceAndOnlyInRange) {
  store->initPlayerData(PlayerRecordBuilder().set("userMenu", json(R"([3, "7"])")).build());
  for (std::int32_t button : {16, 1, 0, -5, 5, 5, 7, 3, 2, 15}) store->updateUserMenuList(button);
  // "7" already counts as button 7.
  EXPECT_EQ(store->getDataBykey("userMenu"), json(R"([3, "7", 5, 2, 15])"));

  // Without a "userMenu" list nothing is made or changed.
  store->initPlayerData(PlayerRecordBuilder().erase("userMenu").build());
  store->updateUserMenuList(5);
  EXPECT_TRUE(store->getDataBykey("userMenu").is_null());
  store->initPlayerData(PlayerRecordBuilder().set("userMenu", json(R"({"5": 5})")).build());
  store->updateUserMenuList(5);
  EXPECT_EQ(store->getDataBykey("userMenu"), json(R"({"5": 5})"));
  EXPECT_TRUE(socket.writes.empty());
}

TEST_F(GameConfigureFunctionsTest, ANewMaskIsStoredAndSentInOrder) {
  enter(Value(6));
  store->updatePlayerFuncs(0);  // ignored: neither stored nor sent
  EXPECT_EQ(store->getPlayerInfo()["funcs"], Value(6));
  EXPECT_TRUE(socket.writes.empty());

  // The unlock step: the old mask with the opened function's bit.
  store->updatePlayerFuncs(GameConfigure::withFunction(6, 12));
  EXPECT_EQ(store->getUserMenuList(), (std::vector<std::int32_t>{11, 10, 7, 4, 3}));
  // Bit 31 goes out as a negative number and is stored as one.
  store->updatePlayerFuncs(GameConfigure::withFunction(6, 31));
  EXPECT_EQ(store->getPlayerInfo()["funcs"], Value(-2147483642));
  EXPECT_TRUE(store->checkPlayerFunction(31));
  EXPECT_FALSE(store->checkPlayerFunction(12));
  Ref<Recorder> caller = make<Recorder>();
  store->updatePlayerFuncs(7, caller.get(), VX_SEL(Recorder::didReply));
  EXPECT_EQ(sent(), (std::vector<Value>{json(R"({"f":"funcsUpdate","d":{"funcs":4102}})"),
                                        json(R"({"f":"funcsUpdate","d":{"funcs":-2147483642}})"),
                                        json(R"({"f":"funcsUpdate","d":{"funcs":7}})")}));
  // Once written, only the request given a callback waits for its reply.
  for (const auto& [bytes, tag] : socket.writes) link().socket(&socket, tag);
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->target(), caller.get());

  // Without "player" the mask is still sent; nothing is stored.
  socket.writes.clear();
  store->initPlayerData(PlayerRecordBuilder().erase("player").build());
  store->updatePlayerFuncs(2);
  EXPECT_TRUE(store->getDataBykey("player").is_null());
  EXPECT_EQ(sent(), (std::vector<Value>{json(R"({"f":"funcsUpdate","d":{"funcs":2}})")}));
}

TEST_F(GameConfigureFunctionsTest, AnOpenedFunctionAddsOneBitBelow32) {
  struct Case {
    std::uint32_t mask;
    std::int64_t function;
    std::uint32_t result;
  };
  const Case cases[] = {
      {6, 0, 7}, {6, 1, 6}, {6, 31, 0x80000006u}, {6, 32, 6}, {6, 40, 6}, {6, 63, 6}, {6, -1, 6}, {0, 32, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameConfigure::withFunction(c.mask, c.function), c.result) << c.mask << " + " << c.function;
  }
}

TEST_F(GameConfigureFunctionsTest, UntilAQuestManagerRunsQuestsAreReadFromTheRecordAtEachCall) {
  store->initPlayerData(PlayerRecordBuilder().completedQuests({3, 35}).build());
  struct Case {
    std::int64_t quest;
    bool complete;
  };
  for (const Case& c : {Case{0, true}, Case{3, true}, Case{35, true}, Case{4, false}, Case{34, false},
                        Case{64, false}, Case{-1, false}}) {
    EXPECT_EQ(store->isCompleteTask(c.quest), c.complete) << c.quest;
  }

  // A changed "task" and a re-entered record count at once.
  store->addData(json(R"({"tasks": [], "taskIds": "AAAAAAAAAAA="})"), "task");  // two zero words
  EXPECT_FALSE(store->isCompleteTask(3));
  EXPECT_FALSE(store->checkPlayerFunction(13));
  store->initPlayerData(PlayerRecordBuilder().completedQuests({35}).build());
  EXPECT_TRUE(store->checkPlayerFunction(13));

  // Quest 0 is complete even without a record; reloading does nothing.
  store->freeRecord();
  EXPECT_TRUE(store->isCompleteTask(0));
  EXPECT_FALSE(store->isCompleteTask(35));
  store->reloadNewTaskList();
}

TEST_F(GameConfigureFunctionsTest, TheGamesQuestManagerTakesOverTheAnswers) {
  store->initPlayerData(PlayerRecordBuilder().completedQuests({35}).build());
  std::vector<std::int64_t> asked;
  int reloads = 0;
  store->setQuestStatus({[&asked](std::int64_t quest) {
                           asked.push_back(quest);
                           return quest == 4;
                         },
                         [&reloads] { ++reloads; },
                         {}});
  // Only rows naming a quest are asked about, by their quest.
  EXPECT_EQ(store->getUserMenuList(), (std::vector<std::int32_t>{11, 10, 7}));
  EXPECT_EQ(asked, (std::vector<std::int64_t>{4, 35}));
  store->reloadNewTaskList();
  EXPECT_EQ(reloads, 1);

  // A manager without answers opens nothing by quest and reloads nothing.
  store->setQuestStatus({});
  EXPECT_FALSE(store->isCompleteTask(0));
  EXPECT_FALSE(store->checkPlayerFunction(1));
  store->reloadNewTaskList();

  // Back to the record's answers.
  store->setQuestStatus(questStatusFromRecord(*store));
  EXPECT_TRUE(store->checkPlayerFunction(13));
}

}  // namespace
}  // namespace gamelinktest
