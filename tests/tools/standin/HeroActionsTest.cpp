// The heroes' actions against the sample world's tables: recruitment, fates
// worn and merged, the star-gazing draws and the sacrifice, each refusal, and
// the day's counts kept in the record.

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/HeroActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// Item ids of the two recruitment seals. heroRecord holds 2 of this one and 3 of kDragon, and the
// cases lean on those counts: hero 14 costs one tiger seal and leaves 1, hero 16 leaves 0, hidden
// hero 15 leaves 0 dragon seals.
constexpr std::int64_t kTiger = 121;
constexpr std::int64_t kDragon = 122;
// Noon of a day, by the stand-in's clock.
constexpr std::int64_t kHeroNoon = 20000 * 86400 + 43200;

// A character of level 20 (fate slots 1-5 open) with 韩铁衣 (11) in the team
// and 柳飞絮 (12) out of it, a fate of VIT worn in slot 2, free fates of STR
// (1: quality 1, 8: quality 2), the experience fate and a quality-5 one, two
// tiger seals and three dragon seals.
object heroRecord() {
  // Nearly every expected number below starts from this purse: 100000 silver (coin1), 100 ingots
  // (coin2) and 30 gift ingots (coin3). A change here shifts the draw and sacrifice totals.
  object record = standintest::characterRecord(standin::Character{101, "林动", 2, 20, 0, 0}, 10001,
                                               {{"coin1", 100000}, {"coin2", 100}, {"coin3", 30}});
  array& roles = record["roles"].as_array();
  // A worn fate is recorded twice, as the fate's id in the hero's slot field and as "used": 1 on
  // the bag entry below. Both must agree, or the cases would start from a state the actions don't
  // produce.
  roles[0].as_object()["fate2"] = 2;
  // Ids 1 to 3 are taken once these two are added, which is why a recruit is looked up under id 4.
  roles.push_back(object{{"id", 2}, {"rid", 11}, {"status", 1}});
  roles.push_back(object{{"id", 3}, {"rid", 12}, {"status", 0}});
  object& bag = record["ilist"].as_object();
  // The order matters as well as the ids: the merge cases reach fate 3 by index 2, and one erases
  // everything from index 2 on.
  bag["fate"] = boost::json::parse(R"([
      {"id": 1, "fid": 1, "level": 1, "exp": 0, "used": 0},
      {"id": 2, "fid": 2, "level": 1, "exp": 0, "used": 1},
      {"id": 3, "fid": 8, "level": 2, "exp": 350, "used": 0},
      {"id": 4, "fid": 37, "level": 1, "exp": 0, "used": 0},
      {"id": 5, "fid": 6, "level": 1, "exp": 0, "used": 0}])");
  bag["item"] =
      boost::json::parse(R"([{"id": 1, "iid": 121, "count": 2}, {"id": 2, "iid": 122, "count": 3}])");
  return record;
}

// Finds a hero by the entry's own "id", not by its "rid": hero 2 here is role 11.
const object& heroOf(const object& record, std::int64_t id) {
  return standintest::entryWithId(record.at("roles"), id);
}
// For an id that isn't in the bag this gives an empty object, which the merge test uses to see
// that the fed fate is gone.
const object& fateOf(const object& record, std::int64_t id) {
  return standintest::entryWithId(record.at("ilist").at("fate"), id);
}
// Sums over all stacks, so a check holds whether seals were added to a stack or laid in a new one,
// and a stack that was used up and removed counts as 0.
std::int64_t sealsOf(const object& record, std::int64_t iid) {
  std::int64_t held = 0;
  for (const value& e : record.at("ilist").at("item").as_array()) {
    if (e.at("iid") == iid) held += e.at("count").as_int64();
  }
  return held;
}

