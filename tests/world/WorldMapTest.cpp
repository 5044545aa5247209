// The world map on the virtual clock: chapters at their seven slots on a pad
// and a phone (chapter 1 off screen, a chapter outside the slots without a
// button), which switches travel over it, the automatic travel that arrives
// at the current chapter, then at the target one, then changes the map, the
// opening by hand with its back button and chapter taps, one screen at a
// time taking every touch, and pictures of it on both devices.

#include "tests/support/FinishedPicture.h"
#include "world/WorldMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/core/VxTouchHandler.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldBox.h"
#include "tests/world/RolesFixture.h"
#include "ui/VxSimpleButton.h"
#include "world/AnimationRole.h"
#include "world/Game.h"
#include "world/NpcEffects.h"

namespace {

// The player's world map: chapters 1 and 2 on maps 1001 (the map shown)
// and 1002, chapter 9 (no slot) on map 1003, chapter 7 on 1004.
constexpr const char* kWorldMapText = "1:1001|2:1002|9:1003|7:1004";

class WorldMapTest : public worldtest::RolesFixture {
 protected:
  WorldMapTest() { bundleResources_ = true; }
  void SetUp() override {
    worldtest::RolesFixture::SetUp();
    // The bundle's pictures, and the test's map files in the home folder.
    searchPath_ = VxFileUtils::sharedFileUtils()->searchPath();
    VxFileUtils::sharedFileUtils()->addSearchPath(home_.path().string());
  }
  void TearDown() override {
    WorldMap::stopAll();
    Game::stopAll();
    // A map change shows the loading screen on the test's scene.
    GameLoading::urgentHide();
    VxFileUtils::sharedFileUtils()->setSearchPath(searchPath_);
    worldtest::RolesFixture::TearDown();
  }

  // The player's record with the world map, on map 1001 of the device.
  void enterWorld(Idiom idiom, const char* worldMap = kWorldMapText) {
    WorldMap::stopAll();
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId).player("rid", 1).player("name", "Own").player("wMap", worldMap);
    record.player(playerrecord::player::kMapId, kMapId).player("pos", "{3, 3}");
    GameConfigure::shared().initPlayerData(record.build());
    showMap(idiom);
  }

  CGPoint screenCentre() const { return CGPoint{width_ / 2, height_ / 2}; }
  static NpcEffects* arise(WorldMap* map) { return dynamic_cast<NpcEffects*>(map->getChildByTag(WorldMap::kAriseTag)); }
  static void expectAt(CGPoint actual, CGPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
  }
  // Where the arrival effect stands, as an offset from the centre; none
  // while no effect plays.
  std::optional<CGPoint> ariseOffset(WorldMap* map) const {
    NpcEffects* effect = arise(map);
    if (!effect) return std::nullopt;
    return CGPoint{effect->position().x - width_ / 2, effect->position().y - height_ / 2};
  }
  std::vector<std::string> searchPath_;

  // The sample world's map table (the stand-in's), in the game's store: its
  // rows by id.
  platform::Dict writeSampleMaps() {
    const std::optional<platform::Value> table =
        platform::parseJson(vxtest::readFile(vxtest::sourceDir() / "tools/standin/world/map.json"));
    platform::Dict rows;
    EXPECT_TRUE(table && table->is_array());
    if (!table || !table->is_array()) return rows;
    for (const platform::Value& row : table->as_array()) {
      rows[std::to_string(platform::int64Value(platform::get(row, "id")))] = row;
    }
    EXPECT_TRUE(GameDB::shared()->writeDB(rows, "map"));
    return rows;
  }

  // Time passes until the arrival under way ends (or the bound is reached).
  void untilAriseEnds(WorldMap* map) {
    NpcEffects* effect = arise(map);
    for (int i = 0; i < 400 && effect && arise(map) == effect; ++i) step();
  }
};

