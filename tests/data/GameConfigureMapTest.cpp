// The player's place on the map, the NPCs quests place on maps and the
// stages: the texts each edit stores and the requests it sends, in order.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/WorldStoreTestSupport.h"

namespace worldtest {
namespace {

namespace field = playerrecord::player;
using datatest::PlayerRecordBuilder;

using GameConfigureMapTest = WorldStoreTest;

// A record whose "map" list holds these {"mid", "data"} entries.
PlayerRecordBuilder withMaps(const char* maps) {
  // The argument is JSON text, and each "data" in it holds one map's NPCs: entries split by "|",
  // fields by ":" in the order id, point, direction, placements. The comma inside a point such as
  // {300, 40} is no separator.
  return PlayerRecordBuilder().set(playerrecord::kMaps, json(maps));
}

// Each request carries the map's whole NPC text, not the one entry that changed, so an expected
// text must spell out the untouched NPCs too.
Value mapUpdate(std::int32_t mapId, std::string_view text) {
  return Value(Dict{{"f", "mapUpdate"}, {"d", Dict{{"mid", mapId}, {"data", text}}}});
}

Value stageUpdate(std::string_view text) {
  return Value(Dict{{"f", "stageUpdate"}, {"d", Dict{{"stage", text}}}});
}

// The request holds the point but no map id, so it goes out only when the player stays on the same
// map. That comparison needs the map id stored before the call: if 1010 were written over 1001
// first, the second case would look like a move on the same map and send one.
TEST_F(GameConfigureMapTest, AMoveOnTheSameMapIsSentBeforeTheLocationIsStored) {
  struct Case {
    const char* label;
    std::int32_t storedMap, newMap;
    bool canSendMove, sendsMove;
  };
  const Case cases[] = {
      {"same map", 1001, 1001, true, true},
      {"another map", 1001, 1010, true, false},
      {"same map, moves held back", 1001, 1001, false, false},
  };
  for (const Case& c : cases) {
    enter(PlayerRecordBuilder().player(field::kMapId, c.storedMap).player(field::kPosition, "{1, 2}"));
    clearSeen();
    // Holding moves back stops only the request. The new map and point are stored in all three
    // cases.
    store->setIsCanSendMove(c.canSendMove);
    // 340.5 has an exact float value, so its text is stable, and the whole number 120 is written
    // without a fraction: "{120, 340.5}".
    store->setPlayerLocation({120, 340.5f}, c.newMap);
    EXPECT_EQ(playerField(field::kMapId), Value(c.newMap)) << c.label;
    EXPECT_EQ(playerField(field::kPosition), Value("{120, 340.5}")) << c.label;
    // The point is text: it goes in a dictionary, never a parameter text.
    EXPECT_EQ(sent(), c.sendsMove ? std::vector<Value>{json(R"({"f":"move","d":{"pos":"{120, 340.5}"}})")}
                                  : std::vector<Value>{})
        << c.label;
  }

  // The last case left moves held back. They are allowed again so that the silence below comes
  // from the missing "player" alone.
  store->setIsCanSendMove(true);
  store->initPlayerData(PlayerRecordBuilder().erase("player").build());
  clearSeen();
  // A missing number reads as 0 through intValue, so map 0 is the telling choice: an absent player
  // must not pass for one already standing on map 0.
  store->setPlayerLocation({1, 1}, 0);
  EXPECT_TRUE(player().is_null());
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(notes().empty());
}

TEST_F(GameConfigureMapTest, TheMapRowAndTheMapLeftBefore) {
  enter(PlayerRecordBuilder().player(field::kMapId, 1010).player(field::kPreviousMapId, 1001));
  EXPECT_EQ(platform::stringValue(platform::get(store->getUserMapInfo(), "name")), "Field");
  EXPECT_EQ(store->getPlayerLastMapId(), 1001);
  // The map left before has its own field, apart from the current map id, and changing it is
  // local: no request follows.
  store->updatePlayerLastMapId(1010);
  EXPECT_EQ(store->getPlayerLastMapId(), 1010);
  EXPECT_TRUE(sent().empty());

  enter(PlayerRecordBuilder().player(field::kMapId, 4242));
  EXPECT_TRUE(store->getUserMapInfo().is_null());
}

TEST_F(GameConfigureMapTest, AMapsNpcsComeFromItsLastEntry) {
  // Map 1001 has two entries and the later one counts. Its text splits into "9:{300, 40}:2",
  // "bad:1" and an empty piece after the last bar; only the first has the three fields an NPC
  // needs. The answer gives id, point and direction as texts and leaves out the placements.
  enter(withMaps(R"([{"mid":1001,"data":"7:{1, 2}:0:1"},{"mid":"1010","data":"x"},
                     {"mid":1001,"data":"9:{300, 40}:2|bad:1|"}])"));
  EXPECT_EQ(Value(store->getUserMapNPCByMapId(1001)),
            json(R"([{"nid":"9","point":"{300, 40}","direction":"2"}])"));
  EXPECT_TRUE(store->getUserMapNPCByMapId(1010).empty());
  // A map without an entry gets a new one, which is not stored.
  EXPECT_EQ(Value(store->getUserMapByMapId(1020)), json(R"({"mid":1020,"data":""})"));
  EXPECT_EQ(platform::listValue(store->getDataBykey(playerrecord::kMaps)).size(), 3u);
}

TEST_F(GameConfigureMapTest, PlacingAndRemovingNpcsCountsTheirPlacements) {
  enum Op { kAdd, kRemove };
  struct Case {
    const char* before;
    Op op;
    std::int32_t npc;
    platform::Point point;
    std::int32_t direction;
    const char* after;
  };
  // Removal takes away one placement, not the NPC: "7:{1, 1}:0:3" drops to 2 and moves behind NPC
  // 8, while an entry with one placement disappears. Adding NPC 9 again raises its 2 to 3 and
  // takes over the new point and direction.
  const Case cases[] = {
      // Placing an NPC already there moves it and counts one more placement.
      {"7:{100, 200}:2:1|9:{300, 40}:0:2", kAdd, 9, {310, 44}, 1, "7:{100, 200}:2:1|9:{310, 44}:1:3"},
      {"", kAdd, 4, {0, 0}, 0, "4:{0, 0}:0:1"},
      {"9:{300, 40}:0:1", kRemove, 9, {}, 0, ""},
      {"7:{1, 1}:0:3|8:{2, 2}:0:1", kRemove, 7, {}, 0, "8:{2, 2}:0:1|7:{1, 1}:0:2"},
      // The NPC is not there: the text is still stored and sent.
      {"8:{2, 2}:0:1", kRemove, 7, {}, 0, "8:{2, 2}:0:1"},
      // An entry of three fields is one placement and is written back as read.
      {"5:{10, 10}:3", kAdd, 5, {10, 10}, 3, "5:{10, 10}:3:2"},
      {"5:{10, 10}:3|6:{1, 1}:0:1", kRemove, 5, {}, 0, "6:{1, 1}:0:1"},
      {"5:{10, 10}:3|6:{1, 1}:0:1", kAdd, 6, {2, 2}, 1, "5:{10, 10}:3|6:{2, 2}:1:2"},
      // Entries of fewer than three fields are dropped.
      {"x|7:{1, 1}|9:{5, 5}:2:1", kAdd, 3, {6, 7}, 2, "9:{5, 5}:2:1|3:{6, 7}:2:1"},
  };
  for (const Case& c : cases) {
    enter(withMaps(R"([{"mid":1001,"data":"1:{0, 0}:0:1"},{"mid":1010,"data":""},{"mid":1020,"data":""}])"));
    // The map's entry, here second, comes last once changed.
    List maps = platform::listValue(store->getDataBykey(playerrecord::kMaps));
    // The edit is made on a local list, so addData has to put it back before the call under test
    // can see it.
    maps[1].as_object()["data"] = c.before;
    store->addData(maps, playerrecord::kMaps);
    clearSeen();
    if (c.op == kAdd) {
      EXPECT_TRUE(store->addUserMapNPC(c.npc, 1010, c.point, c.direction, nullptr, {}));
    } else {
      store->removeUserMapNPC(c.npc, 1010, nullptr, {});
    }
    // Comparing the whole list also shows that maps 1001 and 1020 keep their texts and their
    // order.
    List expected = json(R"([{"mid":1001,"data":"1:{0, 0}:0:1"},{"mid":1020,"data":""}])").as_array();
    expected.emplace_back(Dict{{"mid", 1010}, {"data", c.after}});
    EXPECT_EQ(store->getDataBykey(playerrecord::kMaps), Value(expected)) << c.before;
    EXPECT_EQ(sent(), std::vector<Value>{mapUpdate(1010, c.after)}) << c.before;
  }
}

TEST_F(GameConfigureMapTest, StoringAMapsTextMovesItsLastEntryToTheEndAndSendsIt) {
  enter(withMaps(R"([{"mid":1001,"data":"a","seen":1},{"mid":1010,"data":"b"},{"mid":1001,"data":"c"}])"));
  Ref<gamelinktest::Recorder> caller = make<gamelinktest::Recorder>();
  // Step by step the texts go from a, b, c to a, b, d, since "d" replaces the last entry of 1001,
  // then to a, d, e, and "f" is appended for the map that had no entry. The extra "seen" key shows
  // that the earlier 1001 entry is left alone.
  store->updateMapNPCData("d", 1001, caller.get(), VX_SEL(gamelinktest::Recorder::didReply));
  store->updateMapNPCData("e", 1010, nullptr, {});
  store->updateMapNPCData("f", 1020, nullptr, {});
  EXPECT_EQ(store->getDataBykey(playerrecord::kMaps),
            json(R"([{"mid":1001,"data":"a","seen":1},{"mid":1001,"data":"d"},{"mid":1010,"data":"e"},
                     {"mid":1020,"data":"f"}])"));
  EXPECT_EQ(sent(), (std::vector<Value>{mapUpdate(1001, "d"), mapUpdate(1010, "e"), mapUpdate(1020, "f")}));

  // The caller's callback gets the reply; the others wait for none.
  for (const auto& [bytes, tag] : socket.writes) link().socket(&socket, tag);
  // All three requests share one "f", but only the first still waits, so this single reply reaches
  // the caller and empties the live list.
  answer(R"({"s":1,"f":"mapUpdate"})");
  ASSERT_EQ(caller->replies.size(), 1u);
  EXPECT_EQ(caller->replies[0].first, json(R"({"s":1,"f":"mapUpdate"})"));
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());