// Appends without looking for duplicates, so the caller must pick an id beyond heroRecord's 1 to
// 3; the cases use 9 and 10 to 15.
void addHero(object& r, std::int64_t id, std::int64_t roleId, std::int64_t status) {
  r["roles"].as_array().push_back(object{{"id", id}, {"rid", roleId}, {"status", status}});
}
void setLevel(object& r, std::int64_t level) { r["player"].as_object()["level"] = level; }
// Replaces the whole list of completed quests rather than adding to it, so one call has to name
// every quest the case needs.
void questsDone(object& r, std::set<std::int64_t> quests) {
  r["task"].as_object()["taskIds"] = standin::completedQuestsText(quests);
}
// Eight heroes in the team: "rolesMax".
void fullTeam(object& r) {
  // Six more with status 1 join heroes 1 and 2, which makes eight. Their ids 10 to 15 and roles 40
  // to 45 keep clear of those the cases name.
  for (std::int64_t n = 0; n < 6; ++n) addHero(r, 10 + n, 40 + n, 1);
}
// Puts on a new fate by writing both sides directly, the hero's slot and a bag entry with "used":
// 1, past all the checks of "wearFt". fateId must be unused, and heroId must exist, or the bag
// gets a worn fate that no hero wears.
void wear(object& r, std::int64_t heroId, std::int64_t slot, std::int64_t fateId, std::int64_t fid) {
  for (value& h : r["roles"].as_array()) {
    if (h.at("id") == heroId) h.as_object()["fate" + std::to_string(slot)] = fateId;
  }
  r["ilist"].as_object()["fate"].as_array().push_back(
      object{{"id", fateId}, {"fid", fid}, {"level", 1}, {"exp", 0}, {"used", 1}});
}
// Item stacks enough to fill a VIP-0 bag.
void fullBag(object& r) {
  // Sixty separate stacks of one item that is neither seal. They come on top of what the bag
  // holds, so a test that wants no seal stack to grow must empty the list first.
  array& items = r["ilist"].as_object()["item"].as_array();
  for (int n = 0; n < 60; ++n) items.push_back(object{{"id", 100 + n}, {"iid", 101}, {"count", 1}});
}

// Runs one action on the record in place, so successive calls build on each other; pass a later
// now to move to another day. A missing reply means the action wasn't answered at all, unlike a
// refusal, which is a Reply with status 0. That fails the test, and the empty Reply lets the
// function return instead of reading an empty optional.
Reply heroAct(object& record, const char* action, const object& data, std::int64_t now = kHeroNoon) {
  std::optional<Reply> reply =
      standin::answerHeroAction(action, data, record, &standintest::sampleTables(), now);
  EXPECT_TRUE(reply) << action;
  return reply.value_or(Reply{});
}

// Runs a table of cases, with heroRecord as the maker of their record; the cases count on its
// untouched state, as several add an entry with id 9. A row gives its name, the action, the data
// as JSON text, a change to the record, the expected status, the expected reply data or error code
// as JSON text (nullptr where none is named) and a check of the record afterwards.
void runHeroCases(const std::vector<standintest::ActionCase>& cases) {
  standintest::runActionCases(cases, heroRecord, [](const char* action, const object& data, object& record) {
    return standin::answerHeroAction(action, data, record, &standintest::sampleTables(), kHeroNoon);
  });
}