TEST_F(WorldMapTest, ChaptersUseTheSevenSlotsAndOthersHaveNone) {
  struct Case {
    std::int32_t chapter;
    std::optional<int> slot;
  };
  const Case cases[] = {{1, 1},    {2, 2},    {7, 7},           {8, std::nullopt},   {99, std::nullopt},
                        {100, 6},  {101, 7},  {102, std::nullopt}, {200, 6},         {301, 7},
                        {0, std::nullopt}, {-1, std::nullopt}, {-100, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(WorldMap::slotOfChapter(c.chapter), c.slot) << "chapter " << c.chapter;
  }
  // Places from the centre: the pad's points, halved on a phone.
  struct Place {
    std::int32_t chapter;
    CGPoint button, arise;
  };
  const Place places[] = {{1, {4000, 4000}, {0, 0}},       {2, {245, 0}, {220, -10}},
                          {3, {-120, -10}, {-145, -20}},   {4, {-310, 30}, {-335, 20}},
                          {5, {290, -130}, {275, -140}},   {100, {-220, -182}, {-132, -195}},
                          {101, {100, 20}, {80, 20}}};
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    start(idiom);
    const float scale = idiom == Idiom::Pad ? 1.0f : 0.5f;
    for (const Place& p : places) {
      SCOPED_TRACE(testing::Message() << (idiom == Idiom::Pad ? "pad" : "phone") << " chapter " << p.chapter);
      ASSERT_TRUE(WorldMap::buttonOffset(p.chapter));
      expectAt(*WorldMap::buttonOffset(p.chapter), CGPoint{p.button.x * scale, p.button.y * scale});
      expectAt(*WorldMap::getPositonWithIndex(p.chapter), CGPoint{p.arise.x * scale, p.arise.y * scale});
    }
    EXPECT_FALSE(WorldMap::buttonOffset(9));
    EXPECT_FALSE(WorldMap::getPositonWithIndex(9));
  }
}

TEST_F(WorldMapTest, OnlySwitchesBetweenTwoSlottedMapsOfTheWorldMapTravelOverIt) {
  enterWorld(Idiom::Pad);
  struct Case {
    std::int32_t target, current;
    bool shown;
  };
  const Case cases[] = {
      {1002, 1001, true},  {1001, 1002, true}, {1004, 1001, true}, {1001, 1001, true},
      {1003, 1001, false},  // chapter 9 has no slot: no arrival could come
      {1001, 1003, false}, {1005, 1001, false}, {1001, 1005, false},
      {0, 1001, false},    {1002, 0, false},    {-1002, 1001, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorldMap::checkShowWorldMap(c.target, c.current), c.shown) << c.target << " from " << c.current;
  }
  // No world map in the record: never.
  enterWorld(Idiom::Pad, "");
  EXPECT_FALSE(WorldMap::checkShowWorldMap(1001, 1001));
}

