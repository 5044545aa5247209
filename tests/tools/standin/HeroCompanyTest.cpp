// The hero company behind the world's switch: heroes of every quality in the
// team and out of it, worn sets and fates, training points; the hero and bag
// requests of the older screens, sent with the record ids of the company's
// own rows, are answered from them; and what they changed is there again
// after leaving and entering.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/HeroActions.h"
#include "tools/standin/HeroCompany.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/ShowcaseBag.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

class StandinHeroCompanyTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // The owned hero of role `roleId`, empty when none.
  static object companyHero(const object& record, std::int64_t roleId) {
    for (const value& h : record.at("roles").as_array()) {
      if (standin::jsonField(h.as_object(), "rid") == roleId) return h.as_object();
    }
    return {};
  }
  std::int64_t roleQuality(std::int64_t roleId) const {
    for (const value& r : tables.table("role")->as_array()) {
      if (standin::jsonField(r.as_object(), "id") == roleId) return standin::jsonField(r.as_object(), "quality");
    }
    return -1;
  }
  static const object* companyEntry(const object& record, const char* kind, std::int64_t id) {
    for (const value& e : record.at("ilist").at(kind).as_array()) {
      if (standin::jsonField(e.as_object(), "id") == id) return &e.as_object();
    }
    return nullptr;
  }
  // The first free piece whose equipment id is `eid`.
  static std::int64_t freePiece(const object& record, std::int64_t eid) {
    for (const value& e : record.at("ilist").at("equip").as_array()) {
      if (standin::jsonField(e.as_object(), "eid") == eid && standin::jsonField(e.as_object(), "used") == 0) {
        return standin::jsonField(e.as_object(), "id");
      }
    }
    return 0;
  }
};

