// Package deltas: the merge into the player record with its notifications,
// the reward lists and item count changes built from a delta before the
// merge, and the reward list of a server reward list.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

using GameConfigurePackageTest = StoreTest;

using Names = std::vector<std::string>;
// A delta with none of the player's totals posts this one name. Lists alone, such as new cars or
// deletions, leave the player's values as they were, so the player is not announced.
const Names kPackageOnly = {std::string(kConnPost_updatePackage)};
// The order is part of the expectation, because the recorded names are compared as a sequence: the
// player first, the package after it.
const Names kInfoThenPackage = {std::string(kConnPost_updatePlayerInfo),
                                std::string(kConnPost_updatePackage)};

// A record with a little of everything a delta touches.
constexpr std::string_view kRecord = R"({
  "player": {"id": 5, "level": 10, "exp": 300, "coin1": 1000, "coin2": 50, "coin3": 7, "train": 4, "vip": 2},
  "roles": [{"id": 1, "rid": 41, "status": 1}],
  "iwait": [{"id": 1, "pid": 5, "type": 2, "items": "[]"}],
  "ilist": {
    "equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
    "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}, {"id": 2, "iid": 301, "count": 5}],
    "fate": [{"id": 1, "fid": 21, "level": 1}],
    "car": [],
    "gem": [{"id": 1, "gid": 51, "level": 1}]
  }
})";

// ---- The merge.

struct MergeCase {
  // Shown through SCOPED_TRACE when a check of this case fails, since the checks themselves name
  // just the record key.
  const char* what;
  // A C string, so kRecord.data() can stand here: the view covers a whole literal, which ends in a
  // null character.
  const char* record;
  const char* delta;
  // Only the top-level keys written here are compared. A case that leaves out "roles" says nothing
  // about the heroes, while a key that is present must match whole, with the entries the delta did
  // not touch.
  const char* expected;  // the top-level values the merge leaves
  // The names the update posts, in order, with nothing before, between or after them.
  Names notes;
};