// Each refusal changes as little as it can, so that its code points to one check: 2 for a role
// that can't be recruited, 13 for the level, 76 for an unmet condition, 75 for a full team, 14 for
// missing seals. Hero 18 appears twice to fix the order: he is refused with 14 for his seals, but
// with 75 once the team is full too.
TEST(StandinHeroActions, RecruitmentChecksTheListTheConditionsTheTeamAndTheSeals) {
  runHeroCases({
      {"a seal-free recruit",
       "invite",
       R"({"rid": 21})",
       {},
       1,
       nullptr,
       [](const object& r) {
         // The new hero takes the next id after 3 and joins the team at once, with status 1.
         EXPECT_EQ(heroOf(r, 4).at("rid"), 21);
         EXPECT_EQ(heroOf(r, 4).at("status"), 1);
       }},
      {"one tiger seal; quest 0 asks nothing",
       "invite",
       R"({"rid": 14})",
       {},
       1,
       R"({"item":[{"id":1,"iid":121,"count":1}],"delIids":[],"rid":14,"role":[{"id":4,"rid":14,"status":1,
           "armLevel":1,"sk":0,"quality":0,"eq1":0,"fate1":0,"eq2":0,"fate2":0,"eq3":0,"fate3":0,"eq4":0,
           "fate4":0,"eq5":0,"fate5":0,"eq6":0,"fate6":0}]})",
       [](const object& r) { EXPECT_EQ(sealsOf(r, kTiger), 1); }},
      {"the parameter text", "invite", R"({"rid": "21"})", {}, 1, nullptr, {}},
      {"owned", "invite", R"({"rid": 11})", {}, 0, "2", {}},
      {"a starting role", "invite", R"({"rid": 3})", {}, 0, "2", {}},
      {"a hero above 20000", "invite", R"({"rid": 20001})", {}, 0, "2", {}},
      {"no such role", "invite", R"({"rid": 99})", {}, 0, "2", {}},
      {"below invLV", "invite", R"({"rid": 13})", [](object& r) { setLevel(r, 9); }, 0, "13", {}},
      {"its quest not done", "invite", R"({"rid": 16})", {}, 0, "76", {}},
      {"its quest done", "invite", R"({"rid": 16})", [](object& r) { questsDone(r, {5}); }, 1, nullptr,
       [](const object& r) { EXPECT_EQ(sealsOf(r, kTiger), 0); }},
      {"the second group hidden below its disLV",
       "invite",
       R"({"rid": 17})",
       [](object& r) { setLevel(r, 5); },
       0,
       "76",
       {}},
      {"too few seals", "invite", R"({"rid": 18})", {}, 0, "14", {}},
      {"a full team before the seals", "invite", R"({"rid": 18})", fullTeam, 0, "75", {}},
      // The hidden hero 15: "lv:8|rid:13|tid:5:...|vip:2|max:10", three dragon seals.
      {"hidden: 13 not owned",
       "invite",
       R"({"rid": 15})",
       [](object& r) { questsDone(r, {5}); },
       0,
       "76",
       {}},
      {"hidden: quest 5 not done",
       "invite",
       R"({"rid": 15})",
       [](object& r) { addHero(r, 9, 13, 0); },
       0,
       "76",
       {}},
      {"hidden: below level 8",
       "invite",
       R"({"rid": 15})",
       [](object& r) {
         // Hero 13 and quest 5 are both supplied, so level 7 against the required 8 is what
         // refuses here.
         addHero(r, 9, 13, 0);
         questsDone(r, {5});
         setLevel(r, 7);
       },
       0,
       "76",
       {}},
      {"hidden: every condition met", "invite", R"({"rid": 15})",
       [](object& r) {
         // Hero 13 is added with status 0: owning him is enough, he needn't be in the team. The
         // level of 20 and the three dragon seals come from heroRecord.
         addHero(r, 9, 13, 0);
         questsDone(r, {5});
       },
       1, nullptr, [](const object& r) { EXPECT_EQ(sealsOf(r, kDragon), 0); }},
      {"a call back",
       "roleReturn",
       R"({"rid": 3})",
       {},
       1,
       R"({"rid":3})",
       [](const object& r) { EXPECT_EQ(heroOf(r, 3).at("status"), 1); }},
      {"a call back into a full team", "roleReturn", R"({"rid": 3})", fullTeam, 0, "75", {}},
      {"a call back of a hero in the team", "roleReturn", R"({"rid": 2})", {}, 0, "2", {}},
      {"a call back of nobody", "roleReturn", R"({"rid": 9})", {}, 0, "4", {}},
  });
}

