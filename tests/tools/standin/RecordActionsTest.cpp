// The actions that change a character's record, against the sample world's
// tables: what each answers, and what it changes or leaves alone.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/BossEvents.h"
#include "tools/standin/ChapterChallenge.h"
#include "tools/standin/FishingActions.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RewardCode.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// A character of level 20 with a recruit, a hero out of the line-up, worn and
// free equipment and fates, and materials.
object fixtureRecord() {
  object record = standintest::characterRecord(standin::Character{101, "林动", 2, 20, 0, 0}, 10001,
                                               {{"coin1", 5000}, {"coin2", 100}, {"train", 1000}});
  array& roles = record["roles"].as_array();
  roles[0].as_object()["eq1"] = 1;
  roles[0].as_object()["fate2"] = 2;
  roles.push_back(object{{"id", 2}, {"rid", 11}, {"status", 1}, {"armLevel", 2}, {"sk", 0}, {"eq1", 0}});
  roles.push_back(object{{"id", 3}, {"rid", 12}, {"status", 0}, {"armLevel", 0}, {"sk", 2}});
  object& bag = record["ilist"].as_object();
  bag["equip"] = boost::json::parse(R"([{"id": 1, "eid": 101, "level": 4, "used": 1},
      {"id": 2, "eid": 1, "level": 1, "used": 0}, {"id": 3, "eid": 102, "level": 0, "used": 0}])");
  bag["fate"] = boost::json::parse(R"([{"id": 1, "fid": 1, "used": 0}, {"id": 2, "fid": 2, "used": 1}])");
  bag["item"] = boost::json::parse(R"([{"id": 1, "iid": 203, "count": 4}, {"id": 2, "iid": 203, "count": 3},
      {"id": 3, "iid": 201, "count": 12}, {"id": 4, "iid": 101, "count": 2}])");
  return record;
}

const object& hero(const object& record, std::int64_t id) {
  return standintest::entryWithId(record.at("roles"), id);
}
const object& entry(const object& record, const char* kind, std::int64_t id) {
  return standintest::entryWithId(record.at("ilist").at(kind), id);
}
const value& player(const object& record, const char* key) { return record.at("player").at(key); }

// A stack of `count` food tickets (record id 50).
void giveFoodTickets(object& r, std::int64_t count) {
  r["ilist"].as_object()["item"].as_array().push_back(
      object{{"id", 50}, {"iid", standin::kFoodTicketItem}, {"count", count}});
}

std::int64_t recordActionsNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void waitingGoods(object& r) {
  r["iwait"] = boost::json::parse(R"([
      {"id": 1, "type": 1, "items": "[{\"t\":\"f\",\"i\":3,\"c\":1},{\"t\":\"i\",\"i\":1,\"c\":50}]"},
      {"id": 2, "type": 2, "items": "[{\"t\":\"i\",\"i\":203,\"c\":2}]"},
      {"id": 3, "type": 1, "items": "[{\"t\":\"e\",\"i\":2,\"c\":1,\"tr\":0}]"},
      {"id": 4, "type": 4, "items": "[{\"t\":\"r\",\"i\":12,\"c\":1}]"}])");
}

// `stacks` more item stacks, each taking a bag entry, and the VIP level.
std::function<void(object&)> bagHolding(int stacks, int vip) {
  return [stacks, vip](object& r) {
    r["player"].as_object()["vip"] = vip;
    array& items = r["ilist"].as_object()["item"].as_array();
    for (int n = 0; n < stacks; ++n) items.push_back(object{{"id", 100 + n}, {"iid", 101}, {"count", 1}});
  };
}

struct Case {
  const char* action;
  const char* data;
  std::function<void(object&)> setUp;  // may be empty
  int status;
  const char* answer;  // the "d" when accepted (null: not compared), the error code when refused
  std::function<void(const object&)> changed;  // the record afterwards (accepted only)
  bool readOnly = false;                       // an accepted action that changes nothing (a look-up)
};