// Each case enters a record, merges one delta and compares both the named parts of the record and
// the notifications. The cases cover totals, upserts by id, deletions, lists the record lacks and
// input of the wrong kind.
TEST_F(GameConfigurePackageTest, MergesDeltasIntoTheRecord) {
  // In the upsert case the delta's {"id": "1", "count": 8} matches the stored id 1 and takes its
  // place whole: "isTrade" is gone and the id is now the text "1". In the case where a deletion
  // wins, waits 3 and 4 join wait 1 and delWids [3, 1] then leaves just 4, so deletions must act
  // on the list after the upserts.
  const MergeCase cases[] = {
      {"new totals replace the old ones; other player fields stay", kRecord.data(),
       R"({"coin1": 1500, "coin2": 30, "coin3": 9, "exp": 20, "train": 12})",
       R"({"player": {"id": 5, "level": 10, "exp": 20, "coin1": 1500, "coin2": 30, "coin3": 9, "train": 12,
                      "vip": 2}})",
       kInfoThenPackage},
      {"one total is enough to announce the player", kRecord.data(), R"({"train": 7})",
       R"({"player": {"id": 5, "level": 10, "exp": 300, "coin1": 1000, "coin2": 50, "coin3": 7, "train": 7,
                      "vip": 2}})",
       kInfoThenPackage},
      {"no total leaves the player as it was", kRecord.data(), R"({"car": [{"id": 4, "cid": 31}]})",
       R"({"player": {"id": 5, "level": 10, "exp": 300, "coin1": 1000, "coin2": 50, "coin3": 7, "train": 4,
                      "vip": 2},
           "ilist": {"equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
                     "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}, {"id": 2, "iid": 301, "count": 5}],
                     "fate": [{"id": 1, "fid": 21, "level": 1}],
                     "car": [{"id": 4, "cid": 31}],
                     "gem": [{"id": 1, "gid": 51, "level": 1}]}})",
       kPackageOnly},
      {"an upsert replaces the whole entry in its place; a new id is appended; a text id names the same "
       "entry",
       kRecord.data(), R"({"item": [{"id": "1", "iid": 1001, "count": 8}, {"id": 3, "iid": 8, "count": 1}]})",
       R"({"ilist": {"equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
                     "item": [{"id": "1", "iid": 1001, "count": 8}, {"id": 2, "iid": 301, "count": 5},
                              {"id": 3, "iid": 8, "count": 1}],
                     "fate": [{"id": 1, "fid": 21, "level": 1}],
                     "car": [],
                     "gem": [{"id": 1, "gid": 51, "level": 1}]}})",
       kPackageOnly},
      {"deleting ids nobody owns changes nothing", kRecord.data(),
       R"({"delIids": [99], "delEids": ["98"], "delFids": [97], "delCids": [96], "delGids": [95], "delWids": [94]})",
       R"({"iwait": [{"id": 1, "pid": 5, "type": 2, "items": "[]"}],
           "ilist": {"equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
                     "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}, {"id": 2, "iid": 301, "count": 5}],
                     "fate": [{"id": 1, "fid": 21, "level": 1}],
                     "car": [],
                     "gem": [{"id": 1, "gid": 51, "level": 1}]}})",
       kPackageOnly},
      {"each deletion list takes from its own list", kRecord.data(),
       R"({"delIids": [2], "delEids": [1], "delFids": ["1"], "delGids": [1]})",
       R"({"ilist": {"equip": [], "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}], "fate": [],
                     "car": [], "gem": []}})",
       kPackageOnly},
      {"a deletion wins over an upsert of the same id", kRecord.data(),
       R"({"item": [{"id": 2, "iid": 301, "count": 9}], "delIids": [2],
           "wait": [{"id": 3, "pid": 5, "type": 1, "items": "[]"}, {"id": 4, "pid": 5, "type": 3, "items": "[]"}],
           "delWids": [3, 1]})",
       R"({"iwait": [{"id": 4, "pid": 5, "type": 3, "items": "[]"}],
           "ilist": {"equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
                     "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}],
                     "fate": [{"id": 1, "fid": 21, "level": 1}],
                     "car": [],
                     "gem": [{"id": 1, "gid": 51, "level": 1}]}})",
       kPackageOnly},
      {"wait entries and bag lists are made when the record had none", R"({"player": {"id": 5}})",
       R"({"wait": [{"id": 3, "pid": 5, "type": 1, "items": "[]"}], "gem": [{"id": 2, "gid": 51}]})",
       R"({"iwait": [{"id": 3, "pid": 5, "type": 1, "items": "[]"}],
           "ilist": {"equip": [], "item": [], "fate": [], "car": [], "gem": [{"id": 2, "gid": 51}]}})",
       kPackageOnly},
      {"a hero sent again replaces its entry; a new hero is appended", kRecord.data(),
       R"({"role": [{"id": 1, "rid": 41, "status": 0}, {"id": 2, "rid": 42, "status": 0}]})",
       R"({"roles": [{"id": 1, "rid": 41, "status": 0}, {"id": 2, "rid": 42, "status": 0}]})", kPackageOnly},
      {"an id given twice in one delta keeps the later entry", kRecord.data(),
       R"({"fate": [{"id": 5, "fid": 21, "level": 1}, {"id": 5, "fid": 21, "level": 2}]})",
       R"({"ilist": {"equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
                     "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}, {"id": 2, "iid": 301, "count": 5}],
                     "fate": [{"id": 1, "fid": 21, "level": 1}, {"id": 5, "fid": 21, "level": 2}],
                     "car": [],
                     "gem": [{"id": 1, "gid": 51, "level": 1}]}})",
       kPackageOnly},
      {"entries and lists of the wrong kind are left out", kRecord.data(),
       R"({"item": [7, "x", null, {"id": 9, "iid": 8, "count": 1}], "equip": "junk", "role": {"id": 3},
           "delFids": "1"})",
       R"({"roles": [{"id": 1, "rid": 41, "status": 1}],
           "ilist": {"equip": [{"id": 1, "eid": 11, "level": 1, "used": 0}],
                     "item": [{"id": 1, "iid": 1001, "count": 5, "isTrade": 1}, {"id": 2, "iid": 301, "count": 5},
                              {"id": 9, "iid": 8, "count": 1}],
                     "fate": [{"id": 1, "fid": 21, "level": 1}],
                     "car": [],
                     "gem": [{"id": 1, "gid": 51, "level": 1}]}})",
       kPackageOnly},
  };
  // No state may pass from one case to the next, so each one gets its own store, watcher and
  // record.
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    store = make<GameConfigure>();
    watcher = make<Watcher>(*store);
    // The record goes in before the watcher listens, so the names compared below come from
    // updatePackage alone.
    enter(c.record);
    watch();
    store->updatePackage(json(c.delta));
    // Kept in a variable because the loop walks the dictionary inside it; a temporary in the
    // loop's header could be gone before the first pass.
    const Value expected = json(c.expected);
    for (const auto& [key, value] : expected.get_object()) {
      // record() is read after the merge, and the key is printed on failure to tell which part of
      // the record differs.
      EXPECT_EQ(record(key), value) << key;
    }
    EXPECT_EQ(watcher->names(), c.notes);
    // Taken off as a target before the next case puts a new watcher in its place, so that one
    // update is not recorded by two watchers.
    GameConnection::removePostTarget(watcher.get());
  }
}

