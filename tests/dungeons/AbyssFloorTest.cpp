// The abyss floor on the map: which figures stand where and facing which
// way, the arrival effect, the figure just beaten, the stand points the
// player walks to, the battle each figure starts, the doors and figures
// during an automatic climb, and the chest (its place, its drop after a won
// battle, a map without a place for it).

#include <gtest/gtest.h>

#include "tests/dungeons/AbyssFixture.h"
#include "world/GameNPC.h"

namespace dungeonstest {
namespace {

using platform::Dict;
using platform::List;
using platform::Value;

class AbyssFloorTest : public AbyssFixture {
 protected:
  // The chest's pictures and the arrival effect's frames.
  void SetUp() override {
    AbyssFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"images/ui/timebox/box_close.png", "images/ui/timebox/box_open.png"}) {
      writeSolid(name, 40, 36, {150, 90, 40, 255});
      writeSolid(padName(name), 80, 72, {150, 90, 40, 255});
    }
    for (const char* frame : {"images/effects/npc-effect/3/0.png", "images/effects/npc-effect/3/1.png",
                              "images/animations/boxopen/1/0.png", "images/animations/boxopen/2/0.png"}) {
      writeSolid(frame, 20, 20, {250, 250, 120, 200});
    }
  }

  // The logic map written again with only `objects` in its group "object".
  void rewriteFloorObjects(const std::vector<std::string>& objects) {
    std::string group = "<objectgroup name=\"object\">";
    for (const std::string& o : objects) group += o;
    group += "</objectgroup>";
    writeMap("deep-a.map",
             worldtest::mapXml(
                 20, 20,
                 worldtest::tilesetXml("logic", 1, "logic.png", 64, 64) +
                     worldtest::layerXml("collide", 20, 20, std::vector<std::uint32_t>(400, 1)) + group));
    MapManager* map = MapManager::shared();
    map->loadMapByMapFile(std::string("deep"));
    map->setMapId(kFloorMapId);
    map->setMapType(6);
    map->setIsLoadMapOver(true);
  }

  void writeNpcRows(int secondGuardDir) {
    ASSERT_TRUE(GameDB::shared()->writeDB(
        Dict{{"1001", Dict{{"id", 1001}, {"name", "守卫"}, {"dir", 4}}},
             {"1002", Dict{{"id", 1002}, {"name", "刀客"}, {"dir", secondGuardDir}}}},
        "npc"));
  }

  static GameNPC* figure(std::int32_t npcId) { return NPCManager::shared()->getNPCById(npcId); }
  static VxNode* content() { return GameLayer::shared()->content(); }
  static VxNode* chestButton() { return content()->getChildByTag(AbyssManager::kBoxButtonTag); }

  static Dict withChest(Dict record) {
    record["box"] = Dict{{"box", 1}, {"remain", 3}, {"total", 5}};
    return record;
  }

  // The battle the manager started: kind 2 and its dictionary.
  static const FightManager* battle() {
    const FightManager* fight = FightManager::isFighting();
    return fight && fight->type() == 2 ? fight : nullptr;
  }
};

TEST_F(AbyssFloorTest, GuardsStandOnTheirObjectsAndOnlyTheSecondFacesAwayByItsDir) {
  struct DirCase {
    int dir;
    int direction;
  };
  for (const DirCase& c : {DirCase{4, -1}, DirCase{7, -1}, DirCase{8, -1}, DirCase{2, 1}, DirCase{5, 1}}) {
    SCOPED_TRACE(c.dir);
    showFloorMap();
    writeNpcRows(c.dir);
    AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
    ASSERT_TRUE(figure(1001) && figure(1002));
    EXPECT_EQ(figure(1002)->direction(), c.direction);
    EXPECT_EQ(figure(1001)->direction(), 1) << "the first guard never turns, whatever its dir";
    EXPECT_FALSE(npcPlaced(301)) << "no boss below the boss floors";
    EXPECT_TRUE(manager->npcInfoArray().empty());
    MapManager* map = MapManager::shared();
    EXPECT_EQ(map->getPositionToTile(figure(1001)->position()), map->getPositionToTile(CGPoint{416, 672}));
    AbyssManager::stopAll();
    NPCManager::stopAll();
  }
}