TEST_F(WorldMapTest, ButtonsStandAtTheirSlotsAndTheFigureArrivesAtTheCurrentChapter) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    enterWorld(idiom);
    WorldMap::show();
    WorldMap* map = WorldMap::existing();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(WorldMap::isShow());
    EXPECT_EQ(map->parent(), scene_.get());
    EXPECT_EQ(map->zOrder(), WorldMap::kZ);
    EXPECT_TRUE(map->bBack());
    EXPECT_FALSE(map->bAuto());
    ASSERT_NE(map->background(), nullptr);
    expectAt(map->background()->position(), screenCentre());

    // Chapter 2 beside the centre, chapter 1 far off screen, chapter 9
    // nowhere, chapter 7 at the seventh slot.
    const float half = pad ? 1.0f : 0.5f;
    ASSERT_NE(map->chapterButton(2), nullptr);
    expectAt(map->chapterButton(2)->position(), CGPoint{width_ / 2 + 245 * half, height_ / 2});
    expectAt(map->chapterButton(2)->anchorPoint(), CGPoint{0, 0});
    ASSERT_NE(map->chapterButton(1), nullptr);
    EXPECT_GT(map->chapterButton(1)->position().x, width_);
    EXPECT_GT(map->chapterButton(1)->position().y, height_);
    EXPECT_EQ(map->chapterButton(9), nullptr);
    ASSERT_NE(map->chapterButton(7), nullptr);
    expectAt(map->chapterButton(7)->position(), CGPoint{width_ / 2 + 100 * half, height_ / 2 + 20 * half});
    EXPECT_EQ(map->chapterButton(2)->priority(), WorldMap::kTouchPriority);
    EXPECT_TRUE(map->chapterButton(2)->isEnabled());

    // The back button in the upper right corner; on a phone its touch area
    // is twice its picture's height.
    VxSimpleButton* back = map->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->priority(), WorldMap::kTouchPriority);
    if (pad) {
      expectAt(back->anchorPoint(), CGPoint{1, 1});
      expectAt(back->position(), CGPoint{width_ - 20, height_ - 10});
    } else {
      expectAt(back->anchorPoint(), CGPoint{1, 0.5f});
      expectAt(back->position(), CGPoint{width_ - 10, height_ - 10});
      ASSERT_NE(back->normalSprite(), nullptr);
      EXPECT_FLOAT_EQ(back->contentSize().height, 2 * back->normalSprite()->contentSize().height);
    }

    // The current map is chapter 1's: the figure arrives at its arrival
    // place, the centre, standing facing down.
    EXPECT_EQ(map->curMapIndex(), 1);
    EXPECT_EQ(map->nextMapIndex(), 0);
    ASSERT_TRUE(ariseOffset(map));
    expectAt(*ariseOffset(map), CGPoint{0, 0});
    AnimationRole* role = map->role();
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->roleId(), 1);
    EXPECT_EQ(role->roleDir(), 5);
    EXPECT_EQ(role->roleAction(), AnimationRole::kStand);
    EXPECT_TRUE(role->visible());
    EXPECT_EQ(role->opacity(), 0);
    const float lift = (pad ? 30.0f : 15.0f) + WorldMap::kAriseDrop;
    expectAt(role->position(), CGPoint{width_ / 2, height_ / 2 + lift});
    // After the pause it fades in and drops by 100 points onto its place.
    advance(WorldMap::kArisePause + WorldMap::kAriseMove + 2 * kStep);
    EXPECT_EQ(role->opacity(), 255);
    EXPECT_NEAR(role->position().y, height_ / 2 + lift - WorldMap::kAriseDrop, 0.01);
    untilAriseEnds(map);
    EXPECT_EQ(arise(map), nullptr);
    EXPECT_EQ(WorldMap::existing(), map) << "the opening by hand stays until left";
    EXPECT_EQ(Game::targetMapId(), 0);
    WorldMap::stopAll();
    EXPECT_FALSE(WorldMap::isShow());
  }
}

// The figure's frames may land mid-arrival; starting its animation stops
// every action it runs, the fade and the fall among them. The arrival still
// ends with the figure shown at its place.
TEST_F(WorldMapTest, AFigureWhoseFramesLandMidArrivalStillEndsShownAtItsPlace) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    enterWorld(idiom);
    WorldMap::show();
    WorldMap* map = WorldMap::existing();
    ASSERT_NE(map, nullptr);
    AnimationRole* role = map->role();
    ASSERT_NE(role, nullptr);
    const float lift = (pad ? 30.0f : 15.0f) + WorldMap::kAriseDrop;
    advance(WorldMap::kArisePause + WorldMap::kAriseMove / 2);
    ASSERT_LT(role->opacity(), 255);
    role->stopAllActions();
    advance(WorldMap::kAriseMove / 2 + 2 * kStep);
    EXPECT_EQ(role->opacity(), 255);
    EXPECT_NEAR(role->position().y, height_ / 2 + lift - WorldMap::kAriseDrop, 0.01);
    WorldMap::stopAll();
  }
}