// Looks at what a listener finds at the moment of each notification, not only at the record once
// the call has returned. A listener that reads the store on the first note must already see the
// merged values.
TEST_F(GameConfigurePackageTest, AnnouncesTheTotalsAndThenThePackageOnceBothAreStored) {
  enter(kRecord);
  watch();
  // "note" is a key the record has no place for. It is here to show that the announced object is
  // the delta as given and not a copy cut down to the known keys.
  const Value delta = json(R"({"coin1": 1200, "item": [{"id": 7, "iid": 301, "count": 2}], "note": "kept"})");
  store->updatePackage(delta);

  // Fatal on failure, since the lines below index the first and second notes.
  ASSERT_EQ(watcher->names(), kInfoThenPackage);
  const auto& info = watcher->notes[0];
  EXPECT_TRUE(info.object.is_null());
  // The record kept with the first note has coin1 at 1200 and no longer at 1000, so the total is
  // stored before the player is announced.
  EXPECT_EQ(platform::get(info.record, "player").at("coin1"), Value(1200));
  // The package is announced with the delta itself, whole, after every list is merged.
  const auto& package = watcher->notes[1];
  EXPECT_EQ(package.object, delta);
  // Item 7 is a new id, so the merge appends it and it must be the last entry of the list by the
  // time of the second note.
  EXPECT_EQ(platform::get(platform::get(package.record, "ilist"), "item").as_array().back(),
            json(R"({"id": 7, "iid": 301, "count": 2})"));
}

// Null, an array, a text and a number are each refused whole. The text "coin1" is also the name of
// a total, which must not make it count as one.
TEST_F(GameConfigurePackageTest, SomethingOtherThanADeltaChangesAndAnnouncesNothing) {
  enter(kRecord);
  watch();
  // Parsed again from the text, so the comparison does not lean on anything the store may have
  // changed.
  const Value before = json(kRecord);
  // The four values go to the same store one after another, so a change made by an earlier one
  // would still show in the later comparisons.
  for (const char* delta : {"null", "[1, 2]", "\"coin1\"", "12"}) {
    store->updatePackage(json(delta));
    for (const char* key : {"player", "roles", "iwait", "ilist"})
      EXPECT_EQ(record(key), before.at(key)) << delta;
  }
  // Checked once after the loop, which covers all four calls because the notes are not cleared
  // between them.
  EXPECT_TRUE(watcher->notes.empty());
}

// ---- Reward lists.