// Codes told apart here: 71 a slot not open at this level, 72 the experience fate, 73 a second
// fate of a kind the hero wears, 2 a slot or fate that is taken or doesn't match, 14 no such fate,
// 4 no such hero. Taking a fate off needs room in the bag, so a full one refuses with 12.
TEST(StandinHeroActions, WearingAndTakingOffFatesKeepSlotsKindsAndTheBag) {
  runHeroCases({
      {"a fate worn",
       "wearFt",
       R"({"id": 1, "rid": 1, "place": 1})",
       {},
       1,
       R"({"id":1,"rid":1})",
       [](const object& r) {
         // Both records of a worn fate have to change together: the slot names the fate and the
         // bag entry is marked used.
         EXPECT_EQ(heroOf(r, 1).at("fate1"), 1);
         EXPECT_EQ(fateOf(r, 1).at("used"), 1);
       }},
      {"a move between slots",
       "wearFt",
       R"({"id": 2, "rid": 1, "place": 5})",
       {},
       1,
       R"({"id":2,"rid":1})",
       [](const object& r) {
         // A move must clear the old slot, or fate 2 would sit in slots 2 and 5 at once.
         EXPECT_EQ(heroOf(r, 1).at("fate2"), 0);
         EXPECT_EQ(heroOf(r, 1).at("fate5"), 2);
       }},
      {"slot 6 opens at 30", "wearFt", R"({"id": 1, "rid": 1, "place": 6})", {}, 0, "71", {}},
      {"slot 2 opens at 5",
       "wearFt",
       R"({"id": 1, "rid": 1, "place": 2})",
       [](object& r) { setLevel(r, 4); },
       0,
       "71",
       {}},
      {"the experience fate", "wearFt", R"({"id": 4, "rid": 1, "place": 1})", {}, 0, "72", {}},
      {"a second fate of STR",
       "wearFt",
       R"({"id": 3, "rid": 1, "place": 3})",
       [](object& r) { wear(r, 1, 1, 9, 1); },
       0,
       "73",
       {}},
      {"a second fate of one id",
       "wearFt",
       R"({"id": 9, "rid": 1, "place": 3})",
       [](object& r) {
         // A free copy of the fate already worn in slot 2: another entry id but the same "fid", so
         // it is refused though slot 3 is empty.
         r["ilist"].as_object()["fate"].as_array().push_back(
             object{{"id", 9}, {"fid", 2}, {"level", 1}, {"exp", 0}, {"used", 0}});
       },
       0,
       "73",
       {}},
      {"the slot holds another fate", "wearFt", R"({"id": 1, "rid": 1, "place": 2})", {}, 0, "2", {}},
      {"worn by another hero", "wearFt", R"({"id": 2, "rid": 2, "place": 1})", {}, 0, "2", {}},
      {"no slot 0", "wearFt", R"({"id": 1, "rid": 1, "place": 0})", {}, 0, "2", {}},
      {"no such fate", "wearFt", R"({"id": 77, "rid": 1, "place": 1})", {}, 0, "14", {}},
      {"no such hero", "wearFt", R"({"id": 1, "rid": 8, "place": 1})", {}, 0, "4", {}},
      {"a fate taken off",
       "tackOffFt",
       R"({"id": 2, "rid": 1, "place": 2})",
       {},
       1,
       R"({"uid":2})",
       [](const object& r) {
         // Zero marks an empty slot; the fate itself stays in the bag, unused.
         EXPECT_EQ(heroOf(r, 1).at("fate2"), 0);
         EXPECT_EQ(fateOf(r, 2).at("used"), 0);
       }},
      {"not in that slot", "tackOffFt", R"({"id": 2, "rid": 1, "place": 3})", {}, 0, "2", {}},
      {"a full bag", "tackOffFt", R"({"id": 2, "rid": 1, "place": 2})", fullBag, 0, "12", {}},
  });
}

// The keeper: the experience fate's partner, else the higher quality, the
// target on a tie; the merged fate sits where the target was.
TEST(StandinHeroActions, AMergeKeepsTheFateThePreviewKeepsWhereTheTargetWas) {
  // One merge between two of heroRecord's fates, given by entry id. The dragged one is sent as
  // "id1" and the target as "id2", so swapping them is a different case: the keeper may stay the
  // same while its place changes.
  struct KeeperCase {
    const char* what;
    std::int64_t dragged;
    std::int64_t target;
    std::int64_t keeper;
    std::int64_t slot2;  // hero 1's slot 2 afterwards (fate 2 was there)
  };
  // Fate 2 is worn in hero 1's slot 2, so the last number shows where the keeper ends. Dragging 5
  // onto 2 keeps 5 and puts it in the slot (5); dragging 2 onto the free fate 1 keeps 2 but leaves
  // it free, so the slot empties (0). Where fate 2 takes no part the slot still reads 2.
  const std::vector<KeeperCase> cases{
      {"quality 1 onto quality 2", 1, 3, 3, 2},
      {"quality 2 onto quality 1", 3, 1, 3, 2},
      {"equal qualities: the target, worn", 3, 2, 2, 2},
      {"quality 5 onto a worn quality 2: into its slot", 5, 2, 5, 5},
      {"a worn fate onto a free one: free", 2, 1, 2, 0},
      {"the experience fate dragged", 4, 1, 1, 2},
      {"onto the experience fate", 1, 4, 1, 2},
  };
  for (const KeeperCase& c : cases) {
    SCOPED_TRACE(c.what);
    object record = heroRecord();
    // Whichever of the two isn't kept is the one that must be reported as deleted and be gone from
    // the bag.
    const std::int64_t fed = c.keeper == c.dragged ? c.target : c.dragged;
    const Reply reply = heroAct(record, "mergeFt", object{{"id1", c.dragged}, {"id2", c.target}, {"rid", 1}});
    ASSERT_EQ(reply.status, 1);
    ASSERT_EQ(reply.data.at("fate").as_array().size(), 1u);
    EXPECT_EQ(reply.data.at("fate").at(0).at("id"), c.keeper);
    EXPECT_EQ(reply.data.at("delFids"), (array{value(fed)}));
    EXPECT_TRUE(fateOf(record, fed).empty());
    EXPECT_EQ(heroOf(record, 1).at("fate2"), c.slot2);
    // Used exactly when slot 2 holds the keeper. In the first row fate 3 is kept while the slot
    // still holds fate 2, so 0 is expected.
    EXPECT_EQ(fateOf(record, c.keeper).at("used"), c.slot2 == c.keeper ? 1 : 0);
    // The client is sent the same entry the record stores, so the two can't drift apart after a
    // merge.
    EXPECT_EQ(reply.data.at("fate").at(0), value(fateOf(record, c.keeper)));
  }
}