  // Clearing a map sends the empty text without a callback.
  clearSeen();
  store->removeUserMapNPCWith(1010);
  // A cleared map reads just like a map without an entry: its id with an empty text.
  EXPECT_EQ(store->getUserMapByMapId(1010), (Dict{{"mid", 1010}, {"data", ""}}));
  EXPECT_EQ(sent(), std::vector<Value>{mapUpdate(1010, "")});
  for (const auto& [bytes, tag] : socket.writes) link().socket(&socket, tag);
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
}

TEST_F(GameConfigureMapTest, WithoutAMapListNothingIsStoredOrSent) {
  for (const Value& maps : {Value(), Value(Dict{{"mid", 1001}}), Value("1001")}) {
    PlayerRecordBuilder record;
    if (maps.is_null()) {
      record.erase(playerrecord::kMaps);
    } else {
      record.set(playerrecord::kMaps, maps);
    }
    enter(record);
    // The result is true although nothing is stored or sent, so callers can't take it as a sign
    // that the NPC was placed.
    EXPECT_TRUE(store->addUserMapNPC(7, 1001, {1, 2}, 0, nullptr, {}));
    store->removeUserMapNPC(7, 1001, nullptr, {});
    store->removeUserMapNPCWith(1001);
    EXPECT_EQ(store->getDataBykey(playerrecord::kMaps), maps);
    EXPECT_TRUE(store->getUserMapNPCByMapId(1001).empty());
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(GameConfigureMapTest, MakingAStageCurrentSendsTheTextWithoutItThenTheWholeText) {
  struct Case {
    const char* before;
    std::int32_t stage, kill;
    const char* withoutIt;
    const char* after;
  };
  // A stage entry is id, kill and a flag that is 1 for the current stage. For "3:2:1|4:0:0" and
  // stage 4 with kill 1, the first text drops stage 4 and leaves stage 3 flagged; the second
  // clears that flag and appends "4:1:1". Entries of two fields stay as read in the first text and
  // gain a 0 in the second, as "12:3" becomes "12:3:0".
  const Case cases[] = {
      {"3:2:1|4:0:0", 4, 1, "3:2:1", "3:2:0|4:1:1"},
      {"", 5, 0, "", "5:0:1"},
      {"4:0:1", 4, 1, "", "4:1:1"},
      // Entries of one field, of stage 0 or below, and every entry of the
      // stage itself go.
      {"0:1:0|x|3:2|-1:1:1|4:9:1|3:1:0", 3, 5, "4:9:1", "4:9:0|3:5:1"},
      {"12:3|15:0:1", 16, 0, "12:3|15:0:1", "12:3:0|15:0:0|16:0:1"},
  };
  for (const Case& c : cases) {
    enter(PlayerRecordBuilder().player(field::kStage, c.before));
    clearSeen();
    store->setUserStage(c.stage, c.kill);
    EXPECT_EQ(playerField(field::kStage), Value(c.after)) << c.before;
    EXPECT_EQ(sent(), (std::vector<Value>{stageUpdate(c.withoutIt), stageUpdate(c.after)})) << c.before;
    EXPECT_EQ(store->getUserStage(), std::to_string(c.stage) + ":" + std::to_string(c.kill) + ":1")
        << c.before;
    // Both go without a callback: once written, nothing waits for a reply.
    for (const auto& [bytes, tag] : socket.writes) link().socket(&socket, tag);
    EXPECT_TRUE(GameConnectionRequest::liveRequests().empty()) << c.before;
  }
}

TEST_F(GameConfigureMapTest, TheCurrentStageAndAStagesEntry) {
  struct Case {
    std::optional<std::string> stage;  // nothing: "player" has no "stage"
    std::optional<std::string> current, ofStage4;
  };
  // With several entries the first flagged one is current, so "4:1:1|5:0:1" gives stage 4, and two
  // unflagged ones give nothing. The lookup by id ignores the flag and takes the first entry of
  // that stage with enough fields: "4" is passed over and "4:3:0" wins over the flagged "4:5:1".
  const Case cases[] = {
      {"8:0:0", "8:0:0", std::nullopt},  // the only entry, though not flagged
      {"3:2:0|4:1:1", "4:1:1", "4:1:1"},      {"4:1:1|5:0:1", "4:1:1", "4:1:1"},
      {"3:2:0|4:1:0", std::nullopt, "4:1:0"}, {"4|4:3:0|4:5:1", "4:5:1", "4:3:0"},
      {"", std::nullopt, std::nullopt},       {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.stage) {
      enter(PlayerRecordBuilder().player(field::kStage, Value(*c.stage)));
    } else {
      enterWithout(field::kStage);
    }
    EXPECT_EQ(store->getUserStage(), c.current) << c.stage.value_or("(none)");
    EXPECT_EQ(store->getUserStageByStageId(4), c.ofStage4) << c.stage.value_or("(none)");
  }

  enter(PlayerRecordBuilder().player(field::kStage, "3:2:0|4:1:1|5:0:0"));
  clearSeen();
  // Removing the current stage passes its flag to no other entry. The remaining entries are
  // returned as a list and sent once as joined text.
  EXPECT_EQ(store->removeUserStage(4), (std::vector<std::string>{"3:2:0", "5:0:0"}));
  EXPECT_EQ(playerField(field::kStage), Value("3:2:0|5:0:0"));
  EXPECT_EQ(sent(), std::vector<Value>{stageUpdate("3:2:0|5:0:0")});

  store->initPlayerData(PlayerRecordBuilder().erase("player").build());
  // Without "player" the call creates none, and both lookups then answer with no value rather than
  // an empty text.
  store->setUserStage(4, 1);
  EXPECT_TRUE(player().is_null());
  EXPECT_FALSE(store->getUserStage().has_value());
  EXPECT_FALSE(store->getUserStageByStageId(4).has_value());
}

}  // namespace
}  // namespace worldtest
