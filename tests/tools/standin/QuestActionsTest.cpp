// The stand-in's quest actions, each checked against the record and the
// sample world's quest rows: activation by the unlock rule, one step on at a
// time, completion at the last step with the row's reward and the push of
// the quests that follow, the chapter's end, the world map's entries, the
// map NPCs and the function bits a reached unlock step grants; and all of it
// kept across leaving, "init" and a restart.

#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// A user quest record as the record holds it.
object questEntry(std::int64_t id, std::int64_t questId, std::int64_t step, bool running, std::int64_t status = 0) {
  return object{{"id", id}, {"tid", questId}, {"step", step}, {"status", status}, {"isRun", running}};
}

class StandinQuestActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  void SetUp() override {
    characterId_ = enter("a", "李白", 1, 1);
    ASSERT_NE(characterId_, 0);
  }

  standin::Reply act(const std::string& action, const object& data = {}) { return *world.act(1, action, data); }
  int status(const std::string& action, const object& data = {}) { return act(action, data).status; }
  // The error code of a refusal (0 for an acceptance).
  std::int64_t refusal(const std::string& action, const object& data = {}) {
    standin::Reply reply = act(action, data);
    return reply.status == 1 ? 0 : reply.message->as_int64();
  }
  object record() { return *world.enteredRecord(1); }
  array quests() { return record().at("task").at("tasks").as_array(); }
  std::set<std::int64_t> done() { return standin::completedQuests(record()); }
  object player() { return record().at("player").as_object(); }

  // The record's quests become `entries`, done `completed`.
  void holdQuests(const array& entries, const std::set<std::int64_t>& completed = {}) {
    ASSERT_TRUE(world.editRecord(characterId_, [&](object& r) {
      r["task"] = object{{"tasks", entries}, {"taskIds", standin::completedQuestsText(completed)}};
    }));
  }
  void editPlayer(const char* key, value v) {
    ASSERT_TRUE(world.editRecord(characterId_, [&](object& r) { r["player"].as_object()[key] = v; }));
  }

  std::int64_t characterId_ = 0;
};

TEST_F(StandinQuestActionsTest, TheCompletedSetIsBase64OfLittleEndianWords) {
  struct Case {
    std::set<std::int64_t> quests;
    const char* text;
  };
  // 01 00 00 00 02 00 00 00: quests 0 and 33.
  for (const Case& c : {Case{{}, ""}, Case{{0, 33}, "AQAAAAIAAAA="}, Case{{1, 2, 31}, "BgAAgA=="}}) {
    EXPECT_EQ(standin::completedQuestsText(c.quests), c.text);
    EXPECT_EQ(standin::completedQuests(object{{"task", object{{"taskIds", c.text}}}}), c.quests) << c.text;
  }
  // Not base64, or not whole words: nothing done.
  for (const char* text : {"AQAAAA", "AQA=", "A*AAAA==", "AQAA=AAA", "AQ==AAAA"}) {
    EXPECT_TRUE(standin::completedQuests(object{{"task", object{{"taskIds", text}}}}).empty()) << text;
  }
}