// A fed fate passes on its gathered experience plus its level-1 row's 100. At the cap the excess
// is lost: 9950 + 100 gives 10000, not 10050. A keeper already at 10000 is refused with 74, so no
// fate is used up for nothing.
TEST(StandinHeroActions, AMergeFeedsExperienceUpToTheMostAndRefusesWhatThePreviewRefuses) {
  runHeroCases({
      // Fate 1 (nothing gathered, worth its level-1 row's 100) into fate 3
      // (350): 450, level 2 (400).
      {"experience and level",
       "mergeFt",
       R"({"id1": 1, "id2": 3})",
       {},
       1,
       R"({"delFids":[1],"fate":[{"id":3,"fid":8,"level":2,"exp":450,"used":0}]})",
       {}},
      {"the experience fate's own worth",
       "mergeFt",
       R"({"id1": 4, "id2": 1})",
       {},
       1,
       R"({"delFids":[4],"fate":[{"id":1,"fid":1,"level":1,"exp":100,"used":0}]})",
       {}},
      {"capped at the most (10,000)",
       "mergeFt",
       R"({"id1": 1, "id2": 3})",
       [](object& r) { r["ilist"].as_object()["fate"].as_array()[2].as_object()["exp"] = 9950; },
       1,
       R"({"delFids":[1],"fate":[{"id":3,"fid":8,"level":10,"exp":10000,"used":0}]})",
       {}},
      {"a full keeper",
       "mergeFt",
       R"({"id1": 1, "id2": 3})",
       [](object& r) { r["ilist"].as_object()["fate"].as_array()[2].as_object()["exp"] = 10000; },
       0,
       "74",
       {}},
      {"two experience fates",
       "mergeFt",
       R"({"id1": 4, "id2": 9})",
       [](object& r) {
         // A second experience fate beside fate 4; with one on each side neither could be the
         // keeper.
         r["ilist"].as_object()["fate"].as_array().push_back(
             object{{"id", 9}, {"fid", 37}, {"level", 1}, {"exp", 0}, {"used", 0}});
       },
       0,
       "2",
       {}},
      // Fate 3 (STR) would enter slot 3 of a hero who wears STR in slot 1.
      {"a second kind into the target's slot",
       "mergeFt",
       R"({"id1": 3, "id2": 10})",
       [](object& r) {
         wear(r, 1, 1, 9, 1);
         wear(r, 1, 3, 10, 7);
       },
       0,
       "73",
       {}},
      {"one fate twice", "mergeFt", R"({"id1": 1, "id2": 1})", {}, 0, "2", {}},
      {"no such fate", "mergeFt", R"({"id1": 77, "id2": 1})", {}, 0, "14", {}},
      // Merging all: fate 6 (STR, quality 1, 50) into fate 1, both experience
      // fates into the first fate with room, the quality-5 one.
      {"merge all", "mergeAllFt", R"({})",
       [](object& r) {
         // Fate 6 passes on 50 + 100, so fate 1 ends at 150. Experience fates 4 and 7 pass on 100
         // and 20 + 100, so fate 5 ends at 220. The order 6, 4, 7 in "delFids" shows that fates of
         // one kind are merged before the experience fates are spent.
         array& fates = r["ilist"].as_object()["fate"].as_array();
         fates.push_back(object{{"id", 6}, {"fid", 1}, {"level", 1}, {"exp", 50}, {"used", 0}});
         fates.push_back(object{{"id", 7}, {"fid", 37}, {"level", 1}, {"exp", 20}, {"used", 0}});
       },
       1,
       R"({"delFids":[6,4,7],"fate":[{"id":1,"fid":1,"level":1,"exp":150,"used":0},
           {"id":5,"fid":6,"level":1,"exp":220,"used":0}]})",
       [](const object& r) { EXPECT_EQ(heroOf(r, 1).at("fate2"), 2) << "worn fates stay"; }},
      {"nothing to merge",
       "mergeAllFt",
       R"({})",
       [](object& r) {
         // Leaves fate 1, free, and fate 2, worn. A worn fate takes no part in merging all, so the
         // free one has no partner.
         array& fates = r["ilist"].as_object()["fate"].as_array();
         fates.erase(fates.begin() + 2, fates.end());
       },
       0,
       "2",
       {}},
  });
}