// The names and counts of a reward list, "name:count" each.
Names summary(const std::optional<List>& rewards) {
  Names out;
  // No list and an empty list both give an empty summary. A test that has to tell them apart must
  // look at the optional itself.
  if (!rewards) return out;
  for (const Value& entry : *rewards) {
    // Drops the quality and the role id, so checks made through the summary speak of names, counts
    // and order only.
    out.push_back(platform::stringValue(platform::get(entry, "name")) + ":" +
                  std::to_string(platform::int64Value(platform::get(entry, "count"))));
  }
  return out;
}

// The summary form of a currency, whose name is a text looked up by key: a gain of 500 in coin1 is
// the text of "configure_coin1" followed by ":500".
std::string named(std::string_view key, int count) { return text(key) + ":" + std::to_string(count); }

// One delta is asked for under different types, with and without isAdd. The list is the difference
// between the delta and the record before the merge, filtered by type.
TEST_F(GameConfigurePackageTest, RewardListsListWhatTheFilterAdmits) {
  enter(kRecord);
  // Silver up 500, ingot down 20, experience up 50, training up 3, and one of
  // each new bag entry.
  const Value delta = json(R"({
    "coin1": 1500, "coin2": 30, "coin3": 7, "exp": 350, "train": 7,
    "equip": [{"id": 2, "eid": 12, "level": 1}],
    "item": [{"id": 3, "iid": 1001, "count": 2}],
    "fate": [{"id": 2, "fid": 21}],
    "car": [{"id": 1, "cid": 31}],
    "role": [{"id": 2, "rid": 42}],
    "gem": [{"id": 2, "gid": 51}]
  })");
  // Against kRecord the differences are 1500 - 1000, 30 - 50, 350 - 300 and 7 - 4. coin3 is 7 on
  // both sides and so appears in none of the lists below.
  const std::string silver = named("configure_coin1", 500);
  const std::string ingot = named("configure_coin2", -20);
  const std::string exp = named("configure_exp", 50);
  const std::string train = named("configure_train", 3);
  // The potions count 2 because a new stack brings its own count; the record's other stack of item
  // 1001 plays no part. The remaining kinds count one for each new entry.
  const std::string equip = "Iron mail:1", item = "Potion:2", fate = "Swift wind:1", car = "Pony:1",
                    role = "Monk:1", gem = "Ruby:1";
  struct Case {
    int type;
    bool isAdd;
    // In listing order: the currencies first, then equipment, items, fates, cars, heroes and gems,
    // whatever order the delta's keys have.
    Names expected;
  };
  // The types 12, 13 and 0 admit nothing. For kRewardCoin2 the one difference is a loss of 20, so
  // isAdd turns a list of one entry into no list.
  const Case cases[] = {
      {GameConfigure::kRewardAll, false, {silver, ingot, exp, train, equip, item, fate, car, role, gem}},
      // With isAdd only the currency gains are listed; the rest is as without.
      {GameConfigure::kRewardAll, true, {silver, exp, train, equip, item, fate, car, role, gem}},
      {GameConfigure::kRewardAllButExp, false, {silver, ingot, train, equip, item, fate, car, role, gem}},
      {GameConfigure::kRewardCoin2, false, {ingot}},
      {GameConfigure::kRewardCoin2, true, {}},
      {GameConfigure::kRewardExp, false, {exp}},
      {GameConfigure::kRewardRole, false, {role}},
      {GameConfigure::kRewardJewel, false, {gem}},
      {12, false, {}},
      {13, false, {}},
      {0, false, {}},
  };
  for (const Case& c : cases) {
    // The same store and delta serve every case, which works because building a list leaves the
    // record alone. Had the first call merged the delta, coin1 would show no gain in the second.
    const auto rewards = store->getPackageAddData(delta, c.type, c.isAdd);
    EXPECT_EQ(summary(rewards), c.expected) << "type " << c.type << (c.isAdd ? " isAdd" : "");
    // An empty list is no list.
    EXPECT_EQ(rewards.has_value(), !c.expected.empty()) << "type " << c.type;
  }
  // Input that is no dictionary gives no list, the same answer as a delta with nothing to show.
  EXPECT_EQ(store->getPackageAddData(json("null")), std::nullopt);
  EXPECT_EQ(store->getPackageAddData(json("[]")), std::nullopt);
}