// A name of "npc" the map has no object for places nothing; a boss floor
// whose map has no "boss" shows no boss although the record holds one.
TEST_F(AbyssFloorTest, NamesWithoutAMapObjectPlaceNoFigure) {
  showFloorMap();
  rewriteFloorObjects({abyssObject("gd1", 384, 640)});
  Dict record = floorRecord(3, {"gd1", "gd2"});
  record["npc"] = Dict{{"gd1", 1001}, {"gd2", 1002}, {"guard3", 1006}, {"box", 1007}};
  record["guard3"] = Dict{{"pid", 4}, {"rids", List{11}}};
  enterWith(record);
  EXPECT_TRUE(npcPlaced(1001));
  EXPECT_FALSE(npcPlaced(1002));
  EXPECT_FALSE(npcPlaced(1006));
  EXPECT_FALSE(npcPlaced(1007)) << "the chest is never a figure";
  AbyssManager::stopAll();

  enterWith(floorRecord(12, {"bid"}));
  EXPECT_FALSE(npcPlaced(301));
}

// Other names of "npc" stand like guards.
TEST_F(AbyssFloorTest, AnyOtherNameStandsLikeAGuardAndTheBossOnItsFloors) {
  showFloorMap();
  rewriteFloorObjects({abyssObject("gd1", 384, 640), abyssObject("watch", 896, 640),
                       abyssObject("boss", 640, 768), abyssObject("box", 640, 512)});
  Dict record = floorRecord(3, {"gd1"});
  record["npc"] = Dict{{"gd1", 1001}, {"watch", 1006}};
  enterWith(record);
  EXPECT_TRUE(npcPlaced(1001));
  EXPECT_TRUE(npcPlaced(1006));
  AbyssManager::stopAll();
  NPCManager::stopAll();

  AbyssManager* manager = enterWith(floorRecord(12, {"bid"}));
  EXPECT_TRUE(npcPlaced(301));
  EXPECT_FALSE(npcPlaced(1001)) << "no guards on a boss floor";
  // The boss beaten (gone from the record): the floor shows its chest instead.
  NPCManager::stopAll();
  Dict beaten = withChest(floorRecord(12, {}));
  manager->updateInfo(beaten);
  manager->checkRestart();
  EXPECT_FALSE(npcPlaced(301));
  EXPECT_TRUE(chestButton() && chestButton()->visible());
}

// On the first entry and after an opened chest the figures come through the
// arrival effect (effect 3, put 50 points below each, 25 on the phone), all
// of them when the first effect ends; otherwise at once.
TEST_F(AbyssFloorTest, FiguresArriveThroughTheEffectOnTheFirstEntryAndAfterAChest) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    showFloorMap(idiom);
    Dict first = floorRecord(3, {"gd1", "gd2"});
    first["fsi"] = 1;
    AbyssManager* manager = enterWith(first);
    ASSERT_EQ(manager->transportArray().size(), 2u);
    EXPECT_FALSE(npcPlaced(1001));
    const float drop = idiom == Idiom::Pad ? 50 : 25;
    const CGPoint at = manager->transportArray().front()->position();
    const float scale = idiom == Idiom::Pad ? 1.0f : 0.5f;
    EXPECT_FLOAT_EQ(at.x, 416 * scale);
    EXPECT_FLOAT_EQ(at.y, 672 * scale - drop);
    advance(2.0);
    EXPECT_TRUE(npcPlaced(1001));
    EXPECT_TRUE(npcPlaced(1002));
    EXPECT_TRUE(manager->transportArray().empty());
    AbyssManager::stopAll();
    NPCManager::stopAll();

    manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
    EXPECT_TRUE(manager->transportArray().empty());
    EXPECT_TRUE(npcPlaced(1001)) << "no effect on an ordinary layout";
    AbyssManager::stopAll();
    NPCManager::stopAll();
  }
}

// When the floor is laid out again while the won battle's result is still to
// come, the figure just beaten is not placed again though the record names it.
TEST_F(AbyssFloorTest, TheFigureJustBeatenIsNotPlacedAgain) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  NPCManager::shared()->clearAllNPC();
  AbyssManager::setLastFightNpcId(1002);
  FightManager::shared()->setIsWin(true);
  manager->checkRestart();
  EXPECT_TRUE(npcPlaced(1001));
  EXPECT_FALSE(npcPlaced(1002));

  // A lost battle leaves it standing.
  NPCManager::shared()->clearAllNPC();
  FightManager::shared()->setIsWin(false);
  manager->checkRestart();
  EXPECT_TRUE(npcPlaced(1002));
}