// One record goes through the whole sequence, so the order of the calls matters. Type 1 draws for
// silver and type 3 is free, counted in "num1" and "num3".
TEST(StandinHeroActions, DrawsAreCountedChargedAndRenewedTheNextDay) {
  object record = heroRecord();
  const Reply entered = heroAct(record, "enterHitFate", object{});
  ASSERT_EQ(entered.status, 1);
  EXPECT_EQ(entered.data, boost::json::parse(R"({"num1":10,"num2":5,"num3":1})"));

  // The free draw, once a day.
  const Reply free = heroAct(record, "hitFate", object{{"type", 3}, {"isBatch", 0}});
  ASSERT_EQ(free.status, 1);
  ASSERT_EQ(free.data.at("wait").as_array().size(), 1u);
  const object& entry = free.data.at("wait").at(0).as_object();
  EXPECT_EQ(entry.at("type"), 1);
  // What is drawn doesn't go into the bag but waits in "iwait", and the reply shows the entry just
  // stored there.
  EXPECT_EQ(record.at("iwait").as_array().back(), value(entry));
  // "items" is JSON text inside a string, so it has to be parsed a second time.
  const value goods = boost::json::parse(entry.at("items").as_string());
  EXPECT_EQ(goods.at(0).at("t"), "f");
  EXPECT_EQ(free.data.at("num3"), 0);
  EXPECT_EQ(free.data.at("coin1"), 100000);
  EXPECT_EQ(heroAct(record, "hitFate", object{{"type", 3}, {"isBatch", 0}}).message, value(77));

  // Silver: the day's first draw costs row 1, the second row 2.
  EXPECT_EQ(heroAct(record, "hitFate", object{{"type", 1}, {"isBatch", 0}}).data.at("coin1"), 99000);
  const Reply second = heroAct(record, "hitFate", object{{"type", 1}, {"isBatch", 0}});
  // 100000 less 1000 for the first draw and 2000 for the second. The free draw before them didn't
  // move the silver price on.
  EXPECT_EQ(second.data.at("coin1"), 97000);
  EXPECT_EQ(second.data.at("num1"), 8);

  // The next day renews the counts and the prices.
  const Reply nextDay = heroAct(record, "enterHitFate", object{}, kHeroNoon + 86400);
  // A day later the counts are full again although two silver draws were made. The price falls
  // back too: the next draw takes 1000 from 97000, where a third one on the same day would have
  // gone on from row 2.
  EXPECT_EQ(nextDay.data, boost::json::parse(R"({"num1":10,"num2":5,"num3":1})"));
  EXPECT_EQ(
      heroAct(record, "hitFate", object{{"type", 1}, {"isBatch", 0}}, kHeroNoon + 86400).data.at("coin1"),
      96000);
}