// Checks the whole entries, which the summary would hide: which keys an entry has and which it
// goes without.
TEST_F(GameConfigurePackageTest, RewardEntriesCarryQualityFromTheirRowsAndTheRoleId) {
  enter(kRecord);
  // Equipment 13 and item 8 have rows that name them but give no quality, so their entries lack
  // that key instead of holding 0. Item 999 yields no entry at all.
  const Value delta = json(R"({
    "equip": [{"id": 2, "eid": 12}, {"id": 3, "eid": 13}],
    "item": [{"id": 3, "iid": 8, "count": 4}, {"id": 4, "iid": 999, "count": 1}],
    "role": [{"id": 2, "rid": 42}]
  })");
  // Only the hero carries "rid", and the comparison is exact, so an extra key on any other entry
  // would fail it.
  EXPECT_EQ(*store->getPackageAddData(delta), json(R"([
    {"name": "Iron mail", "count": 1, "quality": 3},
    {"name": "Loose ring", "count": 1},
    {"name": "Plain stone", "count": 4},
    {"name": "Monk", "count": 1, "quality": 3, "rid": 42}
  ])")
                                                  .as_array());
  // The currencies have a name and a count only.
  EXPECT_EQ(*store->getPackageAddData(json(R"({"coin3": 10})")),
            json(R"([{"name": ")" + text("configure_coin3") + R"(", "count": 3}])").as_array());
}

// Bag entries are matched with the record by entry id and then gathered by the thing they stand
// for, so pieces of one kind share a line. Heroes are not gathered.
TEST_F(GameConfigurePackageTest, BagEntriesCountWhatIsNewAndItemsTheChangeOfCount) {
  enter(kRecord);
  // Three new pieces of one equipment id; a level change of an owned piece.
  EXPECT_EQ(summary(store->getPackageAddData(json(R"({"equip": [
      {"id": 2, "eid": 12}, {"id": 3, "eid": 12}, {"id": 4, "eid": 12}, {"id": 1, "eid": 11, "level": 2}]})"))),
            Names{"Iron mail:3"});
  // A level change of an owned piece adds nothing, and with nothing else in the delta there is no
  // list. An unchanged item stack differs: it is listed with 0.
  EXPECT_EQ(store->getPackageAddData(json(R"({"equip": [{"id": 1, "eid": 11, "level": 2}]})")), std::nullopt);
  // Items: an owned stack that did not change counts 0, a smaller one its
  // loss, a new one its count; stacks of one item add up.
  EXPECT_EQ(summary(store->getPackageAddData(json(R"({"item": [
      {"id": 1, "iid": 1001, "count": 5}, {"id": 2, "iid": 301, "count": 2},
      {"id": 3, "iid": 301, "count": 1}, {"id": 4, "iid": 8, "count": 6}]})"))),
            (Names{"Potion:0", "Iron ore:-2", "Plain stone:6"}));
  // Every new hero is listed; one already owned is not.
  EXPECT_EQ(summary(store->getPackageAddData(json(R"({"role": [
      {"id": 1, "rid": 41}, {"id": 2, "rid": 42}, {"id": 3, "rid": 43}]})"))),
            (Names{"Monk:1", "Scout:1"}));
}