TEST(StandinRecordActions, AnswerAsTheGameServerWouldAndChangeTheRecordOnlyWhenAccepted) {
  const std::vector<Case> cases{
      // Formations: "pid" is the record id for "posActive" and "posUpgrade",
      // the formation id for "posStudy".
      {"posActive", R"({"pid": 2})",
       [](object& r) {
         r["position"].as_array().push_back(object{{"id", 2}, {"posId", 2}, {"level", 1}, {"s5", 2}});
       },
       1, R"({"playerPhalanxId":2})", [](const object& r) { EXPECT_EQ(player(r, "posId"), 2); }},
      {"posActive", R"({"pid": 9})", {}, 0, "2", {}},  // no such record
      {"posActive",
       R"({"pid": 2, "playerPhalanxId": 1})",
       [](object& r) {
         r["position"].as_array().push_back(object{{"id", 2}, {"posId", 2}, {"level", 1}, {"s5", 11}});
       },
       0,
       "2",
       {}},  // without the main character
      {"posUpgrade",
       R"({"pid": 1, "posId": 2, "level": 7})",
       {},
       1,
       R"({"posId":1,"level":2,"coin1":4000})",
       [](const object& r) {
         EXPECT_EQ(r.at("position").at(0).at("level"), 2);
         EXPECT_EQ(player(r, "coin1"), 4000);
       }},
      {"posUpgrade", R"({"pid": 7})", {}, 0, "2", {}},  // no such record
      {"posUpgrade",
       R"({"pid": 1})",
       [](object& r) { r["position"].as_array()[0].as_object()["level"] = 2; },
       0,
       "2",
       {}},  // no level 3
      {"posUpgrade",
       R"({"pid": 1})",
       [](object& r) { r["player"].as_object()["level"] = 9; },
       0,
       "13",
       {}},  // level 2 needs 10
      {"posUpgrade", R"({"pid": 1})", [](object& r) { r["player"].as_object()["coin1"] = 999; }, 0, "10", {}},
      {"posUpgrade",
       R"({"pid": 1})",
       [](object& r) { r["player"].as_object()["coin1"] = 1000; },
       1,
       R"({"posId":1,"level":2,"coin1":0})",
       {}},  // exactly the price
      {"posStudy",
       R"({"pid": 2, "posId": 9})",
       {},
       1,
       R"({"pid":2,"coin1":4500})",
       [](const object& r) {
         const object& f = r.at("position").at(1).as_object();
         EXPECT_EQ(f.at("posId"), 2);
         EXPECT_EQ(f.at("level"), 1);
         EXPECT_EQ(f.at("pid"), 101);
         EXPECT_EQ(f.at("s15"), 0);
       }},
      {"posStudy", R"({"pid": 1})", {}, 0, "2", {}},   // owned already
      {"posStudy", R"({"pid": 77})", {}, 0, "2", {}},  // no such formation
      {"posStudy", R"({"pid": 8})", {}, 0, "13", {}},  // offered from level 25
      {"posStudy", R"({"pid": 6})", {}, 0, "2", {}},   // quest 3 not done
      {"posStudy",
       R"({"pid": 6})",
       [](object& r) {
         r["player"].as_object()["coin1"] = 6000;
         r["task"].as_object()["taskIds"] = standin::completedQuestsText({3});
       },
       1,
       R"({"pid":2,"coin1":0})",
       {}},
      {"posStudy",
       R"({"pid": 6})",
       [](object& r) { r["task"].as_object()["taskIds"] = standin::completedQuestsText({3}); },
       0,
       "10",
       {}},  // 6,000 silver
      {"posSet",
       R"({"id": 1, "posId": 1, "level": 1, "s8": 2, "s9": 11})",
       {},
       1,
       R"({"id":1})",
       [](const object& r) {
         EXPECT_EQ(r.at("position").at(0).at("s9"), 11);
         EXPECT_EQ(r.at("position").at(0).at("s8"), 2);
       }},
      {"posSet", R"({"id": 1, "s8": 2, "s9": 12})", {}, 0, "2", {}},   // hero out of the line-up
      {"posSet", R"({"id": 1, "s8": 2, "s9": 2})", {}, 0, "2", {}},    // a hero twice
      {"posSet", R"({"id": 1, "s9": 11})", {}, 0, "2", {}},            // without the main character
      {"posSet", R"({"id": 1, "s8": 2, "s10": 11})", {}, 0, "2", {}},  // cell 10 closed at level 1
      // The record's own level counts, not the one the request names.
      {"posSet", R"({"id": 1, "level": 2, "posId": 3, "s8": 2, "s1": 11})", {}, 0, "2", {}},
      // A cell the record still gives a hero who has left the line-up (kept
      // from before leaving emptied the formations): stored empty.
      {"posSet", R"({"id": 1, "s8": 2, "s9": 12})",
       [](object& r) { r["position"].as_array()[0].as_object()["s9"] = 12; }, 1, R"({"id":1})",
       [](const object& r) {
         EXPECT_EQ(r.at("position").at(0).at("s9"), 0);
         EXPECT_EQ(r.at("position").at(0).at("s8"), 2);
       }},
      // ... but not in a cell of its own choosing.
      {"posSet",
       R"({"id": 1, "s8": 2, "s7": 12})",
       [](object& r) { r["position"].as_array()[0].as_object()["s9"] = 12; },
       0,
       "2",
       {}},
      // Heroes.
      {"roleLeave",
       R"({"rid": 2})",
       {},
       1,
       R"({"rid":2})",
       [](const object& r) { EXPECT_EQ(hero(r, 2).at("status"), 0); }},
      // A hero who leaves the line-up leaves every formation too.
      {"roleLeave", R"({"rid": 2})",
       [](object& r) {
         r["position"].as_array()[0].as_object()["s9"] = 11;
         r["position"].as_array().push_back(
             object{{"id", 2}, {"posId", 2}, {"level", 1}, {"s5", 11}, {"s8", 2}});
       },
       1, R"({"rid":2})",
       [](const object& r) {
         EXPECT_EQ(r.at("position").at(0).at("s9"), 0);
         EXPECT_EQ(r.at("position").at(0).at("s8"), 2);
         EXPECT_EQ(r.at("position").at(1).at("s5"), 0);
         EXPECT_EQ(r.at("position").at(1).at("s8"), 2);
       }},
      {"roleLeave", R"({"rid": "2"})", {}, 1, R"({"rid":2})", {}},  // the parameter text "rid::%d"
      {"roleLeave", R"({"rid": 1})", {}, 0, "2", {}},               // the main character
      {"roleLeave", R"({"rid": 3})", {}, 0, "2", {}},               // out already
      {"roleLeave", R"({"rid": 8})", {}, 0, "4", {}},
      {"armUpgrade",
       R"({"rid": 2})",
       {},
       1,
       R"({"rid":2,"armLevel":3,"train":100})",
       [](const object& r) {
         EXPECT_EQ(hero(r, 2).at("armLevel"), 3);
         EXPECT_EQ(hero(r, 2).at("sk"), 1);  // the weapon's first skill at level 3
         EXPECT_EQ(player(r, "train"), 100);
       }},
      {"armUpgrade", R"({"rid": 2})", [](object& r) { r["player"].as_object()["train"] = 899; }, 0, "15", {}},
      {"armUpgrade", R"({"rid": 2})", [](object& r) { r["player"].as_object()["level"] = 10; }, 0, "13", {}},
      {"armUpgrade", R"({"rid": 9})", {}, 0, "4", {}},
      {"skillBack",
       R"({"rid": 2, "type": 1})",
       {},
       1,
       R"({"rid":2,"train":1500,"coin2":100})",
       [](const object& r) {
         EXPECT_EQ(hero(r, 2).at("armLevel"), 0);
         EXPECT_EQ(hero(r, 2).at("sk"), 5);  // the role's own skill
       }},
      {"skillBack", R"({"rid": 2, "type": 2})", {}, 0, "2", {}},  // the paid reset from level 5
      // At level 5: 100 + 400 + 900 + 1600 + 2500 = 5500 points back; paying 5
      // ingots a level gives half as many again.
      {"skillBack",
       R"({"rid": 2, "type": 1})",
       [](object& r) { r["roles"].as_array()[1].as_object()["armLevel"] = 5; },
       1,
       R"({"rid":2,"train":6500,"coin2":100})",
       {}},
      {"skillBack", R"({"rid": 2, "type": 2})",
       [](object& r) { r["roles"].as_array()[1].as_object()["armLevel"] = 5; }, 1,
       R"({"rid":2,"train":9250,"coin2":75})",
       [](const object& r) { EXPECT_EQ(hero(r, 2).at("armLevel"), 0); }},
      {"skillBack",
       R"({"rid": 2, "type": 2})",
       [](object& r) {
         r["roles"].as_array()[1].as_object()["armLevel"] = 5;
         r["player"].as_object()["coin2"] = 24;
       },
       0,
       "11",
       {}},
      {"skillBack", R"({"rid": 3, "type": 1})", {}, 0, "2", {}},  // nothing to reset
      {"armSkill", R"({"rid": 2, "sid": 5})", {}, 1, R"({"rid":2,"sid":5})", {}},
      {"armSkill", R"({"rid": 2, "sid": 1})", {}, 0, "2", {}},  // the weapon's skill before level 3
      // The training points: the record's total, nothing changed.
      {"train", R"({})", {}, 1, R"({"train":1000})", {}, true},
      {"train",
       R"({})",
       [](object& r) { r["player"].as_object().erase("train"); },
       1,
       R"({"train":0})",
       {},
       true},
      // Equipment.
      {"wearEq",
       R"({"id": 2, "rid": 1})",
       {},
       1,
       R"({"id":2,"uid":1,"rid":1})",
       [](const object& r) {
         EXPECT_EQ(hero(r, 1).at("eq1"), 2);
         EXPECT_EQ(entry(r, "equip", 1).at("used"), 0);
         EXPECT_EQ(entry(r, "equip", 2).at("used"), 1);
       }},
      {"wearEq",
       R"({"id": 3, "rid": 2})",
       {},
       1,
       R"({"id":3,"uid":0,"rid":2})",
       [](const object& r) { EXPECT_EQ(hero(r, 2).at("eq2"), 3); }},
      {"wearEq",
       R"({"id": 3, "rid": 2})",
       [](object& r) { r["player"].as_object()["level"] = 9; },
       0,
       "13",
       {}},
      {"wearEq", R"({"id": 1, "rid": 2})", {}, 0, "2", {}},  // worn by another hero
      {"wearEq", R"({"id": 7, "rid": 1})", {}, 0, "31", {}},
      {"tackOffEq",
       R"({"id": 1, "rid": 1})",
       {},
       1,
       R"({"id":1,"rid":1})",
       [](const object& r) {
         EXPECT_EQ(hero(r, 1).at("eq1"), 0);
         EXPECT_EQ(entry(r, "equip", 1).at("used"), 0);
       }},
      {"tackOffEq", R"({"id": 2, "rid": 1})", {}, 0, "2", {}},  // not worn
      // The bag holds 12 x (5 + VIP) entries: two free pieces, a free fate and
      // four stacks take seven; worn pieces, mounts and jewels none. The piece
      // goes into the last free entry, never beyond it.
      {"tackOffEq", R"({"id": 1, "rid": 1})",
       [](object& r) {
         bagHolding(52, 0)(r);
         r["ilist"].as_object()["gem"] = boost::json::parse(R"([{"id": 1, "gid": 1, "used": 0}])");
         r["ilist"].as_object()["car"] = boost::json::parse(R"([{"id": 1, "cid": 1}])");
       },
       1, R"({"id":1,"rid":1})", [](const object& r) { EXPECT_EQ(hero(r, 1).at("eq1"), 0); }},
      {"tackOffEq", R"({"id": 1, "rid": 1})", bagHolding(53, 0), 0, "12", {}},  // exactly full
      {"tackOffEq", R"({"id": 1, "rid": 1})", bagHolding(53, 1), 1, R"({"id":1,"rid":1})", {}},
      {"tackOffEq", R"({"id": 1, "rid": 1})", bagHolding(65, 1), 0, "12", {}},
      {"tackOffEq", R"({"id": 1, "rid": 1})", bagHolding(90, 0), 0, "12", {}},  // over it already
      // Sent as the parameter text "id::%i|rid::%i": the values come as texts.
      {"tackOffEq",
       R"({"id": "1", "rid": "1"})",
       {},
       1,
       R"({"id":1,"rid":1})",
       [](const object& r) { EXPECT_EQ(hero(r, 1).at("eq1"), 0); }},
      {"eqMove",
       R"({"rid": 1, "eid1": 1, "eid2": 2})",
       {},
       1,
       R"({"eid1":1,"eid2":2,"coin1":3500})",
       [](const object& r) {
         EXPECT_EQ(entry(r, "equip", 1).at("level"), 1);
         EXPECT_EQ(entry(r, "equip", 2).at("level"), 4);
         EXPECT_EQ(hero(r, 1).at("eq1"), 2);
         EXPECT_EQ(entry(r, "equip", 1).at("used"), 0);
       }},
      {"eqMove",
       R"({"rid": 1, "eid1": 1, "eid2": 2})",
       [](object& r) { r["player"].as_object()["coin1"] = 1499; },
       0,
       "10",
       {}},
      {"eqMove",
       R"({"rid": 1, "eid1": 1, "eid2": 2})",
       [](object& r) { r["player"].as_object()["coin1"] = 1500; },
       1,
       R"({"eid1":1,"eid2":2,"coin1":0})",
       {}},                                                               // exactly the price
      {"eqMove", R"({"rid": 1, "eid1": 1, "eid2": 3})", {}, 0, "2", {}},  // another part
      {"eqStr",
       R"({"eid": 3})",
       {},
       1,
       R"({"item":[{"id":1,"iid":203,"count":3}],"delIids":[],"coin1":4700,
           "equip":[{"id":3,"eid":102,"level":1,"used":0}]})",
       [](const object& r) { EXPECT_EQ(entry(r, "equip", 3).at("level"), 1); }},
      // Level 5 takes 5 stones; the stacks hold 4 + 0.
      {"eqStr",
       R"({"eid": 1})",
       [](object& r) { r["ilist"].as_object()["item"].as_array()[1].as_object()["count"] = 0; },
       0,
       "14",
       {}},
      {"eqStr", R"({"eid": 3})", [](object& r) { r["player"].as_object()["coin1"] = 299; }, 0, "10", {}},
      // Exactly the price, and exactly the 5 stones in stacks of 4 and 1.
      {"eqStr",
       R"({"eid": 3})",
       [](object& r) { r["player"].as_object()["coin1"] = 300; },
       1,
       R"({"item":[{"id":1,"iid":203,"count":3}],"delIids":[],"coin1":0,
           "equip":[{"id":3,"eid":102,"level":1,"used":0}]})",
       {}},
      {"eqStr", R"({"eid": 1})",
       [](object& r) { r["ilist"].as_object()["item"].as_array()[1].as_object()["count"] = 1; }, 1,
       R"({"item":[],"delIids":[1,2],"coin1":3500,"equip":[{"id":1,"eid":101,"level":5,"used":1}]})",
       [](const object& r) { EXPECT_EQ(entry(r, "equip", 1).at("level"), 5); }},
      // The bag.
      {"sellAll",
       R"({"equip": [2], "fate": [1], "item": [3, 4]})",
       {},
       1,
       R"({"delEids":[2],"delFids":[1],"delIids":[3,4],"coin1":5126})",
       [](const object& r) {
         EXPECT_EQ(entry(r, "equip", 2).size(), 0u);
         EXPECT_EQ(r.at("ilist").at("item").as_array().size(), 2u);
       }},
      {"sellAll", R"({"equip": [1]})", {}, 0, "2", {}},  // worn
      {"sellAll", R"({"item": [99]})", {}, 0, "14", {}},
      {"sellAll", R"({})", {}, 0, "2", {}},
      {"sellAll", R"({"item": "3"})", {}, 0, "2", {}},
      {"mergeItem",
       R"({"desId": 202, "count": 2, "srcId": 201})",
       {},
       1,
       R"({"coin1":4800,"coin2":100,"coin3":0,"item":[{"id":3,"iid":201,"count":2},{"id":5,"iid":202,"count":2,"isTrade":0}],"delIids":[]})",
       {}},
      {"mergeItem", R"({"desId": 202, "count": 3, "srcId": 201})", {}, 0, "14", {}},
      {"mergeItem", R"({"desId": 205, "count": 1, "srcId": 201})", {}, 0, "2", {}},
      // The shop: row 3 sells 5 stones for 200 silver, row 2 one 大还丹 for 10 ingots.
      {"shopBuy",
       R"({"sid": 3})",
       {},
       1,
       R"({"coin1":4800,"coin2":100,"coin3":0,"item":[{"id":1,"iid":203,"count":9}]})",
       {}},
      {"shopBuy",
       R"({"sid": 2})",
       [](object& r) { r["player"].as_object()["coin3"] = 4; },
       1,
       R"({"coin1":5000,"coin2":94,"coin3":0,"item":[{"id":5,"iid":102,"count":1,"isTrade":0}]})",
       {}},
      {"shopBuy", R"({"sid": 2})", [](object& r) { r["player"].as_object()["coin2"] = 9; }, 0, "11", {}},
      {"shopBuy", R"({"sid": 3})", [](object& r) { r["player"].as_object()["coin1"] = 199; }, 0, "10", {}},
      {"shopBuy", R"({"sid": 9})", {}, 0, "2", {}},
      // Mounts: 1 for 20000 silver; 2 for 300 ingots and one 招募令 (item 104).
      {"carExchange", R"({"cid": 1})", [](object& r) { r["player"].as_object()["coin1"] = 20000; }, 1,
       R"({"coin1":0,"coin2":100,"coin3":0,"car":[{"id":1,"cid":1}]})",
       [](const object& r) { EXPECT_EQ(r.at("ilist").at("car").as_array().size(), 1u); }},
      {"carExchange", R"({"cid": 1})", {}, 0, "10", {}},
      {"carExchange",
       R"({"cid": 1})",
       [](object& r) {
         r["player"].as_object()["coin1"] = 20000;
         r["ilist"].as_object()["car"] = array{object{{"id", 1}, {"cid", 1}}};
       },
       0,
       "2",
       {}},  // owned already
      {"carExchange",
       R"({"cid": 2})",
       [](object& r) { r["player"].as_object()["coin2"] = 300; },
       0,
       "14",
       {}},
      // Riding: "cid" is the owned entry (7 holds mount 2), 0 gets off.
      {"carDo", R"({"cid": 7})",
       [](object& r) {
         r["ilist"].as_object()["car"] = array{object{{"id", 7}, {"cid", 2}}};
       },
       1, R"({"car":2})", [](const object& r) { EXPECT_EQ(player(r, "car"), 2); }},
      {"carDo", R"({"cid": 0})", [](object& r) { r["player"].as_object()["car"] = 2; }, 1, R"({"car":0})",
       [](const object& r) { EXPECT_EQ(player(r, "car"), 0); }},
      {"carDo", R"({"cid": 2})", {}, 0, "2", {}},  // the mount's id is not an owned entry
      {"carDo",
       R"({"cid": 8})",
       [](object& r) {
         r["ilist"].as_object()["car"] = array{object{{"id", 8}, {"cid", 99}}};
       },
       0,
       "2",
       {}},  // no such mount in the table
      {"carDo", R"({"cid": -1})", {}, 0, "2", {}},
      // Using items: a silver bag (103) opens into 100 times its price; a
      // recruit order (104, level 5) is only taken.
      {"useItem", R"({"id": 5})",
       [](object& r) {
         r["ilist"].as_object()["item"].as_array().push_back(object{{"id", 5}, {"iid", 103}, {"count", 1}});
       },
       1, R"({"item":[],"delIids":[5],"coin1":5500})",
       [](const object& r) { EXPECT_EQ(entry(r, "item", 5).size(), 0u); }},
      {"useItem", R"({"id": 5})",
       [](object& r) {
         r["ilist"].as_object()["item"].as_array().push_back(object{{"id", 5}, {"iid", 104}, {"count", 2}});
       },
       1, R"({"item":[{"id":5,"iid":104,"count":1}],"delIids":[]})",
       [](const object& r) { EXPECT_EQ(player(r, "coin1"), 5000); }},
      {"useItem",
       R"({"id": 5})",
       [](object& r) {
         r["ilist"].as_object()["item"].as_array().push_back(object{{"id", 5}, {"iid", 104}, {"count", 2}});
         r["player"].as_object()["level"] = 4;
       },
       0,
       "13",
       {}},
      {"useItem", R"({"id": 4})", {}, 0, "2", {}},  // a medicine is not used from the bag
      {"useItem", R"({"id": 9})", {}, 0, "14", {}},
      // The direct sale: row 1 sells 大还丹 (102) at the price the buy panel
      // quotes, coin2 10 + coin3 10 = 20 ingots a piece, gift ingots first.
      {"dshopBuy",
       R"({"id": 1, "c": 3})",
       [](object& r) { r["player"].as_object()["coin3"] = 5; },
       1,
       R"({"coin1":5000,"coin2":45,"coin3":0,"item":[{"id":5,"iid":102,"count":3,"isTrade":0}]})",
       {}},
      {"dshopBuy",
       R"({"id": 1, "c": 3})",
       [](object& r) { r["player"].as_object()["coin2"] = 59; },
       0,
       "213",
       {}},
      {"dshopBuy", R"({"id": 1, "c": 0})", {}, 0, "212", {}},
      {"dshopBuy", R"({"id": 1, "c": 1000})", {}, 0, "212", {}},
      {"dshopBuy", R"({"id": 7, "c": 1})", {}, 0, "211", {}},
      // Dishes: 1 for one food ticket, 2 for 10 ingots, 3 for the larger of
      // its 50 and 80 ingots (a price of 0, not sold that way: below); the
      // new one replaces the buff of type 1 and leaves the others, and ends
      // its "time" from now.
      {"foodEat", R"({"id": 2, "t": 2})",
       [](object& r) {
         r["buff"] = boost::json::parse(R"([{"id": 1, "t": 1, "buff": "ATK_P:5"}, {"id": 9, "t": 2}])");
       },
       1, nullptr,
       [](const object& r) {
         const array& buffs = r.at("buff").as_array();
         ASSERT_EQ(buffs.size(), 2u);
         EXPECT_EQ(buffs[0], boost::json::parse(R"({"id": 9, "t": 2})"));
         EXPECT_EQ(buffs[1].at("buff"), "HP_P:10");
         EXPECT_EQ(buffs[1].at("t"), 1);
         EXPECT_EQ(player(r, "coin2"), 90);
         const std::int64_t end = buffs[1].at("et").to_number<std::int64_t>() - recordActionsNow();
         EXPECT_GE(end, 3600 - 5);
         EXPECT_LE(end, 3600);
       }},
      {"foodEat", R"({"id": 1, "t": 1})", [](object& r) { giveFoodTickets(r, 2); }, 1, nullptr,
       [](const object& r) {
         EXPECT_EQ(player(r, "coin1"), 5000);
         EXPECT_EQ(entry(r, "item", 50).at("count"), 1);
         EXPECT_EQ(r.at("buff").at(0).at("buff"), "ATK_P:5");
       }},
      {"foodEat", R"({"id": 3, "t": 2})", [](object& r) { r["player"].as_object()["coin3"] = 5; }, 1, nullptr,
       [](const object& r) {
         EXPECT_EQ(player(r, "coin3"), 0);
         EXPECT_EQ(player(r, "coin2"), 25);
       }},
      {"foodEat", R"({"id": 1, "t": 1})", {}, 0, "241", {}},  // no tickets (silver does not pay)
      {"foodEat", R"({"id": 3, "t": 1})", [](object& r) { giveFoodTickets(r, 1); }, 0, "241", {}},
      {"foodEat",
       R"({"id": 2, "t": 2})",
       [](object& r) { r["player"].as_object()["coin2"] = 9; },
       0,
       "11",
       {}},
      {"foodEat",
       R"({"id": 3, "t": 2})",
       [](object& r) { r["player"].as_object()["coin2"] = 79; },
       0,
       "11",
       {}},
      {"foodEat", R"({"id": 7, "t": 1})", {}, 0, "2", {}},
      {"foodEat", R"({"id": 1, "t": 3})", {}, 0, "2", {}},
      // The money tree: the day's first exchange, 10 bought ingots for 5000
      // silver from level 12 (a gift ingot is not spent); the next costs 20.
      {"ctreeExchange", R"({})", [](object& r) { r["player"].as_object()["coin3"] = 1; }, 1,
       R"({"items":{"coin1":10000,"coin2":90},"c2toc1":"20:5000","num":4})",
       [](const object& r) { EXPECT_EQ(player(r, "coin3"), 1); }},
      {"ctreeExchange", R"({})", [](object& r) { r["player"].as_object()["level"] = 11; }, 0, "221", {}},
      {"ctreeExchange", R"({})", [](object& r) { r["player"].as_object()["coin2"] = 0; }, 0, "11", {}},
      // The wait list: entries 1 and 3 of type 1, 2 of type 2, 4 a hero the
      // bag cannot take.
      {"waitFetch", R"({"type": 1, "id": 1})", waitingGoods, 1,
       R"({"fate":[{"id":3,"fid":3,"level":1,"exp":0,"isTrade":0,"used":0}],"coin1":5050,"delWids":[1]})",
       [](const object& r) {
         EXPECT_EQ(r.at("iwait").as_array().size(), 3u);
         EXPECT_EQ(entry(r, "fate", 3).at("fid"), 3);
       }},
      {"waitFetch", R"({"type": 1})", waitingGoods, 1,
       R"({"fate":[{"id":3,"fid":3,"level":1,"exp":0,"isTrade":0,"used":0}],"coin1":5050,
           "equip":[{"id":4,"eid":2,"level":0,"used":0}],"delWids":[1,3]})",
       [](const object& r) { EXPECT_EQ(r.at("iwait").as_array().size(), 2u); }},
      {"waitFetch", R"({"type": 2})", waitingGoods, 1,
       R"({"item":[{"id":1,"iid":203,"count":6}],"delWids":[2]})",
       [](const object& r) { EXPECT_EQ(entry(r, "item", 1).at("count"), 6); }},
      {"waitFetch", R"({"type": 3})", waitingGoods, 0, "14", {}},
      {"waitFetch", R"({"type": 1, "id": 2})", waitingGoods, 0, "14", {}},  // of another type
      {"waitFetch", R"({"type": 4})", waitingGoods, 0, "2", {}},
      {"waitFetch",
       R"({})",
       [](object& r) { r["iwait"] = boost::json::parse(R"([{"id": 1, "items": "[]"}])"); },
       0,
       "2",
       {}},  // no type: an entry without one is not taken
      {"waitFetch",
       R"({"type": 1})",
       [](object& r) {
         r["iwait"] =
             boost::json::parse(R"([{"id": 1, "type": 1, "items": "[{\"t\":\"e\",\"i\":2,\"c\":100000}]"},
                                            {"id": 2, "type": 1, "items": "not a list"}])");
       },
       0,
       "2",
       {}},
  };
  standintest::runActionCases(
      cases, fixtureRecord, [](const char* action, const object& data, object& record) {
        return standin::answerActionOnRecord(action, data, record, &standintest::sampleTables());
      });
}