TEST_F(StandinQuestActionsTest, AQuestIsActivatedMovedOneStepAtATimeAndCompletedAtItsLast) {
  // The new character holds quest 1 (one step) as user quest 1.
  EXPECT_EQ(quests(), (array{questEntry(1, 1, 0, false)}));
  EXPECT_EQ(refusal("taskComplete", {{"id", 1}}), standin::kErrorQuestStep) << "not active";
  ASSERT_EQ(status("taskActive", {{"id", 1}}), 1);
  EXPECT_EQ(quests()[0].at("isRun"), true);
  EXPECT_EQ(status("taskActive", {{"id", 1}}), 1) << "again, after a relogin";
  EXPECT_EQ(refusal("taskUpdate", {{"id", 1}, {"step", 1}}), standin::kErrorQuestStep) << "onto its end";

  const std::int64_t coins = player().at("coin1").as_int64();
  standin::Reply paid = act("taskComplete", {{"id", 1}});
  ASSERT_EQ(paid.status, 1);
  // Reward row 1: 500 silver and 100 experience, shown from "rwitems".
  EXPECT_EQ(paid.data.at("coin1"), coins + 500);
  EXPECT_EQ(paid.data.at("exp"), 100);
  EXPECT_EQ(paid.data.at("rwitems"),
            boost::json::parse(R"([{"t": "i", "i": 1, "c": 500}, {"t": "i", "i": 4, "c": 100}])"));
  EXPECT_EQ(player().at("coin1"), coins + 500);
  EXPECT_EQ(done(), (std::set<std::int64_t>{1}));
  // Its experience reaches level 2, which the character is told first; then
  // quest 2 (unlock "task:1") follows: pushed after the reply and kept.
  EXPECT_EQ(player().at("level"), 2);
  EXPECT_EQ(player().at("exp"), 0);
  std::vector<standintest::Pushed> pushed = taken();
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].name, "upLevel");
  EXPECT_EQ(pushed[0].data.at("player"), player());
  EXPECT_EQ(pushed[1].name, "taskPush");
  EXPECT_EQ(pushed[1].data, (array{questEntry(2, 2, 0, false)}));
  EXPECT_EQ(quests(), (array{questEntry(2, 2, 0, false)}));
  EXPECT_EQ(refusal("taskComplete", {{"id", 1}}), standin::kErrorNoQuest) << "it has left the list";

  // Quest 2 has four steps.
  EXPECT_EQ(refusal("taskUpdate", {{"id", 2}, {"step", 1}}), standin::kErrorQuestStep) << "not active";
  ASSERT_EQ(status("taskActive", {{"id", 2}}), 1);
  struct Move {
    std::int64_t step;
    int status;
  };
  for (const Move& m : {Move{2, 0}, Move{1, 1}, Move{1, 0}, Move{0, 0}, Move{2, 1}, Move{3, 1}, Move{4, 0}}) {
    EXPECT_EQ(status("taskUpdate", {{"id", 2}, {"step", m.step}}), m.status) << "to step " << m.step;
  }
  EXPECT_EQ(quests()[0].at("step"), 3);
  ASSERT_EQ(status("taskComplete", {{"id", 2}}), 1);
  EXPECT_EQ(done(), (std::set<std::int64_t>{1, 2}));
  // Reward row 2: equipment 2 and five of item 101 in the bag.
  EXPECT_EQ(record().at("ilist").at("equip").as_array().size(), 1u);
  EXPECT_EQ(record().at("ilist").at("item").as_array()[0].at("count"), 5);
}

TEST_F(StandinQuestActionsTest, RequestsForUnknownLockedOrDoneQuestsAreRefusedAndChangeNothing) {
  holdQuests(array{questEntry(3, 4, 0, false), questEntry(4, 31, 0, true, 2), questEntry(5, 999, 0, true)}, {1});
  const object before = record();
  struct Case {
    const char* action;
    object data;
    std::int64_t code;
  };
  const Case cases[] = {
      {"taskActive", {{"id", 77}}, standin::kErrorNoQuest},
      {"taskActive", {{"id", "x"}}, standin::kErrorNoQuest},
      {"taskActive", {}, standin::kErrorNoQuest},
      {"taskActive", {{"id", 5}}, standin::kErrorNoQuest},  // no row for quest 999
      {"taskActive", {{"id", 3}}, standin::kErrorQuestLocked},  // quest 4 needs quest 3 done
      {"taskActive", {{"id", 4}}, standin::kErrorQuestDone},
      {"taskUpdate", {{"id", 4}, {"step", 1}}, standin::kErrorQuestDone},
      {"taskComplete", {{"id", 4}}, standin::kErrorQuestDone},
      {"taskUpdate", {{"id", 3}, {"step", 1}}, standin::kErrorQuestStep},
      {"taskComplete", {{"id", 3}}, standin::kErrorQuestStep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(c.action, c.data), c.code) << c.action << " " << boost::json::serialize(c.data);
  }
  EXPECT_EQ(record(), before);
  EXPECT_TRUE(taken().empty());
}

