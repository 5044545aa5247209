// The quests in the player record and the quest actions the store sends.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

// A quest entry in its starting state. `id` names the entry and `tid` the quest row it comes from;
// the tests keep the two apart because some store calls take one and some the other.
Value quest(int id, int tid, int step = 0) {
  return Value(Dict{{"id", id}, {"tid", tid}, {"step", step}, {"status", 0}, {"isRun", false}});
}

// Runs the shared store over a record with three quests, with the link's fake socket catching the
// requests that the quest actions send.
class GameConfigureQuestsTest : public GameLinkTest {
 protected:
  // The base set-up comes first. The record is then entered anew for each test, so edits made by
  // one test are not seen by the next.
  void SetUp() override {
    GameLinkTest::SetUp();
    store().initPlayerData(datatest::sampleRecord()
                               .set("task", Dict{{"tasks", platform::List{quest(1, 11), quest(2, 12), quest(3, 13)}},
                                                 {"taskIds", "CQAAAAEAAIA="}})
                               .build());
  }
  // The shared store outlives the test, so the record and any replaced static rows are put back
  // before the base class takes its part down.
  void TearDown() override {
    store().freeRecord();
    store().setStaticRows(GameConfigure::defaultStaticRows());
    GameLinkTest::TearDown();
  }
  static GameConfigure& store() { return GameConfigure::shared(); }
  std::vector<int> ids(const char* field) const {
    std::vector<int> out;
    // Held in a local so that the list lives through the loop. value() throws if the record has no
    // quests, so the helper suits only tests that have some.
    const std::optional<platform::List> tasks = store().getUserTaskList();
    for (const Value& entry : tasks.value()) out.push_back(platform::intValue(platform::get(entry, field)));
    return out;
  }
  // The JSON of each request written so far.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket); }
};

// An edit is written to the record at once, without waiting for a reply, and the action goes out
// with the entry's id.
TEST_F(GameConfigureQuestsTest, EditsReplaceTheEntryInPlaceAndSendTheAction) {
  // The 2 is the entry's id, not its quest row, which is 12.
  store().updateUserTask(2, 4);
  EXPECT_EQ(ids("id"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ids("step"), (std::vector<int>{0, 4, 0}));
  store().startUserTask(3);
  EXPECT_TRUE(platform::boolValue(platform::get(store().getUserTaskList()->at(2), "isRun")));
  Ref<Recorder> caller = make<Recorder>();
  store().completeUserTask(1, caller.get(), VX_SEL(Recorder::didReply));
  // Completing sets the status to 2 and leaves the entry in the list; removing it is a separate
  // call.
  EXPECT_EQ(ids("status"), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(sent(), (std::vector<Value>{json(R"({"f":"taskUpdate","d":{"id":2,"step":4}})"),
                                        json(R"({"f":"taskActive","d":{"id":3}})"),
                                        json(R"({"f":"taskComplete","d":{"id":1}})")}));
  // Once written, only "taskComplete" waits for its reply.
  for (const auto& [bytes, tag] : socket.writes) link().socket(&socket, tag);
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->target(), caller.get());
}

// Starting a quest sends its action even when there is no entry to edit. Adding and clearing have
// no list to work on: they create none and send nothing.
TEST_F(GameConfigureQuestsTest, WithoutQuestsInTheRecordTheActionIsStillSent) {
  store().initPlayerData(datatest::sampleRecord().erase("task").build());
  store().startUserTask(9);
  store().addNewUserTasks(Value(platform::List{quest(4, 14)}));
  store().removeUserTaskList();
  EXPECT_FALSE(store().getUserTaskList().has_value());
  EXPECT_FALSE(store().getCompleteUserTaskList().has_value());
  EXPECT_EQ(sent(), (std::vector<Value>{json(R"({"f":"taskActive","d":{"id":9}})")}));
}

TEST_F(GameConfigureQuestsTest, ListEdits) {
  // Entry 5 shares quest row 12 with entry 2, which sets up the removal of the first match below.
  store().addNewUserTasks(Value(platform::List{quest(4, 14), quest(5, 12)}));
  EXPECT_EQ(ids("id"), (std::vector<int>{1, 2, 3, 4, 5}));
  store().removeUserTasksById(12);  // by quest row, the first match only
  EXPECT_EQ(ids("id"), (std::vector<int>{1, 3, 4, 5}));
  store().removeUserTasksById(99);
  EXPECT_EQ(ids("id"), (std::vector<int>{1, 3, 4, 5}));
  store().addNewUserTasks(Value(Dict{}));  // not a list
  EXPECT_EQ(ids("id"), (std::vector<int>{1, 3, 4, 5}));
  store().removeUserTaskList();
  // The list is emptied but still there, unlike in a record without "task", where there is no list
  // at all.
  EXPECT_TRUE(store().getUserTaskList()->empty());

  // 09 00 00 00 01 00 00 80: the words 9 and 2147483649.
  EXPECT_EQ(store().getCompleteUserTaskList(), (std::vector<std::uint32_t>{9, 2147483649u}));
}

TEST_F(GameConfigureQuestsTest, AQuestRowIsLookedUpMainTableFirst) {
  GameConfigure::StaticRows rows;
  // Id 7 exists under types 1 and 2 and id 8 only under type 4, so the type that comes back tells
  // which lookup answered first.
  rows.task = [](std::int64_t type, std::int64_t id) {
    if (id == 7 && (type == 1 || type == 2)) return Value(Dict{{"id", 7}, {"type", type}});
    if (id == 8 && type == 4) return Value(Dict{{"id", 8}, {"type", type}});
    return Value();
  };
  store().setStaticRows(std::move(rows));
  EXPECT_EQ(platform::intValue(platform::get(store().getTaskInfoById(7), "type")), 1);
  EXPECT_EQ(platform::intValue(platform::get(store().getTaskInfoById(8), "type")), 4);
  // An id found under no type ends in null.
  EXPECT_TRUE(store().getTaskInfoById(9).is_null());
}

}  // namespace
}  // namespace gamelinktest