TEST_F(StandinHeroCompanyTest, HeroesOfEveryQualityStandInTheTeamAndOutOfItWithSetsAndFates) {
  world.setShowcaseBag(true);
  world.setHeroCompany(true);
  enter("c", "阿甲", 1, 1);
  const object record = *world.enteredRecord(1);

  std::set<std::int64_t> qualities;
  std::map<std::int64_t, std::int64_t> statusByRole;
  std::set<std::int64_t> recordIds;
  for (const value& h : record.at("roles").as_array()) {
    const std::int64_t roleId = standin::jsonField(h.as_object(), "rid");
    qualities.insert(roleQuality(roleId));
    statusByRole[roleId] = standin::jsonField(h.as_object(), "status");
    EXPECT_TRUE(recordIds.insert(standin::jsonField(h.as_object(), "id")).second);
  }
  EXPECT_EQ(qualities, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(statusByRole,
            (std::map<std::int64_t, std::int64_t>{
                {1, 1}, {12, 1}, {11, 1}, {15, 1}, {19, 1}, {16, 1}, {17, 1}, {13, 0}, {14, 0}}));
  // Seals for a recruit, and draws waiting to be collected.
  std::map<std::int64_t, std::int64_t> seals;
  for (const value& s : record.at("ilist").at("item").as_array()) {
    const std::int64_t iid = standin::jsonField(s.as_object(), "iid");
    if (iid == 121 || iid == 122) seals[iid] += standin::jsonField(s.as_object(), "count");
  }
  EXPECT_GE(seals[121], 3);
  EXPECT_GE(seals[122], 3);
  const array& waiting = record.at("iwait").as_array();
  ASSERT_EQ(waiting.size(), 3u);
  for (const value& w : waiting) EXPECT_EQ(standin::jsonField(w.as_object(), "type"), 1);
  // The team of seven takes one recruit, then is full: a hero out of it is
  // not called back.
  std::optional<standin::Reply> recruited = world.act(1, "invite", object{{"rid", 21}});
  ASSERT_TRUE(recruited);
  EXPECT_EQ(recruited->status, 1);
  std::optional<standin::Reply> calledBack =
      world.act(1, "roleReturn", object{{"rid", standin::jsonField(companyHero(record, 13), "id")}});
  ASSERT_TRUE(calledBack);
  EXPECT_EQ(calledBack->message, value(standin::kErrorTeamFull));

  // The showcase fills the bag around the company's entries: up to its few
  // free slots short of the VIP level's bag, not past it. Its recruit, come
  // with the company, wears the showcase's set and stands in the formation.
  EXPECT_EQ(standin::showcaseBagTaken(record),
            standin::showcaseBagCapacity(tables, standin::kShowcaseVip) - standin::kShowcaseFreeSlots);
  const object recruit = companyHero(record, 12);
  const object* recruitHelm = companyEntry(record, "equip", standin::jsonField(recruit, "eq1"));
  ASSERT_NE(recruitHelm, nullptr);
  EXPECT_EQ(standin::jsonField(*recruitHelm, "eid"), 1021);
  const object& formation = record.at("position").as_array().at(0).as_object();
  int cells = 0;
  for (int cell = 1; cell <= 15; ++cell) cells += standin::jsonField(formation, "s" + std::to_string(cell)) == 12;
  EXPECT_EQ(cells, 1);

  // 韩铁衣 and 燕无双 wear whole sets, each piece marked worn; the showcase's
  // recruit is not dressed twice.
  for (std::int64_t roleId : {11, 15}) {
    const object hero = companyHero(record, roleId);
    for (int part = 1; part <= 6; ++part) {
      const object* piece = companyEntry(record, "equip", standin::jsonField(hero, "eq" + std::to_string(part)));
      ASSERT_NE(piece, nullptr) << roleId << " part " << part;
      EXPECT_EQ(standin::jsonField(*piece, "used"), 1);
    }
  }
  // The own hero's fates come to 15 experience (3 at the panel's fifth),
  // 韩铁衣's to 100; a level-1 character's fates sit in slot 1, the one its
  // level opens, and none is the experience fate.
  for (auto [roleId, exp] : {std::pair<std::int64_t, std::int64_t>{1, 15}, {11, 100}, {15, 0}}) {
    const object hero = companyHero(record, roleId);
    std::int64_t sum = 0;
    for (int slot = 1; slot <= 6; ++slot) {
      const std::int64_t id = standin::jsonField(hero, "fate" + std::to_string(slot));
      if (id == 0) continue;
      const object* fate = companyEntry(record, "fate", id);
      ASSERT_NE(fate, nullptr);
      EXPECT_EQ(standin::jsonField(*fate, "used"), 1);
      EXPECT_EQ(slot, 1);
      EXPECT_NE(standin::jsonField(*fate, "fid"), 37);
      sum += standin::jsonField(*fate, "exp");
    }
    EXPECT_EQ(sum, exp) << roleId;
  }
  EXPECT_EQ(standin::jsonField(record.at("player").as_object(), "train"), standin::kCompanyTraining);
  EXPECT_GE(standin::jsonField(record.at("player").as_object(), "coin1"), standin::kCompanySilver);
  // The hero windows' functions are open: formations, recruitment,
  // strengthening, the weapon and the fates.
  const auto functions = static_cast<std::uint32_t>(standin::jsonField(record.at("player").as_object(), "funcs"));
  for (const int function : {1, 2, 3, 6, 7}) EXPECT_TRUE(functions >> function & 1u) << function;

  // Without the showcase the company brings the quality-2 recruit itself;
  // given twice it adds nobody.
  world.setShowcaseBag(false);
  const std::int64_t plain = enter("p", "阿乙", 2, 1);
  object alone = *world.enteredRecord(2);
  EXPECT_EQ(standin::jsonField(companyHero(alone, 12), "status"), 1);
  const std::size_t heroes = alone.at("roles").as_array().size();
  EXPECT_EQ(heroes, 9u);
  // Its own bag: free pieces of every part, twelve fragments of one kind,
  // free fates; fewer entries than the smallest bag holds (60).
  std::set<std::int64_t> freeParts;
  std::size_t entries = 0;
  for (const value& e : alone.at("ilist").at("equip").as_array()) {
    if (standin::jsonField(e.as_object(), "used") != 0) continue;
    ++entries;
    freeParts.insert(standin::jsonField(e.as_object(), "eid") % 10);
  }
  EXPECT_EQ(freeParts, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
  bool fragments = false;
  for (const value& s : alone.at("ilist").at("item").as_array()) {
    ++entries;
    fragments = fragments || (standin::jsonField(s.as_object(), "iid") == 301 && standin::jsonField(s.as_object(), "count") > 10);
  }
  EXPECT_TRUE(fragments);
  for (const value& f : alone.at("ilist").at("fate").as_array()) entries += standin::jsonField(f.as_object(), "used") == 0;
  EXPECT_LT(entries, 60u);
  ASSERT_TRUE(world.editRecord(plain, [&](object& r) { standin::addHeroCompany(r, tables); }));
  EXPECT_EQ(world.enteredRecord(2)->at("roles").as_array().size(), heroes);
}

// The older screens' requests, with the keys and record ids they send
// (texts where they send a parameter text), on the company's rows.
TEST_F(StandinHeroCompanyTest, TheOlderScreensRequestsAreAnsweredFromTheCompanysRowsAndSurviveReentry) {
  world.setShowcaseBag(true);
  world.setHeroCompany(true);
  const std::int64_t id = enter("o", "阿丙", 1, 1);
  // A piece is taken off only into a free bag entry: the VIP level gives the
  // bag a page more than the showcase and the company fill.
  ASSERT_TRUE(world.editRecord(id, [](object& r) {
    const std::int64_t pages = standin::bagEntriesInUse(r) / standin::kBagPageSlots + 1;
    r["player"].as_object()["vip"] = std::max<std::int64_t>(0, pages - standin::kBagBasePages);
  }));
  const object record = *world.enteredRecord(1);
  const object iron = companyHero(record, 11);
  const object sword = companyHero(record, 15);
  const object recruit = companyHero(record, 12);
  const std::int64_t ironId = standin::jsonField(iron, "id");
  const std::int64_t swordId = standin::jsonField(sword, "id");
  // The company's own free pieces of sets that ask no level: the quality-5
  // sash and the quality-4 necklace.
  const std::int64_t newSash = freePiece(record, 1055);
  const std::int64_t newNecklace = freePiece(record, 1044);
  ASSERT_GT(newSash, 0);
  ASSERT_GT(newNecklace, 0);
  std::int64_t chips = 0;
  std::int64_t freeFate = 0;
  for (const value& s : record.at("ilist").at("item").as_array()) {
    if (standin::jsonField(s.as_object(), "iid") == 301 && !chips) chips = standin::jsonField(s.as_object(), "id");
  }
  for (const value& f : record.at("ilist").at("fate").as_array()) {
    if (standin::jsonField(f.as_object(), "used") == 0 && !freeFate) freeFate = standin::jsonField(f.as_object(), "id");
  }

  struct Step {
    const char* action;
    object data;
    object answer;  // empty: not compared
  };
  const Step steps[] = {
      {"wearEq",
       object{{"id", newSash}, {"rid", ironId}},
       object{{"id", newSash}, {"uid", standin::jsonField(iron, "eq5")}, {"rid", ironId}}},
      {"tackOffEq",
       object{{"id", std::to_string(standin::jsonField(sword, "eq6"))}, {"rid", std::to_string(swordId)}},
       object{{"id", standin::jsonField(sword, "eq6")}, {"rid", swordId}}},
      {"eqMove", object{{"eid1", standin::jsonField(iron, "eq4")}, {"eid2", newNecklace}, {"rid", ironId}}, object{}},
      {"roleLeave",
       object{{"rid", std::to_string(standin::jsonField(recruit, "id"))}},
       object{{"rid", standin::jsonField(recruit, "id")}}},
      {"sellAll", object{{"fate", array{freeFate}}}, object{}},
      {"useItem", object{{"id", chips}}, object{}},
      {"train", object{}, object{{"train", standin::kCompanyTraining}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    std::optional<standin::Reply> reply = world.act(1, step.action, step.data);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 1) << boost::json::serialize(reply->data);
    if (!step.answer.empty()) {
      EXPECT_EQ(reply->data, step.answer);
    }
  }

  const object changed = *world.enteredRecord(1);
  EXPECT_EQ(standin::jsonField(companyHero(changed, 11), "eq5"), newSash);
  EXPECT_EQ(standin::jsonField(companyHero(changed, 11), "eq4"), newNecklace);
  EXPECT_EQ(standin::jsonField(companyHero(changed, 15), "eq6"), 0);
  EXPECT_EQ(standin::jsonField(companyHero(changed, 12), "status"), 0);
  EXPECT_EQ(companyEntry(changed, "fate", freeFate), nullptr);

  // Heroes, formations and equipment are the same after leaving and entering.
  ASSERT_EQ(world.leave(1).status, 1);
  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  const object again = *world.enteredRecord(1);
  EXPECT_EQ(again.at("roles"), changed.at("roles"));
  EXPECT_EQ(again.at("position"), changed.at("position"));
  EXPECT_EQ(again.at("ilist").at("equip"), changed.at("ilist").at("equip"));
  EXPECT_EQ(again.at("ilist").at("fate"), changed.at("ilist").at("fate"));
}

}  // namespace