// Ingot prices: three 大还丹 of the direct sale for 60, dish 2 for 10, the
// shop's row 2 for 10. Exactly the price pays, gift ingots first, and leaves
// nothing; one ingot less is refused and changes nothing.
TEST(StandinRecordActions, AnIngotPriceIsPaidByExactlyThePriceGiftsFirst) {
  struct Case {
    const char* action;
    const char* data;
    std::int64_t bought, gifts;
    const char* refusal;  // null: paid
  };
  const Case cases[] = {
      {"dshopBuy", R"({"id": 1, "c": 3})", 60, 0, nullptr},
      {"dshopBuy", R"({"id": 1, "c": 3})", 0, 60, nullptr},
      {"dshopBuy", R"({"id": 1, "c": 3})", 45, 15, nullptr},
      {"dshopBuy", R"({"id": 1, "c": 3})", 44, 15, "213"},
      {"dshopBuy", R"({"id": 1, "c": 3})", 0, 59, "213"},
      {"foodEat", R"({"id": 2, "t": 2})", 10, 0, nullptr},
      {"foodEat", R"({"id": 2, "t": 2})", 4, 6, nullptr},
      {"foodEat", R"({"id": 2, "t": 2})", 3, 6, "11"},
      {"foodEat", R"({"id": 2, "t": 2})", 9, 0, "11"},
      {"shopBuy", R"({"sid": 2})", 10, 0, nullptr},
      {"shopBuy", R"({"sid": 2})", 7, 3, nullptr},
      {"shopBuy", R"({"sid": 2})", 6, 3, "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " bought " + std::to_string(c.bought) + " gifts " +
                 std::to_string(c.gifts));
    object record = fixtureRecord();
    record["player"].as_object()["coin2"] = c.bought;
    record["player"].as_object()["coin3"] = c.gifts;
    const object before = record;
    std::optional<standin::Reply> reply = standin::answerActionOnRecord(
        c.action, boost::json::parse(c.data).as_object(), record, &standintest::sampleTables());
    ASSERT_TRUE(reply);
    if (c.refusal) {
      EXPECT_EQ(reply->status, 0);
      ASSERT_TRUE(reply->message);
      EXPECT_EQ(*reply->message, boost::json::parse(c.refusal));
      EXPECT_EQ(record, before);
    } else {
      EXPECT_EQ(reply->status, 1);
      EXPECT_EQ(player(record, "coin2"), 0);
      EXPECT_EQ(player(record, "coin3"), 0);
      EXPECT_EQ(player(record, "coin1"), 5000);
      if (reply->status == 1) {
        EXPECT_EQ(reply->data.at("coin2"), 0);
        EXPECT_EQ(reply->data.at("coin3"), 0);
      }
    }
  }
}