TEST_F(WorldMapTest, TheAutomaticTravelArrivesAtBothChaptersThenChangesTheMap) {
  enterWorld(Idiom::Pad);
  Game* game = Game::shared();
  WorldMap::show(1002, nullptr, {});
  WorldMap* map = WorldMap::existing();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->bAuto());
  EXPECT_FALSE(map->bBack());
  EXPECT_EQ(map->backButton(), nullptr);
  EXPECT_EQ(map->nextMap(), 1002);
  EXPECT_EQ(map->curMapIndex(), 1);
  EXPECT_EQ(map->nextMapIndex(), 2);
  EXPECT_FALSE(map->chapterButton(2)->isEnabled()) << "no tap during the travel";
  // A second one changes nothing.
  WorldMap::show(1004, nullptr, {});
  WorldMap::show();
  EXPECT_EQ(WorldMap::existing(), map);
  EXPECT_EQ(map->nextMap(), 1002);
  EXPECT_EQ(map->backButton(), nullptr);

  expectAt(*ariseOffset(map), CGPoint{0, 0});
  untilAriseEnds(map);
  EXPECT_FALSE(map->bAuto());
  ASSERT_TRUE(ariseOffset(map)) << "the arrival at the target chapter follows";
  expectAt(*ariseOffset(map), CGPoint{220, -10});
  EXPECT_EQ(Game::targetMapId(), 0);
  EXPECT_FALSE(game->isTurnning());
  untilAriseEnds(map);
  EXPECT_EQ(Game::targetMapId(), 1002);
  EXPECT_TRUE(game->isTurnning()) << "the map change runs";
  EXPECT_EQ(WorldMap::existing(), map) << "the game scene removes it once the new map is shown";
}

TEST_F(WorldMapTest, AnAutomaticTravelWithoutAnArrivalPlaceChangesTheMapAtOnce) {
  // Shown directly (the game scene never does for these): a target or a
  // current map whose chapter has no slot, or no chapter at all.
  struct Case {
    std::int32_t current, target;
    int arrivals;
  };
  const Case cases[] = {{1001, 1003, 1}, {1003, 1002, 1}, {1005, 1006, 0}, {1001, 1005, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " to " << c.target);
    Game::stopAll();
    enterWorld(Idiom::Pad);
    MapManager::shared()->setMapId(c.current);
    Game* game = Game::shared();
    WorldMap::show(c.target, nullptr, {});
    WorldMap* map = WorldMap::existing();
    ASSERT_NE(map, nullptr);
    int arrivals = 0;
    for (int i = 0; i < 3 && arise(map); ++i) {
      ++arrivals;
      untilAriseEnds(map);
    }
    EXPECT_EQ(arrivals, c.arrivals);
    EXPECT_EQ(Game::targetMapId(), c.target);
    EXPECT_TRUE(game->isTurnning());
  }
}

TEST_F(WorldMapTest, TappingAChapterArrivesThereAndTravelsToItsMap) {
  enterWorld(Idiom::Phone);
  Game* game = Game::shared();
  WorldMap::show();
  WorldMap* map = WorldMap::existing();
  ASSERT_NE(map, nullptr);
  untilAriseEnds(map);

  // The chapter the player is on: nothing.
  map->doTurnMap(map->chapterButton(1));
  EXPECT_EQ(map->towardIndex(), 0);
  EXPECT_EQ(arise(map), nullptr);

  // Chapter 2 by a tap on its button.
  VxSimpleButton* two = map->chapterButton(2);
  tap(CGPoint{two->position().x + 5, two->position().y + 5});
  EXPECT_EQ(map->towardIndex(), 2);
  EXPECT_FALSE(two->isEnabled());
  EXPECT_FALSE(map->backButton()->isEnabled());
  ASSERT_TRUE(ariseOffset(map));
  expectAt(*ariseOffset(map), CGPoint{110, -5});
  EXPECT_EQ(Game::targetMapId(), 0);
  untilAriseEnds(map);
  EXPECT_EQ(Game::targetMapId(), 1002);
  EXPECT_TRUE(game->isTurnning());
  EXPECT_TRUE(two->isEnabled());
  EXPECT_TRUE(map->backButton()->isEnabled());
}