TEST(StandinHeroActions, DrawRefusals) {
  // Writes the day's count as though draws had been made already. The day must be that of
  // kHeroNoon (20000, as the division drops the half day), since a count from another day is
  // renewed before it is looked at.
  auto today = [](object& r, const char* made, std::int64_t count) {
    r["hitFateDay"] = object{{"day", kHeroNoon / 86400}, {made, count}};
  };
  runHeroCases({
      {"no silver draws left",
       "hitFate",
       R"({"type": 1, "isBatch": 0})",
       [&](object& r) { today(r, "coin1", 10); },
       0,
       "77",
       {}},
      {"too little silver",
       "hitFate",
       R"({"type": 1, "isBatch": 0})",
       [](object& r) { r["player"].as_object()["coin1"] = 999; },
       0,
       "10",
       {}},
      {"ingots below their VIP level", "hitFate", R"({"type": 2, "isBatch": 0})", {}, 0, "44", {}},
      {"an ingot draw: gift ingots first", "hitFate", R"({"type": 2, "isBatch": 0})",
       [](object& r) { r["player"].as_object()["vip"] = 1; }, 1, nullptr,
       [](const object& r) {
         // The draw costs 10 and the 30 gift ingots cover it, so the other ingots stay at 100.
         EXPECT_EQ(r.at("player").at("coin3"), 20);
         EXPECT_EQ(r.at("player").at("coin2"), 100);
       }},
      {"too few ingots",
       "hitFate",
       R"({"type": 2, "isBatch": 0})",
       [](object& r) {
         // VIP 1 opens ingot draws, and 9 with an empty second purse is one short of the price, so
         // the refusal is 11 and not 44.
         r["player"].as_object()["vip"] = 1;
         r["player"].as_object()["coin2"] = 0;
         r["player"].as_object()["coin3"] = 9;
       },
       0,
       "11",
       {}},
      {"a batch below its VIP level", "hitFate", R"({"type": 1, "isBatch": 1})", {}, 0, "44", {}},
      {"a batch of ten at the price of ten first draws", "hitFate", R"({"type": 1, "isBatch": 1})",
       [](object& r) { r["player"].as_object()["vip"] = 3; }, 1, nullptr,
       [](const object& r) {
         // Ten times the first draw's 1000, where ten single draws would climb from row to row.
         // Each draw of the batch leaves an entry of its own in "iwait".
         EXPECT_EQ(r.at("player").at("coin1"), 90000);
         EXPECT_EQ(r.at("iwait").as_array().size(), 10u);
       }},
      {"a batch with nine left",
       "hitFate",
       R"({"type": 1, "isBatch": 1})",
       [&](object& r) {
         // VIP 3 gets the batch past its VIP check, so the refusal comes from the six draws
         // already made today.
         r["player"].as_object()["vip"] = 3;
         today(r, "coin1", 6);
       },
       0,
       "77",
       {}},
      {"no free batch", "hitFate", R"({"type": 3, "isBatch": 1})", {}, 0, "2", {}},
      {"an unknown kind", "hitFate", R"({"type": 4, "isBatch": 0})", {}, 0, "2", {}},
  });
}

// The draws follow the character's seed: the same record draws the same,
// and many draws reach every row of "fate_rate".
TEST(StandinHeroActions, DrawsAreSeeded) {
  // Two records built alike, so equal replies can't come from shared state.
  object a = heroRecord();
  object b = heroRecord();
  const object batch{{"type", 1}, {"isBatch", 1}};
  a["player"].as_object()["vip"] = 3;
  b["player"].as_object()["vip"] = 3;
  const Reply first = heroAct(a, "hitFate", batch);
  EXPECT_EQ(first.data, heroAct(b, "hitFate", batch).data);
  // The same record must draw otherwise the next time, so the result can't hang on the character
  // alone.
  EXPECT_NE(heroAct(a, "hitFate", batch, kHeroNoon + 86400).data.at("wait"), first.data.at("wait"));

  std::set<std::int64_t> drawn;
  object many = heroRecord();
  many["player"].as_object()["vip"] = 3;
  // Ample for sixty batches at 10000 each, so no draw fails for want of silver.
  many["player"].as_object()["coin1"] = 100000000;
  // One batch a day, as each new day renews the count. That makes 600 draws, and being seeded they
  // come out the same on every run.
  for (std::int64_t day = 0; day < 60; ++day) heroAct(many, "hitFate", batch, kHeroNoon + day * 86400);
  for (const value& w : many.at("iwait").as_array()) {
    drawn.insert(boost::json::parse(w.at("items").as_string()).at(0).at("i").as_int64());
  }
  // Comparing whole sets works both ways: a row that was not drawn fails the test, and so does a
  // fate drawn from outside the table.
  std::set<std::int64_t> rated;
  for (const value& row : standintest::sampleTables().table("fate_rate")->as_array())
    rated.insert(row.at("fid").as_int64());
  EXPECT_EQ(drawn, rated);
}