// Experience starts over on a level-up, so the plain difference would miss what was earned before
// it. The mark keeps the earlier level and experience for the next list, and that list uses it up
// whether or not it shows experience.
TEST_F(GameConfigurePackageTest, ExperienceAcrossALevelUpCountsFromTheMark) {
  enter(R"({"player": {"id": 5, "level": 9, "exp": 800}})");
  // Must come before the player is replaced, because it is the values of this moment, level 9 and
  // 800, that the later count starts from.
  store->markPlayerProperty();
  // Replaces the player with one past the level-up. The record now says 0, so without the mark the
  // delta's 50 would count as 50.
  store->addData(json(R"({"id": 5, "level": 10, "exp": 0})"), "player");
  const Value delta = json(R"({"exp": 50})");
  // role_exp(10).exp - 800 + 50.
  EXPECT_EQ(summary(store->getPackageAddData(delta)), Names{named("configure_exp", 1500 - 800 + 50)});
  // The mark served one list.
  EXPECT_EQ(summary(store->getPackageAddData(delta)), Names{named("configure_exp", 50)});

  // Without a level-up the mark changes nothing, and it is cleared all the same.
  store->markPlayerProperty();
  // Mark and player are both at level 10 with 0, so the plain difference of 50 - 0 applies.
  EXPECT_EQ(summary(store->getPackageAddData(delta)), Names{named("configure_exp", 50)});
  // A list of another type clears it too.
  store->addData(json(R"({"id": 5, "level": 9, "exp": 800})"), "player");
  // Marks level 9 with 800 again, so a mark that survived the next call would show as 750 in the
  // list after it.
  store->markPlayerProperty();
  store->addData(json(R"({"id": 5, "level": 10, "exp": 0})"), "player");
  // The delta has no coin1, so this call returns no list, yet it still uses up the mark.
  EXPECT_EQ(store->getPackageAddData(delta, GameConfigure::kRewardCoin1), std::nullopt);
  EXPECT_EQ(summary(store->getPackageAddData(delta)), Names{named("configure_exp", 50)});
  // So does a delta that is no dictionary.
  store->addData(json(R"({"id": 5, "level": 9, "exp": 800})"), "player");
  // The same set-up once more, this time to be used up by a call that stops at null.
  store->markPlayerProperty();
  store->addData(json(R"({"id": 5, "level": 10, "exp": 0})"), "player");
  EXPECT_EQ(store->getPackageAddData(json("null")), std::nullopt);
  // 50 and not 750: refusing the input did not keep the mark for later.
  EXPECT_EQ(summary(store->getPackageAddData(delta)), Names{named("configure_exp", 50)});

  // Without the row of the level after the mark, the plain difference.
  store->addData(json(R"({"id": 5, "level": 19, "exp": 100})"), "player");
  // Marked at level 19, so the row needed is that of level 20, although the player goes on to 21.
  store->markPlayerProperty();
  store->addData(json(R"({"id": 5, "level": 21, "exp": 10})"), "player");
  // With no row for level 20 the count falls back to the delta's 50 less the stored 10, and the
  // marked 100 is not used.
  EXPECT_EQ(summary(store->getPackageAddData(delta)), Names{named("configure_exp", 40)});

  // The same experience is still listed, with 0; so is the same training.
  EXPECT_EQ(summary(store->getPackageAddData(json(R"({"exp": 10, "train": 0})"))),
            (Names{named("configure_exp", 0), named("configure_train", 0)}));
}

// Covers the step from amounts by id to named entries, apart from any delta or record change.
TEST_F(GameConfigurePackageTest, ItemTipsNeedAStaticRow) {
  enter(kRecord);
  // Keyed by the id as text, the same form getItemUpdateData returns.
  Dict amounts;
  amounts["301"] = 2;
  // 999 is a number without a row and "x" is no number. Both are left out without disturbing the
  // entry of item 301.
  amounts["999"] = 1;
  amounts["x"] = 1;
  EXPECT_EQ(store->getPackageItemTips(amounts, GameConfigure::kRewardItem),
            json(R"([{"name": "Iron ore", "count": 2, "quality": 2}])").as_array());
  // This call answers with an empty list where getPackageAddData answers with none, so callers
  // test it with empty().
  EXPECT_TRUE(store->getPackageItemTips(amounts, 12).empty());
  // Without static rows nothing is named.
  store->setStaticRows({});
  EXPECT_TRUE(store->getPackageItemTips(amounts, GameConfigure::kRewardItem).empty());
}