TEST_F(WorldMapTest, OpeningStopsTheWalkAndTheScreenTakesEveryTouchUntilLeft) {
  enterWorld(Idiom::Pad);
  RoleManager::shared()->loadPlayer();
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_NE(player, nullptr);
  countSearches();
  // Opening by hand stops the player's walk, the first time and again
  // while the screen is up (which keeps the screen).
  WorldMap* map = nullptr;
  for (int walk = 1; walk <= 2; ++walk) {
    SCOPED_TRACE(walk);
    player->moveTo(centre(12, 3), nullptr, {});
    ASSERT_TRUE(searched(walk));
    EXPECT_TRUE(player->isMoving());
    WorldMap::show();
    EXPECT_FALSE(player->isMoving());
    if (!map) map = WorldMap::existing();
    EXPECT_EQ(WorldMap::existing(), map);
  }
  ASSERT_NE(map, nullptr);
  WorldMap::stopAll();

  Ref<vxtest::TouchCounterLayer> below = addTouchCounter();
  tap(CGPoint{30, 30});
  ASSERT_EQ(below->touches, 1);

  WorldMap::show();
  map = WorldMap::existing();
  ASSERT_NE(map, nullptr);
  tap(CGPoint{30, 30});
  tap(CGPoint{width_ - 30, 30});
  EXPECT_EQ(below->touches, 1) << "nothing reaches the map below";
  Ref<VxTouchHandler> handler = VxDirector::sharedDirector()->touchDispatcher()->findHandler(map);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->priority(), WorldMap::kTouchPriority);
  EXPECT_EQ(map->towardIndex(), 0) << "a tap beside the buttons travels nowhere";

  VxSimpleButton* back = map->backButton();
  ASSERT_NE(back, nullptr);
  tap(CGPoint{back->position().x - 5, back->position().y - 5});
  EXPECT_FALSE(WorldMap::isShow());
  EXPECT_EQ(WorldMap::existing(), nullptr);
  tap(CGPoint{30, 30});
  EXPECT_EQ(below->touches, 2);
}

TEST_F(WorldMapTest, AChaptersMapChangesOnlyForAChapterAndAMapAboveZero) {
  struct Case {
    std::int32_t chapter, map;
    const char* expected;  // null: unchanged, nothing sent
  };
  const Case cases[] = {{2, 1010, "1:1001|2:1010"}, {0, 1010, nullptr}, {-2, 1010, nullptr},
                        {2, 0, nullptr},             {2, -5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chapter << ", " << c.map);
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId).player("rid", 1).player("wMap", kWorldMapText);
    record.set(playerrecord::kClientAttributes,
               platform::Dict{{playerrecord::clientattr::kWorldMap, "1:1001|2:1002"}});
    GameConfigure::shared().initPlayerData(record.build());
    socket_.writes.clear();
    WorldMap::updateChapterMap(c.chapter, c.map);
    const platform::Value stored = GameConfigure::shared().getPlayerCliAttr(playerrecord::clientattr::kWorldMap);
    EXPECT_EQ(platform::stringValue(stored), c.expected ? c.expected : "1:1001|2:1002");
    EXPECT_EQ(actions(), c.expected ? std::vector<std::string>{"cliAttrSet"} : std::vector<std::string>{});
  }
}

// Pictures of the world map on both devices for a person to look at: the
// seven chapters, the figure landed on the first one's place.
TEST_F(WorldMapTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "worldmap";
  std::filesystem::create_directories(folder);
  // The player's figure as the sample world serves it.
  sampleMaps_ = true;
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}}}));
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    // The sample world's places, named as a player sees them.
    writeSampleMaps();
    enterWorld(idiom, "1:1|2:2|3:1001|4:1003|5:1004|6:1005|7:1011");
    WorldMap::show();
    WorldMap* map = WorldMap::existing();
    ASSERT_NE(map, nullptr);
    for (std::int32_t chapter = 1; chapter <= WorldMap::kSlotCount; ++chapter) {
      EXPECT_NE(map->chapterButton(chapter), nullptr) << "chapter " << chapter;
    }
    advance(1.2);  // the figure has landed
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << "placeholders in the picture";
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    const std::filesystem::path shot = folder / (pad ? "worldmap-pad.png" : "worldmap-phone.png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The background covers the screen.
    const vxtest::Rgba corner = atPoint(3, 3);
    EXPECT_FALSE(corner.r == 0 && corner.g == 0 && corner.b == 0);
    WorldMap::stopAll();
  }
}