// A level move onto an unstrengthened piece: its level has no row in the
// sample world's table, and counts 0 whether or not the table has a level-0
// row. The worn piece's level 4 row asks 2,000 silver.
// A dish whose price in one payment is 0 is not sold that way: a world whose
// first dish has no ingot price and whose second no ticket price.
TEST(StandinRecordActions, ADishWithoutAPriceInAPaymentIsNotSoldThatWay) {
  namespace fs = std::filesystem;
  vxtest::TempDir folder;
  fs::copy(standin::SampleWorld::defaultFolder(), folder.path(), fs::copy_options::recursive);
  array dishes = boost::json::parse(vxtest::readFile(folder / "buff.json")).as_array();
  ASSERT_GE(dishes.size(), 2u);
  dishes[0].as_object()["coin2"] = 0;
  dishes[0].as_object()["coin3"] = 0;
  dishes[1].as_object()["cost"] = 0;
  std::ofstream(folder / "buff.json", std::ios::trunc) << boost::json::serialize(dishes);
  std::string error;
  const std::optional<standin::SampleWorld> world =
      standin::SampleWorld::load(folder.path().string(), &error);
  ASSERT_TRUE(world) << error;
  struct Case {
    const char* data;
    std::function<void(object&)> prepare;
  };
  const Case cases[] = {{R"({"id": 1, "t": 2})", {}},  // no ingot price
                        {R"({"id": 2, "t": 1})", [](object& r) { giveFoodTickets(r, 5); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    object record = fixtureRecord();
    if (c.prepare) c.prepare(record);
    const object before = record;
    std::optional<standin::Reply> reply =
        standin::answerActionOnRecord("foodEat", boost::json::parse(c.data).as_object(), record, &*world);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    ASSERT_TRUE(reply->message);
    EXPECT_EQ(*reply->message, boost::json::parse("242"));
    EXPECT_EQ(record, before) << "nothing changed";
  }
}

TEST(StandinRecordActions, ALevelMoveOntoAnUnstrengthenedPieceIsPricedWithOrWithoutALevelZeroRow) {
  namespace fs = std::filesystem;
  vxtest::TempDir folder;
  fs::copy(standin::SampleWorld::defaultFolder(), folder.path(), fs::copy_options::recursive);
  array rows = boost::json::parse(vxtest::readFile(folder / "str_eq.json")).as_array();
  ASSERT_NE(rows[0].at("level"), 0);
  rows.insert(rows.begin(), object{{"level", 0}, {"useId", 203}, {"count", 0}, {"mvCoin", 0}, {"mvCoin1", 0},
                                   {"coin1", 0}});
  std::ofstream(folder / "str_eq.json", std::ios::trunc) << boost::json::serialize(rows);
  std::string error;
  const std::optional<standin::SampleWorld> withLevelZero =
      standin::SampleWorld::load(folder.path().string(), &error);
  ASSERT_TRUE(withLevelZero) << error;

  for (const standin::SampleWorld* world : {&standintest::sampleTables(), &*withLevelZero}) {
    object record = fixtureRecord();
    record["ilist"].as_object()["equip"].as_array()[1].as_object()["level"] = 0;
    std::optional<standin::Reply> reply = standin::answerActionOnRecord(
        "eqMove", object{{"rid", 1}, {"eid1", 1}, {"eid2", 2}}, record, world);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 1);
    EXPECT_EQ(reply->data.at("coin1"), 3000);
    EXPECT_EQ(entry(record, "equip", 1).at("level"), 0);
    EXPECT_EQ(entry(record, "equip", 2).at("level"), 4);
    EXPECT_EQ(hero(record, 1).at("eq1"), 2);
  }
}

// Actions that name nothing the stand-in has are refused, never answered
// with a success that changes nothing: no reward code "GIFT", fishing turn
// or achievement exists.
TEST(StandinRecordActions, ActionsWithoutStateHereAreRefusedWithTheirCode) {
  const std::vector<std::pair<const char*, int>> refused{
      {"rewardCode", standin::kErrorRewardCodeUnknown},
      {"achiReward", standin::kErrorBadRequest},
      // Fishing is kept (FishingActions.h): a turn that names no bait is
      // refused all the same, and changes nothing.
      {"fishUp", standin::kErrorFishBadBait},
  };
  for (const auto& [action, code] : refused) {
    SCOPED_TRACE(action);
    object record = fixtureRecord();
    std::optional<standin::Reply> reply = standin::answerActionOnRecord(
        action, object{{"type", 1}, {"code", "GIFT"}, {"id", 1}}, record, &standintest::sampleTables());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    ASSERT_TRUE(reply->message);
    EXPECT_EQ(*reply->message, code);
    EXPECT_EQ(record, fixtureRecord());
  }
}

// Every action the client applies to its record when the asking window has
// gone is answered from the record (or, for the guild's, from the guilds,
// the boss cool-downs' from the boss events and the chapter challenge's by
// it), none by the endpoint's default.
TEST(StandinRecordActions, EveryActionTheClientAppliesIsAnswered) {
  const std::vector<std::string_view> applied{
      "posActive",  "posUpgrade", "posStudy",     "posSet",       "invite",        "roleReturn",
      "fete",       "bfTaskGet",  "bfTaskFinish", "bfTaskRe",     "bfTaskBox",     "armUpgrade",
      "skillBack",  "armSkill",   "shopBuy",      "carExchange",  "carDo",         "waitFetch",
      "tBoxEnter",  "tBoxKill",   "tBoxReset",    "tBoxHitEnd",   "sellAll",       "roleLeave",
      "useItem",    "mergeItem",  "eqStr",        "enterHitFate", "hitFate",       "wearFt",
      "tackOffFt",  "mergeFt",    "mergeAllFt",   "foodEat",      "dshopBuy",      "allyQuit",
      "allyCreate", "allyCat",    "allyGrave",    "rewardCode",   "achiReward",    "fishUp",
      "deepBox",    "wearEq",     "tackOffEq",    "eqMove",       "ctreeExchange", "allybossCdEnd",
      "bossCdEnd",  "deepAuto"};
  std::span<const std::string_view> known = standin::recordActions();
  const std::vector<std::string_view>& guilds = standin::GuildActions::actions();
  const std::vector<std::string_view>& bosses = standin::BossEvents::actions();
  const std::vector<std::string_view>& challenge = standin::ChapterChallenge::actions();
  for (std::string_view action : applied) {
    EXPECT_TRUE(std::find(known.begin(), known.end(), action) != known.end() ||
                std::find(guilds.begin(), guilds.end(), action) != guilds.end() ||
                std::find(bosses.begin(), bosses.end(), action) != bosses.end() ||
                std::find(challenge.begin(), challenge.end(), action) != challenge.end())
        << action;
  }
}

TEST(StandinRecordActions, AnUnknownActionIsNotAnsweredAndAWorldWithoutTablesRefuses) {
  object record = fixtureRecord();
  EXPECT_FALSE(standin::answerActionOnRecord("dance", object{}, record, &standintest::sampleTables()));
  std::optional<standin::Reply> reply =
      standin::answerActionOnRecord("armUpgrade", object{{"rid", 2}}, record, nullptr);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  EXPECT_EQ(record, fixtureRecord());
}

// The world keeps each character's record between requests and entries.
TEST(StandinRecordActions, TheWorldKeepsTheRecordAcrossRequestsAndEntries) {
  standin::World world;
  world.setSampleWorld(&standintest::sampleTables());
  standintest::signIn(world, "u", 1);
  std::int64_t id = world.create(1, object{{"name", "林动"}, {"rid", 2}}).data.at("id").as_int64();
  // Nothing is answered before a character is entered.
  std::optional<standin::Reply> early = world.act(1, "armUpgrade", object{{"rid", 1}});
  ASSERT_TRUE(early);
  EXPECT_EQ(early->status, 0);
  EXPECT_FALSE(world.act(1, "dance", object{}));

  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  EXPECT_TRUE(world.editRecord(id, [](object& r) {
    r["player"].as_object()["train"] = 500;
    r["player"].as_object()["level"] = 20;
  }));
  EXPECT_FALSE(world.editRecord(999, [](object&) {}));
  // Level 1 -> 2 costs 400 of the 500 points; 2 -> 3 then lacks them.
  EXPECT_EQ(world.act(1, "armUpgrade", object{{"rid", 1}})->status, 1);
  std::optional<standin::Reply> second = world.act(1, "armUpgrade", object{{"rid", 1}});
  EXPECT_EQ(second->status, 0);
  EXPECT_EQ(*second->message, standin::kErrorNoTraining);

  ASSERT_EQ(world.leave(1).status, 1);
  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  std::optional<object> record = world.enteredRecord(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->at("roles").at(0).at("armLevel"), 2);
  EXPECT_EQ(record->at("player").at("train"), 100);
}

}  // namespace