// The player walks to a point beside the figure: below it for 1001, below
// and right of it for 1002, below and left for any other; below by 50
// points on the pad and 25 on the phone, across by 50 on both.
TEST_F(AbyssFloorTest, ThePlayerWalksToTheFiguresStandPointByIdAndDevice) {
  struct StandCase {
    Idiom idiom;
    std::int32_t npcId;
    const char* record;  // the record's name of the figure
    CGPoint offset;
  };
  const StandCase cases[] = {
      {Idiom::Pad, 1001, "gd1", {0, -50}},    {Idiom::Pad, 1002, "gd2", {50, -50}},
      {Idiom::Pad, 301, "bid", {-50, -50}},   {Idiom::Phone, 1001, "gd1", {0, -25}},
      {Idiom::Phone, 1002, "gd2", {50, -25}}, {Idiom::Phone, 301, "bid", {-50, -25}},
  };
  for (const StandCase& c : cases) {
    SCOPED_TRACE(c.npcId);
    showFloorMap(c.idiom);
    AbyssManager* manager =
        enterWith(c.npcId == 301 ? floorRecord(12, {"bid"}) : floorRecord(3, {"gd1", "gd2"}));
    GameNPC* npc = figure(c.npcId);
    ASSERT_TRUE(npc);
    manager->moveToNpc(npc);
    EXPECT_EQ(manager->chooseNpcId(), c.npcId);
    EXPECT_EQ(AbyssManager::lastFightNpcId(), c.npcId);
    EXPECT_FLOAT_EQ(manager->npcPoint().x, npc->position().x + c.offset.x);
    EXPECT_FLOAT_EQ(manager->npcPoint().y, npc->position().y + c.offset.y);
    AbyssManager::stopAll();
    AbyssManager::setLastFightNpcId(-1);
    NPCManager::stopAll();
  }
}

TEST_F(AbyssFloorTest, DuringAnAutomaticClimbFiguresAndDoorsIgnoreTouches) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd2"}));
  ASSERT_TRUE(npcPlaced(AbyssManager::kDoorFirstNpc));
  manager->setStatus(AbyssManager::kStatusAuto);
  manager->moveToNpc(figure(1002));
  manager->enterDoor(figure(AbyssManager::kDoorFirstNpc));
  EXPECT_EQ(manager->chooseNpcId(), -1);
  EXPECT_EQ(AbyssManager::lastFightNpcId(), -1);

  manager->setStatus(AbyssManager::kStatusByHand);
  manager->enterDoor(figure(AbyssManager::kDoorFirstNpc));
  EXPECT_EQ(manager->chooseNpcId(), AbyssManager::kDoorFirstNpc);
}

// The battle a figure starts: kind 2 with the floor's data, the guard's team
// from its entry, the boss by its id; a guard whose entry has gone starts
// nothing.
TEST_F(AbyssFloorTest, AFigureStartsItsBattleWithTheFloorsData) {
  showFloorMap();
  Dict record = floorRecord(3, {"gd1", "gd2"});
  record["gbuff"] = Dict{{"DEF", 5}};
  AbyssManager* manager = enterWith(record);
  manager->setChooseNpcId(1002);
  manager->doFightNpc();
  ASSERT_TRUE(battle());
  EXPECT_EQ(battle()->tempData(), Value(Dict{{"BG", "fabyss"},
                                             {"targetId", 1002},
                                             {"type", 2},
                                             {"level", 30},
                                             {"floorIndex", 3},
                                             {"buff", Dict{{"ATK", 150}}},
                                             {"gbuff", Dict{{"DEF", 5}}},
                                             {"pid", 4},
                                             {"rids", List{11, 12}}}));
  EXPECT_FALSE(manager->visible()) << "the layer hides during the battle";
  FightManager::stopAll();
  manager->setVisible(true);

  // The first guard left the record meanwhile: no battle.
  manager->removeFightData();
  Dict without = manager->info();
  without.erase("gd1");
  manager->updateInfo(without);
  manager->setChooseNpcId(1001);
  manager->doFightNpc();
  EXPECT_FALSE(FightManager::isFighting());
  EXPECT_TRUE(manager->visible());
  AbyssManager::stopAll();
  NPCManager::stopAll();

  manager = enterWith(floorRecord(12, {"bid"}));
  manager->setChooseNpcId(301);
  manager->doFightNpc();
  ASSERT_TRUE(battle());
  EXPECT_EQ(platform::get(battle()->tempData(), "type"), Value(3));
  EXPECT_EQ(platform::get(battle()->tempData(), "bid"), Value(301));
  EXPECT_FALSE(platform::dictValue(battle()->tempData()).contains("pid"));
  EXPECT_FALSE(platform::dictValue(battle()->tempData()).contains("gbuff"));
}