// Every travel point shows the name of its chapter's map from the sample
// world's map table, on a plate under its ring: wholly on the screen, clear
// of the chapter plates, the back button and the other names, on the pad and
// both retina phones. A chapter without a slot has none.
TEST_F(WorldMapTest, EachTravelPointShowsItsMapsNameUnderItsRing) {
  platform::Dict rows = writeSampleMaps();
  ASSERT_FALSE(rows.empty());
  const auto nameOf = [&rows](std::int32_t mapId) {
    return platform::stringValue(platform::get(platform::dictValue(rows[std::to_string(mapId)]), "name"));
  };
  // Seven chapters on the sample's maps, the longest names among them, and
  // chapter 9 (no slot).
  const std::map<std::int32_t, std::int32_t> chapters{{1, 1},    {2, 2},    {3, 1001}, {4, 1003},
                                                      {5, 1004}, {6, 1005}, {7, 1011}, {9, 1007}};
  std::string worldMap;
  for (const auto& [chapter, mapId] : chapters) {
    worldMap += (worldMap.empty() ? "" : "|") + std::to_string(chapter) + ":" + std::to_string(mapId);
  }
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    WorldMap::stopAll();
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId).player("rid", 1).player("wMap", worldMap.c_str());
    record.player(playerrecord::player::kMapId, kMapId).player("pos", "{3, 3}");
    GameConfigure::shared().initPlayerData(record.build());
    start(device.idiom, device.tall);
    writeShownMap("town", std::vector<std::uint32_t>(20 * 20, 1));
    loadShownMap("town", kMapId, 1, CGPoint{10, 10});
    WorldMap::show();
    WorldMap* map = WorldMap::existing();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->placeName(9), nullptr);
    std::vector<CGRect> others;
    for (std::int32_t chapter = 1; chapter <= WorldMap::kSlotCount; ++chapter) {
      if (VxNode* button = map->chapterButton(chapter)) others.push_back(vxtest::worldBox(button));
    }
    ASSERT_NE(map->backButton(), nullptr);
    others.push_back(vxtest::worldBox(map->backButton()));
    std::vector<CGRect> plates;
    for (std::int32_t chapter = 1; chapter <= WorldMap::kSlotCount; ++chapter) {
      SCOPED_TRACE(chapter);
      VxNode* plate = map->placeName(chapter);
      ASSERT_NE(plate, nullptr);
      ASSERT_NE(plate->children(), nullptr);
      auto* label = dynamic_cast<VxLabelTTF*>(plate->children()->objectAtIndex(0));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->string(), nameOf(chapters.at(chapter)));
      const CGRect box = vxtest::worldBox(plate);
      const CGRect text = vxtest::worldBox(label);
      EXPECT_GE(text.size.height, device.idiom == Idiom::Pad ? 20.0f : 11.0f) << "readable";
      EXPECT_GE(box.origin.x, 0);
      EXPECT_GE(box.origin.y, 0);
      EXPECT_LE(box.origin.x + box.size.width, width_);
      EXPECT_LE(box.origin.y + box.size.height, height_);
      // Under the ring (centred on it, unless a near name made it step aside).
      const CGPoint ring{width_ / 2 + WorldMap::getPositonWithIndex(chapter)->x,
                         height_ / 2 + WorldMap::getPositonWithIndex(chapter)->y};
      EXPECT_LE(box.origin.x, ring.x);
      EXPECT_GE(box.origin.x + box.size.width, ring.x);
      EXPECT_LE(box.origin.y + box.size.height, ring.y - (device.idiom == Idiom::Pad ? 12 : 6));
      for (const CGRect& other : others) {
        EXPECT_FALSE(vxtest::overlap(box, other)) << "a name under a chapter plate or the back button";
      }
      for (const CGRect& other : plates) EXPECT_FALSE(vxtest::overlap(box, other)) << "two names overlap";
      plates.push_back(box);
    }
    WorldMap::stopAll();
  }
}

}  // namespace