TEST_F(StandinQuestActionsTest, TheLastRecognisedUnlockClauseDecidesActivation) {
  // Quest 3: "task:2|level:2:99"; quest 41: "task:5|role:13".
  struct Case {
    std::int64_t questId;
    std::set<std::int64_t> completed;
    std::int64_t level;
    bool ownsRole13;
    bool unlocked;
  };
  const Case cases[] = {
      {3, {}, 2, false, true},                                 // the level clause is the last recognised one
      {3, {2}, 1, false, false},                               // below its minimum
      {3, {2}, 99, false, false},                              // the maximum is exclusive
      {3, {2}, 98, false, true},  {41, {5}, 1, false, false},  // the role clause decides
      {41, {}, 1, true, true},    {4, {3}, 1, false, true},   {4, {2}, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quest " << c.questId << " at level " << c.level);
    holdQuests(array{questEntry(9, c.questId, 0, false)}, c.completed);
    editPlayer("level", c.level);
    ASSERT_TRUE(world.editRecord(characterId_, [&](object& r) {
      r["roles"] = array{object{{"id", 1}, {"rid", 2}}};
      if (c.ownsRole13) r["roles"].as_array().push_back(object{{"id", 2}, {"rid", 13}});
    }));
    EXPECT_EQ(refusal("taskActive", {{"id", 9}}), c.unlocked ? 0 : standin::kErrorQuestLocked);
  }
}

TEST_F(StandinQuestActionsTest, TheQuestsThatFollowADoneOneArePushedOnce) {
  struct Case {
    std::int64_t questId;
    std::int64_t lastStep;
    std::set<std::int64_t> completedBefore;
    std::vector<std::int64_t> pushedQuests;
  };
  const Case cases[] = {
      {3, 6, {1, 2}, {4, 21}},  // the main quest and the branch quest naming it
      {21, 1, {1, 2, 3}, {22}},  // its "nextId", also named by its unlock rule: once
      {22, 1, {1, 2, 3, 21}, {}},
      {4, 5, {1, 2, 3}, {5}},  // the next chapter's first quest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quest " << c.questId);
    holdQuests(array{questEntry(40, c.questId, c.lastStep, true)}, c.completedBefore);
    ASSERT_EQ(status("taskComplete", {{"id", 40}}), 1);
    std::set<std::int64_t> now = c.completedBefore;
    now.insert(c.questId);
    EXPECT_EQ(done(), now);
    std::vector<standintest::Pushed> pushed = taken();
    // A level the quest's experience reached is no quest.
    std::erase_if(pushed, [](const standintest::Pushed& p) { return p.name == "upLevel"; });
    std::vector<std::int64_t> pushedQuests;
    for (const standintest::Pushed& p : pushed) {
      EXPECT_EQ(p.name, "taskPush");
      for (const value& entry : p.data.as_array()) {
        pushedQuests.push_back(entry.at("tid").as_int64());
        EXPECT_GT(entry.at("id").as_int64(), 40) << "a new user quest id";
        EXPECT_EQ(entry.at("step"), 0);
        EXPECT_EQ(entry.at("isRun"), false);
      }
    }
    EXPECT_LE(pushed.size(), 1u);
    EXPECT_EQ(pushedQuests, c.pushedQuests);
    EXPECT_EQ(quests().size(), c.pushedQuests.size()) << "the done quest left, the pushed ones are held";
  }
}

TEST_F(StandinQuestActionsTest, ABountyEndsOnlyWhenTakenOnTheBoardAndNeverEntersTheCompletedSet) {
  holdQuests(array{questEntry(50, 31, 0, true)}, {1});
  EXPECT_EQ(refusal("taskComplete", {{"id", 50}}), standin::kErrorNoQuest) << "not taken on the board";
  holdQuests(array{}, {1});
  ASSERT_EQ(status("bfTaskEnter"), 1);
  standin::Reply taken = act("bfTaskGet", {{"index", 0}});
  ASSERT_EQ(taken.status, 1);
  const std::int64_t id = taken.data.at("task").at("id").as_int64();
  ASSERT_EQ(status("taskActive", {{"id", id}}), 1);
  standin::Reply paid = act("taskComplete", {{"id", id}});
  ASSERT_EQ(paid.status, 1);
  EXPECT_FALSE(paid.data.at("rwitems").as_array().empty()) << "the offer's reward";
  EXPECT_TRUE(quests().empty());
  EXPECT_EQ(done(), (std::set<std::int64_t>{1}));
  EXPECT_TRUE(this->taken().empty()) << "nothing follows a bounty";
  EXPECT_EQ(refusal("taskComplete", {{"id", id}}), standin::kErrorNoQuest) << "paid once";
}

TEST_F(StandinQuestActionsTest, AChapterEndsOnlyWithItsLastQuestAtItsEndOrDone) {
  // Chapter 1 ends with quest 4 (six steps), chapter 2 (the story's last:
  // the challenge's chapters 3-6 that follow it have no quests) with quest 5.
  EXPECT_EQ(refusal("chapterComplete"), standin::kErrorChapterNotDone);
  holdQuests(array{questEntry(8, 4, 4, true)}, {1, 2, 3});
  EXPECT_EQ(refusal("chapterComplete"), standin::kErrorChapterNotDone) << "a step before its last";
  holdQuests(array{questEntry(8, 4, 5, false)}, {1, 2, 3});
  EXPECT_EQ(refusal("chapterComplete"), standin::kErrorChapterNotDone) << "not active";
  holdQuests(array{questEntry(8, 4, 5, true)}, {1, 2, 3});
  // The client reports the chapter's end before the quest's.
  ASSERT_EQ(status("chapterComplete"), 1);
  EXPECT_EQ(player().at("chapter"), 2);
  EXPECT_EQ(refusal("chapterComplete"), standin::kErrorChapterNotDone) << "chapter 2 is not done";
  holdQuests(array{}, {1, 2, 3, 4, 5});
  ASSERT_EQ(status("chapterComplete"), 1);
  EXPECT_EQ(player().at("chapter"), 2) << "no quest starts a chapter after it";
}

TEST_F(StandinQuestActionsTest, AWorldMapEntryOpensOnlyWhenTheRunningStepOrTheChaptersFirstQuestOpensIt) {
  auto send = [&](const char* text) { return refusal("worldMap", {{"data", text}}); };
  // A new character holds the town's chapter alone: the field's is the
  // story's to open, so the world map is no way round it.
  EXPECT_EQ(player().at("wMap"), "1:1");
  EXPECT_EQ(send("1:1"), 0) << "nothing new";
  EXPECT_EQ(send("1:1|2:2"), standin::kErrorMapNotOpened) << "no quest opens the field's chapter yet";
  editPlayer("wMap", "1:1|2:2");
  EXPECT_EQ(send("1:1"), standin::kErrorMapNotOpened) << "an entry dropped";
  EXPECT_EQ(send("1:1|2:2|3:2"), standin::kErrorMapNotOpened) << "no quest opens it";
  for (const char* malformed : {"1", "1:x", "1:1|1:2", "1:1|", "|", "1:1:1"}) {
    EXPECT_EQ(send(malformed), standin::kErrorBadRequest) << malformed;
  }
  EXPECT_EQ(refusal("worldMap", {{"data", 12}}), standin::kErrorBadRequest);

  // Quest 3's first step opens chapter 2 on map 2.
  editPlayer("wMap", "1:1");
  holdQuests(array{questEntry(6, 3, 2, true)}, {1, 2});
  EXPECT_EQ(send("1:1|2:2"), standin::kErrorMapNotOpened) << "its step has passed";
  holdQuests(array{questEntry(6, 3, 0, false)}, {1, 2});
  EXPECT_EQ(send("1:1|2:2"), standin::kErrorMapNotOpened) << "not active";
  holdQuests(array{questEntry(6, 3, 0, true)}, {1, 2});
  EXPECT_EQ(send("1:1|2:1"), standin::kErrorMapNotOpened) << "another map";
  ASSERT_EQ(send("1:1|2:2"), 0);
  EXPECT_EQ(player().at("wMap"), "1:1|2:2");

  // Chapter 2's first quest (5) at its end opens the chapter's map.
  editPlayer("chapter", 2);
  editPlayer("wMap", "1:1");
  holdQuests(array{questEntry(7, 5, 5, true)}, {1, 2, 3, 4});
  EXPECT_EQ(send("1:1|2:2"), standin::kErrorMapNotOpened);
  holdQuests(array{questEntry(7, 5, 6, true)}, {1, 2, 3, 4});
  ASSERT_EQ(send("2:2|1:1"), 0);
  EXPECT_EQ(player().at("wMap"), "2:2|1:1");
}

TEST_F(StandinQuestActionsTest, MapNpcsChangeOnlyAsTheRunningStepChangesThem) {
  auto send = [&](std::int64_t mapId, const char* text) { return refusal("mapUpdate", {{"mid", mapId}, {"data", text}}); };
  auto stored = [&](std::int64_t mapId) -> std::string {
    const object held = record();
    for (const value& entry : held.at("map").as_array()) {
      if (entry.at("mid") == mapId) return std::string(entry.at("data").as_string());
    }
    return "(none)";
  };
  EXPECT_EQ(send(2, ""), 0) << "nothing changes";
  EXPECT_EQ(send(2, "205:{8, 16}:3:1"), standin::kErrorNpcNotPlaced) << "no step places it";
  for (const char* malformed : {"205", "205:{8, 16}", "205:{8,}:3", "205:8,16:3", "999:{8, 16}:3", "205:{8, 16}:3:0",
                                "205:{8, 16}:3|205:{8, 16}:3", "205:{8.5, 16}:3"}) {
    EXPECT_EQ(send(2, malformed), standin::kErrorBadRequest) << malformed;
  }
  EXPECT_EQ(send(77, ""), standin::kErrorBadRequest) << "no such map";

  // Quest 3: step 3 puts NPC 205 on map 2 at {8, 16} facing 3, step 5 moves
  // it to {10, 15} facing 2; quest 4's step 4 takes it away.
  holdQuests(array{questEntry(6, 3, 3, true)}, {1, 2});
  EXPECT_EQ(send(2, "205:{8, 17}:3:1"), standin::kErrorNpcNotPlaced) << "another tile";
  EXPECT_EQ(send(1, "205:{8, 16}:3:1"), standin::kErrorNpcNotPlaced) << "another map";
  EXPECT_EQ(send(2, "205:{8, 16}:3:2"), standin::kErrorNpcNotPlaced) << "placed twice";
  ASSERT_EQ(send(2, "205:{8,16}:3"), 0) << "no count is one";
  EXPECT_EQ(stored(2), "205:{8,16}:3");
  EXPECT_EQ(send(2, "205:{8, 16}:3:1"), 0) << "the same again";
  holdQuests(array{questEntry(6, 3, 5, true)}, {1, 2});
  ASSERT_EQ(send(2, ""), 0) << "the move takes it off first";
  ASSERT_EQ(send(2, "205:{10, 15}:2:1"), 0) << "then puts it on its new tile";
  EXPECT_EQ(stored(2), "205:{10, 15}:2:1");
  holdQuests(array{questEntry(8, 4, 4, true)}, {1, 2, 3});
  EXPECT_EQ(send(2, "205:{10, 15}:2:1|206:{1, 1}:2:1"), standin::kErrorNpcNotPlaced);
  ASSERT_EQ(send(2, ""), 0);
  EXPECT_EQ(stored(2), "");
  EXPECT_EQ(stored(1), "(none)");
}

TEST_F(StandinQuestActionsTest, AFunctionBitNeedsAnUnlockStepTheCharacterHasReached) {
  auto send = [&](std::int64_t funcs) { return refusal("funcsUpdate", {{"funcs", funcs}}); };
  EXPECT_EQ(send(1 << 3), standin::kErrorFunctionLocked) << "quest 2 not reached";
  // Quest 2's third step (index 2) unlocks function 3.
  holdQuests(array{questEntry(2, 2, 1, true)}, {1});
  EXPECT_EQ(send(1 << 3), standin::kErrorFunctionLocked) << "a step before it";
  holdQuests(array{questEntry(2, 2, 2, true)}, {1});
  ASSERT_EQ(send(1 << 3), 0);
  EXPECT_EQ(player().at("funcs"), 8);
  EXPECT_EQ(send(0), standin::kErrorBadRequest) << "a bit taken away";
  EXPECT_EQ(send(8 | 1), standin::kErrorFunctionLocked) << "bit 0 is no function";
  EXPECT_EQ(send(std::int64_t{1} << 33), standin::kErrorBadRequest);
  EXPECT_EQ(refusal("funcsUpdate", {{"funcs", "x"}}), standin::kErrorBadRequest);

  // Quest 5, done, unlocks 19, 13 and 11; bit 31 travels as a negative number.
  holdQuests(array{}, {1, 2, 3, 4, 5});
  const std::int64_t granted = 8 | 1 << 19 | 1 << 13 | 1 << 11;
  EXPECT_EQ(send(granted | std::int64_t{1} << 31), standin::kErrorFunctionLocked);
  EXPECT_EQ(send(static_cast<std::int32_t>(static_cast<std::uint32_t>(granted) | 1u << 31)),
            standin::kErrorFunctionLocked);
  ASSERT_EQ(send(granted), 0);
  EXPECT_EQ(player().at("funcs"), granted);
  // A mask with bit 31 set is kept as the signed number the client sends.
  editPlayer("funcs", static_cast<std::int32_t>(0x80000008u));
  EXPECT_EQ(send(static_cast<std::int32_t>(0x80000008u)), 0);
  EXPECT_EQ(send(0x80000008u), 0);
  EXPECT_EQ(player().at("funcs"), static_cast<std::int32_t>(0x80000008u));
}

TEST_F(StandinQuestActionsTest, QuestStateIsKeptAcrossLeavingInitAndARestart) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  std::int64_t id = 0;
  object kept;
  {
    std::unique_ptr<standin::World> w = openWorld(file);
    id = enter(*w, "b", "阿乙", 1, 1);
    ASSERT_EQ(w->act(1, "taskActive", object{{"id", 1}})->status, 1);
    ASSERT_EQ(w->act(1, "taskComplete", object{{"id", 1}})->status, 1);
    ASSERT_EQ(w->act(1, "taskActive", object{{"id", 2}})->status, 1);
    ASSERT_EQ(w->act(1, "taskUpdate", object{{"id", 2}, {"step", 1}})->status, 1);
    ASSERT_EQ(w->act(1, "taskUpdate", object{{"id", 2}, {"step", 2}})->status, 1);
    ASSERT_EQ(w->act(1, "funcsUpdate", object{{"funcs", 8}})->status, 1);
    ASSERT_TRUE(w->editRecord(id, [](object& r) {
      r["player"].as_object()["wMap"] = "1:1";
      r["task"].as_object()["tasks"].as_array().push_back(questEntry(9, 3, 0, true));
    }));
    ASSERT_EQ(w->act(1, "worldMap", object{{"data", "1:1|2:2"}})->status, 1);
    ASSERT_TRUE(w->editRecord(id, [](object& r) { r["task"].as_object()["tasks"].as_array()[1] = questEntry(9, 3, 3, true); }));
    ASSERT_EQ(w->act(1, "mapUpdate", object{{"mid", 2}, {"data", "205:{8, 16}:3:1"}})->status, 1);
    kept = *w->enteredRecord(1);
    ASSERT_EQ(w->leave(1).status, 1);
    ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
    EXPECT_EQ(*w->enteredRecord(1), kept) << "entered again";
  }
  std::unique_ptr<standin::World> w = openWorld(file);
  enter(*w, "b", "阿乙", 1, 1);
  ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
  const object reopened = *w->enteredRecord(1);
  EXPECT_EQ(reopened.at("task"), kept.at("task"));
  EXPECT_EQ(standin::completedQuests(reopened), (std::set<std::int64_t>{1}));
  EXPECT_EQ(reopened.at("task").at("tasks").as_array()[0], questEntry(2, 2, 2, true));
  EXPECT_EQ(reopened.at("player").at("funcs"), 8);
  EXPECT_EQ(reopened.at("player").at("wMap"), "1:1|2:2");
  EXPECT_EQ(reopened.at("map"), (array{object{{"mid", 2}, {"data", "205:{8, 16}:3:1"}}}));
  // The last user quest id handed out, so that none comes back.
  EXPECT_EQ(reopened.at("questSerial"), 2);
}