// A server reward list gives "t" for the kind, "i" for the id and "c" for the count. It holds
// rewards and not bag entries, so nothing here is matched against owned stacks.
TEST_F(GameConfigurePackageTest, ServerRewardListsShowTheirItems) {
  // The record holds only a player, so the names and qualities expected below cannot come from
  // owned entries.
  enter(R"({"player": {"id": 5, "level": 10}})");
  // The count "3" is a text and must read as 3. Kind "x" comes with the valid id 1001 to show that
  // an unknown kind alone is enough to drop an entry; item 999 and the bare text are dropped too.
  const List items = json(R"([
    {"t": "i", "i": 7, "c": 1},
    {"t": "i", "i": 5, "c": 2},
    {"t": "i", "i": 1001, "c": "3"},
    {"t": "i", "i": 8, "c": 1},
    {"t": "e", "i": 12, "c": 1},
    {"t": "e", "i": 13, "c": 1},
    {"t": "f", "i": 21, "c": 1},
    {"t": "c", "i": 31, "c": 1},
    {"t": "r", "i": 43, "c": 1},
    {"t": "r", "i": 41, "c": 1},
    {"t": "x", "i": 1001, "c": 1},
    {"t": "i", "i": 999, "c": 1},
    "junk"
  ])")
                         .as_array();
  // The entries keep the order of the input, so items stand before equipment here, unlike in a
  // list built from a delta. Heroes carry no "rid", and items 7 and 5 leave a single entry between
  // them.
  EXPECT_EQ(store->getPackageAddDataWithServer(items), json(R"([
    {"name": "Site experience", "count": 60, "quality": 3},
    {"name": "Potion", "count": 3, "quality": 1},
    {"name": "Plain stone", "count": 1},
    {"name": "Iron mail", "count": 1, "quality": 3},
    {"name": "Loose ring", "count": 1},
    {"name": "Swift wind", "count": 1, "quality": 2},
    {"name": "Pony", "count": 1, "quality": 1},
    {"name": "Scout", "count": 1},
    {"name": "Archer", "count": 1, "quality": 4}
  ])")
                                                           .as_array());
  // No items give an empty list, not a missing one.
  EXPECT_TRUE(store->getPackageAddDataWithServer({}).empty());
}

// The result maps an item id, as text, to its count after the delta less its count before, summed
// over stacks. An item the delta touches without changing its total stays in with 0: 1001 goes
// from 5 to 5, while 301 goes from 5 to 7 and gives 2.
TEST_F(GameConfigurePackageTest, ItemUpdateDataIsTheNetChangePerItem) {
  enter(kRecord);
  struct Case {
    const char* delta;
    const char* expected;
  };
  const Case cases[] = {
      // A stack of 5 of item 301 removed, a new stack of 2 added.
      {R"({"delIids": [2], "item": [{"id": 9, "iid": 301, "count": 2}]})", R"({"301": -3})"},
      {R"({"item": [{"id": 1, "iid": 1001, "count": 5}, {"id": 2, "iid": 301, "count": 7}]})",
       R"({"1001": 0, "301": 2})"},
      // Unknown and repeated deletions count once or not at all; a stack that
      // is both changed and deleted ends deleted.
      {R"({"delIids": [1, "1", 99], "item": [{"id": 1, "iid": 1001, "count": 9}]})", R"({"1001": -5})"},
      {R"({})", R"({})"},
      {R"(null)", R"({})"},
  };
  // All cases read one record, so the call must not merge: were the first case merged, item 301
  // would no longer start from 5 in the second.
  for (const Case& c : cases) {
    // The dictionary is wrapped in a Value so that it compares with the parsed expectation.
    EXPECT_EQ(Value(store->getItemUpdateData(json(c.delta))), json(c.expected)) << c.delta;
  }
}

}  // namespace
}  // namespace storetest