TEST(StandinHeroActions, SacrificesAreCountedChargedAndGiveTheirRowsSeals) {
  object record = heroRecord();
  EXPECT_EQ(heroAct(record, "enterFete", object{}).data, boost::json::parse(R"({"num1":3,"num2":5})"));
  // Running totals of what the record should hold, starting from the 2 and 3 seals it has. Each
  // draw adds what its table row says, and the sums are compared after the loop.
  std::int64_t tiger = sealsOf(record, kTiger);
  std::int64_t dragon = sealsOf(record, kDragon);
  for (int n = 0; n < 3; ++n) {
    const Reply free = heroAct(record, "fete", object{{"type", 1}});
    ASSERT_EQ(free.status, 1);
    // The reply names its row in "frid". The pointer stays null if the table has no such row, and
    // the assertion stops the test before it is read.
    const object* row = nullptr;
    for (const value& r : standintest::sampleTables().table("fete_rate")->as_array()) {
      if (r.at("id") == free.data.at("frid")) row = &r.as_object();
    }
    ASSERT_TRUE(row);
    const std::int64_t iid = row->at("iid").as_int64();
    const std::int64_t count = row->at("num").as_int64();
    (iid == kTiger ? tiger : dragon) += count;
    // A row may give nothing; the reply then carries no "item" at all, rather than an empty one.
    EXPECT_EQ(free.data.as_object().contains("item"), count > 0);
    EXPECT_EQ(free.data.at("num1"), 2 - n);
  }
  EXPECT_EQ(sealsOf(record, kTiger), tiger);
  EXPECT_EQ(sealsOf(record, kDragon), dragon);
  // The fourth free sacrifice of the day is refused, as three were allowed.
  EXPECT_EQ(heroAct(record, "fete", object{{"type", 1}}).message, value(standin::kErrorNoSacrificeLeft));

  // A paid one: 20 ingots, the gift ones first.
  const Reply paid = heroAct(record, "fete", object{{"type", 2}});
  ASSERT_EQ(paid.status, 1);
  // 30 gift ingots less 20; the other purse isn't touched while the gift ones suffice.
  EXPECT_EQ(paid.data.at("coin3"), 10);
  EXPECT_EQ(paid.data.at("coin2"), 100);
  EXPECT_EQ(paid.data.at("num2"), 4);

  object poor = heroRecord();
  // One ingot short of the price of 20, with nothing in the other purse to make it up.
  poor["player"].as_object()["coin2"] = 0;
  poor["player"].as_object()["coin3"] = 19;
  EXPECT_EQ(heroAct(poor, "fete", object{{"type", 2}}).message, value(standin::kErrorNoIngot));
  EXPECT_EQ(heroAct(poor, "fete", object{{"type", 3}}).message, value(standin::kErrorBadRequest));

  // A full bag without a stack of the seal won refuses; the draw that
  // would give one is found by its counter.
  for (std::int64_t gen = 0; gen < 50; ++gen) {
    object full = heroRecord();
    // Heroes start with stacks of both seals, and a won seal could join one without needing a new
    // place. Emptying the list forces it to need one.
    full["ilist"].as_object()["item"] = array{};
    full["feteDay"] = object{{"day", kHeroNoon / 86400}, {"gen", gen}};
    // The draw is tried on a copy first. Being seeded, it comes out the same for the full record,
    // so a counter whose draw wins nothing can be skipped.
    object probe = full;
    const Reply won = heroAct(probe, "fete", object{{"type", 1}});
    if (!won.data.as_object().contains("item")) continue;
    fullBag(full);
    // A refusal must leave the record exactly as it was, the day's counts included, so the whole
    // object is compared.
    const object before = full;
    EXPECT_EQ(heroAct(full, "fete", object{{"type", 1}}).message, value(standin::kErrorBagFull));
    EXPECT_EQ(full, before);
    return;
  }
  // Reached when none of the 50 counters wins a seal; without it the test would pass having
  // checked nothing.
  ADD_FAILURE() << "no draw gave a seal";
}

// Runs the actions through a whole World instead of a bare record, so entering and leaving are
// part of what is tested.
class StandinHeroWorldTest : public ::testing::Test, public standintest::WorldBench {};

// The day's counts live in the record: a new entry ("init") keeps them.
TEST_F(StandinHeroWorldTest, TheDaysCountsSurviveANewEntry) {
  // An id of 0 means the character didn't enter, and the calls below would have nobody to act for.
  const std::int64_t id = enter("h", "观星", 1, 2);
  ASSERT_NE(id, 0);
  ASSERT_EQ(world.act(1, "hitFate", object{{"type", 3}, {"isBatch", 0}})->status, 1);
  ASSERT_EQ(world.act(1, "fete", object{{"type", 1}})->status, 1);

  // Leaving and entering again with the same id makes the world take up the record afresh, so
  // counts held outside it would be lost here.
  ASSERT_EQ(world.leave(1).status, 1);
  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  std::optional<object> record = world.enteredRecord(1);
  ASSERT_TRUE(record);
  // The fate drawn before leaving still waits, along with the counts.
  EXPECT_EQ(record->at("iwait").as_array().size(), 1u);
  EXPECT_EQ(world.act(1, "enterHitFate", object{})->data.at("num3"), 0);
  EXPECT_EQ(world.act(1, "enterFete", object{})->data.at("num1"), 2);
  // The free draw stays spent: entering again must not give a second one on the same day.
  EXPECT_EQ(world.act(1, "hitFate", object{{"type", 3}, {"isBatch", 0}})->message, value(77));
}

}  // namespace