// Sitting experience (item 5) in a quest's reward is paid as the reward alert
// shows it: its count times the "siteExp" of the character's level. Here
// quest 1's reward is two hours of it and the levels' rows give 15, 25 and 30.
TEST(StandinQuestRewards, SittingExperienceIsPaidAsItsCountTimesTheLevelsSiteExp) {
  namespace fs = std::filesystem;
  vxtest::TempDir folder;
  fs::copy(standin::SampleWorld::defaultFolder(), folder.path(), fs::copy_options::recursive);
  array rewards = boost::json::parse(vxtest::readFile(folder / "reward.json")).as_array();
  const char* sitting = R"([{"t": "i", "i": 5, "c": 2}])";
  for (value& row : rewards) {
    if (row.at("id") == 1) row.as_object()["reward"] = sitting;
  }
  std::ofstream(folder / "reward.json", std::ios::trunc) << boost::json::serialize(rewards);

  struct Case {
    std::int64_t level;
    std::int64_t exp;  // below the level's own "exp", so that no level is gained
  };
  for (const Case& c : {Case{1, 30}, Case{3, 50}, Case{4, 60}}) {
    SCOPED_TRACE(c.level);
    standintest::WorldBench bench;
    std::string error;
    std::optional<standin::SampleWorld> loaded = standin::SampleWorld::load(folder.path().string(), &error);
    ASSERT_TRUE(loaded) << error;
    bench.tables = std::move(*loaded);
    const std::int64_t id = bench.enter("a", "李白", 1, 1);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(bench.world.editRecord(id, [&](object& r) {
      r["player"].as_object()["level"] = c.level;
      r["player"].as_object()["exp"] = 0;
    }));
    ASSERT_EQ(bench.world.act(1, "taskActive", object{{"id", 1}})->status, 1);
    standin::Reply paid = *bench.world.act(1, "taskComplete", object{{"id", 1}});
    ASSERT_EQ(paid.status, 1);
    EXPECT_EQ(paid.data.at("exp"), c.exp);
    EXPECT_EQ(paid.data.at("rwitems"), boost::json::parse(sitting));
    EXPECT_EQ(bench.world.enteredRecord(1)->at("player").at("exp"), c.exp);
  }
}

}  // namespace