// A chest shown on arrival stands on its place, sorted by depth; one won in
// battle drops from 800 points above (400 on the phone) in 1.0 s.
TEST_F(AbyssFloorTest, AChestStandsOnItsPlaceOrDropsInAfterAWonBattle) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    const float scale = idiom == Idiom::Pad ? 1.0f : 0.5f;
    const CGPoint place{672 * scale, 544 * scale};
    showFloorMap(idiom);
    AbyssManager* manager = enterWith(withChest(floorRecord(3, {"gd1", "gd2"})));
    ASSERT_TRUE(chestButton());
    EXPECT_TRUE(chestButton()->visible());
    EXPECT_EQ(chestButton()->position(), place);
    EXPECT_EQ(chestButton()->zOrder(), static_cast<int>(5000 - place.y));
    EXPECT_FALSE(npcPlaced(1001)) << "the guards wait for the chest";
    EXPECT_FALSE(content()->getChildByTag(AbyssManager::kBoxOpenTag)->visible());
    AbyssManager::stopAll();
    NPCManager::stopAll();

    // The boss beaten on a boss floor: the chest drops in.
    manager = enterWith(floorRecord(12, {"bid"}));
    Dict after = manager->info();
    after["box"] = Dict{{"box", 1}, {"remain", 3}, {"total", 5}};
    manager->updateInfo(after);
    AbyssManager::setLastFightNpcId(301);
    manager->setChooseNpcId(301);
    FightManager::shared()->setIsWin(true);
    manager->endFightNpc();
    ASSERT_TRUE(chestButton()->visible());
    EXPECT_EQ(chestButton()->position(), (CGPoint{place.x, place.y + 800 * scale}));
    advance(0.5);
    EXPECT_GT(chestButton()->position().y, place.y);
    EXPECT_LT(chestButton()->position().y, place.y + 800 * scale);
    advance(0.6);
    EXPECT_EQ(chestButton()->position(), place);
    EXPECT_FALSE(manager->isEndFight());
    AbyssManager::stopAll();
    NPCManager::stopAll();
    FightManager::stopAll();
  }
}

// During an automatic climb no chest shows; the opened chest shows with its
// animations and all of it goes again 1.5 s later.
TEST_F(AbyssFloorTest, NoChestWhileClimbingAutomaticallyAndAnOpenedOneGoesAfterAMoment) {
  showFloorMap();
  AbyssManager* manager = enterWith(withChest(floorRecord(3, {"gd1"}, AbyssManager::kStatusAuto)));
  ASSERT_TRUE(chestButton());
  EXPECT_FALSE(chestButton()->visible());
  AbyssManager::stopAll();

  manager = enterWith(withChest(floorRecord(3, {"gd1"})));
  manager->openBox();
  answerAction("deepBox", okReply(Dict{{"data", Dict{{"coin2", 120}}},
                                       {"box", Dict{{"box", 0}, {"remain", 2}, {"total", 5}}}}));
  EXPECT_FALSE(chestButton()->visible());
  for (int tag : {AbyssManager::kBoxOpenTag, AbyssManager::kBoxOpenAnimation1Tag,
                  AbyssManager::kBoxOpenAnimation2Tag}) {
    ASSERT_TRUE(content()->getChildByTag(tag));
    EXPECT_TRUE(content()->getChildByTag(tag)->visible()) << tag;
  }
  advance(1.6);
  for (int tag : {AbyssManager::kBoxOpenTag, AbyssManager::kBoxOpenAnimation1Tag,
                  AbyssManager::kBoxOpenAnimation2Tag, AbyssManager::kBoxButtonTag}) {
    EXPECT_FALSE(content()->getChildByTag(tag)->visible()) << tag;
  }
}

// A map without a place for the chest still counts the chest as shown, so
// the floor's guards wait for a new record.
TEST_F(AbyssFloorTest, WithoutAChestObjectTheChestStillCountsAsShown) {
  showFloorMap();
  rewriteFloorObjects({abyssObject("gd1", 384, 640), abyssObject("gd2", 896, 640)});
  AbyssManager* manager = enterWith(withChest(floorRecord(3, {"gd1", "gd2"})));
  EXPECT_TRUE(manager->showBox());
  EXPECT_FALSE(npcPlaced(1001));
  EXPECT_FALSE(chestButton()->visible());
}

}  // namespace
}  // namespace dungeonstest
