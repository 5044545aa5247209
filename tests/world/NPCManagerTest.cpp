// NPCs on the map: the talk point beside an NPC (its side, its mirroring,
// the fallback steps, the NPC's own spot, the player's spot when nothing is
// open), the function and quest markers, what a confirmed message does by
// function, the message's line picks, two NPCs of one id, and taps (the
// hit box, the 1 s guard, tap callbacks, bound quests, blocked taps).
// Nothing that calls an NPC back later keeps it alive.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameDB.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/WeakRef.h"
#include "tests/world/AnimationFixture.h"
#include "tests/world/MapFileFixture.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/WorldHooks.h"

namespace {

using namespace worldtest;

// Used for tiles, offsets and map points alike, so the call decides the unit: tiles in talkTile
// and place, points in setPosition and in marker positions.
CGPoint npcPt(float x, float y) { return CGPoint{x, y}; }

// ---- The talk point's rule

TEST(GameNPCTalkTile, EachSideAndMirroringGivesItsOffset) {
  struct Case {
    int dir;
    // Both are offsets in tiles from the NPC's tile, not tiles themselves; the loop adds them to
    // (20, 20).
    CGPoint plain, mirrored;
  };
  const Case cases[] = {
      {1, npcPt(0, -5), npcPt(0, -5)},  {2, npcPt(0, 5), npcPt(0, 5)},    {3, npcPt(-4, 0), npcPt(4, 0)},
      {4, npcPt(4, 0), npcPt(-4, 0)},   {5, npcPt(-3, -5), npcPt(3, -5)}, {6, npcPt(-3, 5), npcPt(3, 5)},
      {7, npcPt(3, -5), npcPt(-3, -5)}, {8, npcPt(3, 5), npcPt(-3, 5)},
  };
  const CGPoint npc = npcPt(20, 20);
  // With every tile open the side's own tile is taken at once, so the fallback steps cannot hide a
  // wrong offset.
  auto open = [](const CGPoint&) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(GameNPC::talkTile(npc, c.dir, 1, open), npcPt(20 + c.plain.x, 20 + c.plain.y));
    // Mirroring flips x and leaves y alone: side 3 gives (16, 20) plain and (24, 20) mirrored,
    // while sides 1 and 2 have no x offset and stay the same.
    EXPECT_EQ(GameNPC::talkTile(npc, c.dir, -1, open), npcPt(20 + c.mirrored.x, 20 + c.mirrored.y));
  }
}

TEST(GameNPCTalkTile, ABlockedTileFallsBackOneTwoOrSixStepsThatWayNeverThree) {
  const CGPoint npc = npcPt(20, 20);
  struct Case {
    const char* what;
    int dir, direction;
    // The complete set of open tiles for the case; whatever is not listed counts as blocked,
    // including the side's own tile, which is what forces the fallback.
    std::vector<CGPoint> open;
    std::optional<CGPoint> talk;
  };
  // The steps keep the sign of the side's offset and drop its size. Side 5 is (-3, -5), so its own
  // tile is (17, 15) and the fallbacks run along (-1, -1): (19, 19), (18, 18), (14, 14). The first
  // two rows open two of these at once, which fixes that the nearer one wins. Side 3 mirrored
  // points along (1, 0), so six steps from (20, 20) reach (26, 20).
  const Case cases[] = {
      {"one step down-left", 5, 1, {npcPt(19, 19), npcPt(18, 18)}, npcPt(19, 19)},
      {"two steps", 5, 1, {npcPt(18, 18), npcPt(14, 14)}, npcPt(18, 18)},
      {"six steps", 5, 1, {npcPt(14, 14)}, npcPt(14, 14)},
      {"three steps is never tried", 5, 1, {npcPt(17, 17)}, std::nullopt},
      {"mirrored: the other side", 5, -1, {npcPt(21, 19)}, npcPt(21, 19)},
      {"straight up", 2, 1, {npcPt(20, 22)}, npcPt(20, 22)},
      {"sideways, mirrored", 3, -1, {npcPt(26, 20)}, npcPt(26, 20)},
      {"nothing open", 8, 1, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Captures the case by reference, so it must not outlive this round of the loop; talkTile uses
    // it during the call.
    auto open = [&c](const CGPoint& tile) {
      for (const CGPoint& o : c.open) {
        if (o == tile) return true;
      }
      return false;
    };
    EXPECT_EQ(GameNPC::talkTile(npc, c.dir, c.direction, open), c.talk);
  }
}

// ---- Line picks

TEST(GameNPCMessage, LinePicksFromScriptedRandomNumbers) {
  struct Case {
    std::uint32_t random;
    std::size_t lines;
    std::size_t line;
  };
  const Case cases[] = {
      // One line: always line 0, whatever the number (no modulo by zero).
      {0, 1, 0},
      {4294967295u, 1, 0},
      {12345, 0, 0},
      // Three lines: r = random mod 200; round(r / 100).
      {0, 3, 0},
      {49, 3, 0},
      {50, 3, 1},
      {149, 3, 1},
      {150, 3, 2},
      {199, 3, 2},
      {200, 3, 0},
      {4294967295u, 3, 1},  // 4294967295 mod 200 = 95
      // Two lines: r mod 100, halves.
      {49, 2, 0},
      {50, 2, 1},
      {99, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.random << " of " << c.lines);
    EXPECT_EQ(GameNPC::pickMessageLine(c.random, c.lines), c.line);
  }
}

// ---- NPCs on a map

// A quest as the NPCs see it.
class FakeQuest : public NPCQuest {
 public:
  FakeQuest(int type, int next) : type_(type), next_(next) {}
  std::int32_t type() const override { return type_; }
  std::int32_t getNextAction() const override { return next_; }
  // Counts calls and changes nothing else, so a test can tell whether a tap reached the quest and
  // how many times.
  void runStep() override { ++steps; }
  int steps = 0;

 private:
  int type_;
  int next_;
};

// Receives tap callbacks and effect ends.
class TapReceiver : public platform::Object {
 public:
  // Raw pointers that are compared and not followed, so an entry does not keep its NPC alive.
  void tapped(GameNPC* npc) { taps.push_back(npc); }
  void effectEnded() { ++effects; }
  std::vector<GameNPC*> taps;
  int effects = 0;
};

// Pictures the markers are looked up by. SetUp writes one file for each path; a new marker picture
// that a test expects has to be added here as well.
const char* const kMarkers[] = {
    "images/ui/npc_alert/1.png",  "images/ui/npc_alert/2.png",  "images/ui/npc_alert/3.png",
    "images/ui/npc_alert/4.png",  "images/ui/npc_alert/7.png",  "images/ui/npc_alert/9.png",
    "images/ui/npc_alert/10.png", "images/ui/npc_alert/11.png", "images/ui/common/battle.png"};

// Replaces what surrounds the NPCs: data rows come from rows_, messages land in messages_ instead
// of on screen, and opened panels are noted in windows_. A test usually fills rows_, loads a map,
// places NPCs, then taps them or calls showNPCMessage, and presses OK through confirmLast. The
// sources and makers are static and capture the fixture, so TearDown has to take them out again.
class NPCTest : public vxtest::AnimationFixture {
 protected:
  struct Message {
    std::string text;
    std::int32_t npcId;
    // Weak on purpose: with a strong reference the recorded message would itself keep a removed
    // NPC alive, and the test that expects it to be gone would fail.
    platform::WeakRef<platform::Object> target;
    gameui::AlertManager::Call confirm;
  };

  void SetUp() override {
    AnimationFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves that function alone, so without this check the
    // set-up would go on over a half-built base.
    if (HasFatalFailure()) return;
    int shade = 10;
    // The shade grows before use, so the nine pictures get blue values from 20 to 100 and no two
    // look the same.
    for (const char* marker : kMarkers)
      writeSolid(marker, 20, 20, {200, 0, static_cast<std::uint8_t>(shade += 10), 255});
    writeSolid("images/shadow.png", 40, 20, {0, 0, 0, 120});
    writeSolid("images/animations/sociality/0.png", 60, 30, {0, 255, 0, 255});
    // Looks in rows_ at the time of the call, so a test may add or change rows after SetUp as long
    // as it does so before placing the NPC. An id without a row yields an empty Value, which is
    // how the missing-row case is made.
    GameNPC::setRowSource([this](std::int32_t id) {
      const auto row = rows_.find(id);
      return row == rows_.end() ? platform::Value() : platform::Value(row->second);
    });
    // Returns no alert, so nothing appears and nothing waits for a button; the text, the NPC's id,
    // the target and the first callback are kept for the test to use. The second callback is
    // dropped.
    gameui::AlertManager::setNpcAlertMaker(
        [this](const std::string& text, std::int32_t npcId, platform::Object* target,
               const gameui::AlertManager::Call& confirm,
               const gameui::AlertManager::Call&) -> Ref<gameui::GameAlert> {
          messages_.push_back(Message{text, npcId, platform::WeakRef<platform::Object>(target), confirm});
          return nullptr;
        });
    // Makers exist for types 7 and 25, the two windows the tests open. Each notes its type when
    // the panel is made and returns an empty layer; the type is captured by value because the loop
    // variable is gone by then.
    for (int type : {7, 25}) {
      gameui::Window::setPanelMaker(type, [this, type]() -> Ref<VxNode> {
        windows_.push_back(type);
        return VxLayer::node();
      });
    }
    // A pad is the default device. The tests that compare devices call start again with their own
    // idiom and reload the map afterwards.
    start(Idiom::Pad);
    scene_->addChild(Ref<VxNode>(GameLayer::shared()), 0);
    // The own player, as a map shown would make him.
    RoleManager::shared()->setPlayer(RolePlayer::node());
  }

  void TearDown() override {
    // The sources and makers hold the fixture's this pointer, so they go first, before the
    // singletons are stopped and before the fixture itself is destroyed.
    GameNPC::setRowSource(nullptr);
    gameui::AlertManager::setNpcAlertMaker(nullptr);
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    GameLayer::stopAll();
    NPCManager::stopAll();
    MapManager::stopAll();
    RoleManager::stopAll();
    // A map change the test started shows the loading screen; it goes with the test.
    GameLoading::urgentHide();
    Game::stopAll();
    GameDB::stopAll();
    // Last, mirroring SetUp, where the base came first: the singletons above are stopped while the
    // base's set-up still stands.
    AnimationFixture::TearDown();
  }

  // A 20 x 20 map of 64-point tiles (1280 x 1280 on the pad), open but for
  // the tiles given ('#' rows when `allClosed`).
  void loadMap(const std::vector<std::pair<int, int>>& closed = {}, bool allClosed = false) {
    std::vector<std::uint32_t> collide(20 * 20, allClosed ? 0u : 1u);
    // Row-major index, 20 tiles to a row: tile (5, 12) is entry 12 * 20 + 5 = 245. There is no
    // range check, so x and y must lie in 0 to 19.
    for (const auto& [x, y] : closed) collide[static_cast<std::size_t>(y * 20 + x)] = 0;
    const std::string logic =
        tilesetXml("logic", 1, "logic.png", 64, 64) + layerXml("collide", 20, 20, collide);
    vxtest::writeFile(home_.path() / "gmaps" / "npcs-a.map",
                      platform::asString(mapFile(mapXml(20, 20, logic))));
    // The ground layer is full whatever the collide layer says; closing tiles changes where the
    // player may stand, not what is drawn.
    const std::vector<std::uint32_t> ground(20 * 20, 1);
    const std::string display =
        tilesetXml("ground", 1, "ground.png", 1024, 1024) + layerXml("ground", 20, 20, ground);
    vxtest::writeFile(home_.path() / "gmaps" / "npcs-m.map",
                      platform::asString(mapFile(mapXml(20, 20, display))));
    // Each call rewrites the same two files under the same names, so cached entries are purged and
    // the old manager is stopped before loading. Otherwise a second loadMap in one test could go
    // on with the map before it.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    MapManager::stopAll();
    MapManager::shared()->loadMapByMapFile("npcs");
    // ASSERT in a helper returns from the helper alone; the test is marked failed but carries on
    // with its next line.
    ASSERT_NE(MapManager::shared()->tiled(), nullptr);
  }

  // The defaults give an NPC with talk side 2 and a one-line message. func reads as kind and
  // argument: in the tests below "1:2" jumps to map 2, "2:25" opens window 25, "3:1" starts stage
  // 1, "4:2" starts fight 2 and "5:0" opens the food hall.
  platform::Dict row(const std::string& func, const std::string& msg = "hello", int dir = 2, int isDown = 0) {
    return platform::Dict{{"name", "npc"},    {"offset", 10},  {"isShowName", 1},
                          {"isDown", isDown}, {"isshadow", 1}, {"dir", dir},
                          {"body", 1},        {"func", func},  {"msg", msg}};
  }

  // The returned pointer does not own the NPC. A test that removes it and still wants to look at
  // it must hold a Ref first. Placing an id that is already on the map adds a second NPC and
  // leaves the first in place.
  GameNPC* place(int id, CGPoint tile, int direction = 1) {
    return NPCManager::shared()->addNPCById(id, tile, direction);
  }

  static bool shows(VxSprite* marker, const char* picture) {
    // A null marker or one without a parent counts as not shown. The picture is recognised by its
    // texture pointer, which relies on the cache handing out the same texture for the same path.
    return marker && marker->parent() &&
           marker->texture() == VxTextureCache::sharedTextureCache()->addImage(picture).get();
  }

  // OK on the last message.
  void confirmLast() {
    // Without this check a missing message would make back() undefined behaviour; with it the
    // helper fails and returns.
    ASSERT_FALSE(messages_.empty());
    const Message& last = messages_.back();
    // Passes null when the NPC is gone. When it still exists, the temporary from lock() holds it
    // until the call has returned, so a confirm that removes the NPC cannot destroy it midway.
    last.confirm(last.target.lock().get());
  }

  // Depends on the map loaded at that moment, so it may be used only after loadMap.
  CGPoint tileCentre(CGPoint tile) const { return MapManager::shared()->getTileToPosition(tile); }

  // Keyed by NPC id. An NPC placed before its row is filled is treated as having none.
  std::map<std::int32_t, platform::Dict> rows_;
  std::vector<Message> messages_;
  // Window types in the order their panels were made.
  std::vector<int> windows_;
};

TEST_F(NPCTest, TalkPointsOnTheMap) {
  loadMap();
  // A spot that no talk point in the table gives, so the closed-map check further down can only
  // match by really falling back to the player.
  RoleManager::shared()->player()->setPosition(npcPt(123, 45));
  struct Case {
    const char* what;
    int dir;
    int isDown;
    int direction;
    std::optional<CGPoint> talkTile;  // none: the NPC's own position
  };
  const CGPoint tile = npcPt(10, 10);
  // Side 2 is (0, 5), which takes (10, 10) to (10, 15). Side 3 is (-4, 0), giving (6, 10), or (14,
  // 10) mirrored. Sides 0 and 10 lie outside the known sides and fall back to 2, whereas 9 has a
  // meaning of its own. The isDown row uses side 1 to show that the flag overrides a valid side.
  const Case cases[] = {
      {"side 2: below", 2, 0, 1, npcPt(10, 15)},
      {"side 0 counts as 2", 0, 0, 1, npcPt(10, 15)},
      {"side 10 counts as 2", 10, 0, 1, npcPt(10, 15)},
      {"side 3", 3, 0, 1, npcPt(6, 10)},
      {"side 3 mirrored: the other side", 3, 0, -1, npcPt(14, 10)},
      {"side 9: onto the NPC", 9, 0, 1, std::nullopt},
      {"an NPC drawn under the others: onto it", 1, 1, 1, std::nullopt},
  };
  // A fresh id for each case: the NPCs stay on the map between rounds, and a lookup by a shared id
  // could answer for an earlier one.
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows_[id] = row("", "", c.dir, c.isDown);
    GameNPC* npc = place(id, tile, c.direction);
    ASSERT_NE(npc, nullptr);
    ASSERT_TRUE(npc->parent()) << "in the world layer's content";
    EXPECT_EQ(npc->getPlayerPoint(), c.talkTile ? tileCentre(*c.talkTile) : npc->position());
    EXPECT_EQ(NPCManager::shared()->getNPCPointById(id), npc->getPlayerPoint());
    ++id;
  }

  // Nothing open near the NPC: where the player stands.
  loadMap({}, true);
  rows_[50] = row("", "", 2);
  // On a fully closed map neither the side's tile nor a fallback step is open, so the answer is
  // the player's position in points, not the middle of a tile.
  EXPECT_EQ(place(50, tile)->getPlayerPoint(), npcPt(123, 45));
  // A missing row: side 2.
  loadMap();
  EXPECT_EQ(place(51, tile)->getPlayerPoint(), tileCentre(npcPt(10, 15)));
  // An id that is not on the map gives (0, 0), not the player's spot; callers cannot tell it from
  // a real point at the origin.
  EXPECT_EQ(NPCManager::shared()->getNPCPointById(999), npcPt(0, 0));
}

TEST_F(NPCTest, FunctionMarkersByFunction) {
  loadMap();
  struct Case {
    const char* func;
    // Kept apart from the marker because the two do not go together: "2:7" and "6:0" are functions
    // without a picture.
    bool hasFunc;
    const char* marker;  // null: none
  };
  // Kind 2 picks its picture by the window number, so 25, 20 and 7 differ, while kinds 3 and 4
  // share one. Kinds 0 and -1 and an empty string are no function at all, whatever the argument.
  const Case cases[] = {
      {"1:2", true, "images/ui/npc_alert/4.png"},
      {"2:25", true, "images/ui/npc_alert/11.png"},
      {"2:20", true, "images/ui/npc_alert/9.png"},
      {"2:7", true, nullptr},
      {"3:1", true, "images/ui/npc_alert/7.png"},
      {"4:2", true, "images/ui/npc_alert/7.png"},
      {"5:0", true, "images/ui/npc_alert/10.png"},
      {"6:0", true, nullptr},
      {"9:1", true, nullptr},
      {"0:3", false, nullptr},
      {"-1:2", false, nullptr},
      {"", false, nullptr},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.func);
    rows_[id] = row(c.func);
    GameNPC* npc = place(id++, npcPt(5, 12));
    EXPECT_EQ(npc->isHasFunc(), c.hasFunc);
    if (c.marker) {
      EXPECT_TRUE(shows(npc->funcTips(), c.marker));
    } else {
      EXPECT_EQ(npc->funcTips(), nullptr);
    }
  }
}

TEST_F(NPCTest, AQuestMarkerHidesTheFunctionMarkerUntilTheQuestIsCleared) {
  loadMap();
  rows_[3] = row("1:2");
  GameNPC* npc = place(3, npcPt(5, 12));
  ASSERT_TRUE(shows(npc->funcTips(), "images/ui/npc_alert/4.png"));

  struct Case {
    int type, next;
    const char* marker;
  };
  // The quest's type decides first, and the next action matters within type 1: 2, 9 and 10 give
  // one picture and 3 another. Type 5 has no picture, yet the function marker must still be hidden
  // while it is bound.
  const Case cases[] = {
      {1, 2, "images/ui/npc_alert/7.png"},  {1, 9, "images/ui/npc_alert/7.png"},
      {1, 10, "images/ui/npc_alert/7.png"}, {1, 3, "images/ui/npc_alert/1.png"},
      {3, 0, "images/ui/npc_alert/3.png"},  {2, 5, "images/ui/npc_alert/2.png"},
      {4, 5, "images/ui/npc_alert/2.png"},  {5, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.next);
    auto quest = make<FakeQuest>(c.type, c.next);
    npc->setTask(quest.get());
    EXPECT_EQ(npc->funcTips(), nullptr) << "hidden while a quest is bound";
    if (c.marker) {
      EXPECT_TRUE(shows(npc->alert(), c.marker));
    } else {
      EXPECT_EQ(npc->alert(), nullptr);
    }
    // Clearing in each round also resets the marker; without it the next quest would keep the
    // picture already shown, as the last part of this test checks.
    npc->setTask(nullptr);
    EXPECT_EQ(npc->alert(), nullptr);
    EXPECT_TRUE(shows(npc->funcTips(), "images/ui/npc_alert/4.png")) << "back once cleared";
  }

  // Another quest bound over a shown marker keeps the shown picture.
  auto first = make<FakeQuest>(3, 0);
  auto second = make<FakeQuest>(2, 0);
  npc->setTask(first.get());
  npc->setTask(second.get());
  EXPECT_EQ(npc->task(), second.get());
  // In the table a type 2 quest shows 2.png, so 3.png here can only be left from the first quest.
  // The bound quest and the picture may therefore disagree until setTask(nullptr).
  EXPECT_TRUE(shows(npc->alert(), "images/ui/npc_alert/3.png"));
  // A quest that has gone is no longer bound.
  second = nullptr;
  EXPECT_EQ(npc->task(), nullptr);
}

TEST_F(NPCTest, ConfirmedFunctionsRunByType) {
  loadMap();
  // Declared before the scoped hooks so that it is destroyed after them; the lambdas refer to it.
  std::vector<std::string> hooks;
  gameworld::ScopedWorldHooks scoped;
  scoped->startFightById = [&hooks](int id) { hooks.push_back("fight " + std::to_string(id)); };
  scoped->startStageById = [&hooks](int id) { hooks.push_back("stage " + std::to_string(id)); };
  scoped->showFoodHall = [&hooks] { hooks.push_back("food hall"); };

  // A window opens 0.1 s after OK, whether or not it has a marker.
  for (int type : {25, 7}) {
    SCOPED_TRACE(type);
    // The window from the round before must go, so that each round starts with none open.
    gameui::Window::stopAll();
    windows_.clear();
    rows_[type] = row("2:" + std::to_string(type));
    GameNPC* npc = place(type, npcPt(5, 12));
    npc->showNPCMessage();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back().npcId, type);
    confirmLast();
    // The two steps bracket the delay: 0.09 s is still too early, 0.12 s in total is past 0.1 s.
    advance(0.09);
    EXPECT_TRUE(windows_.empty());
    advance(0.03);
    EXPECT_EQ(windows_, std::vector<int>{type});
    EXPECT_EQ(npc->winType(), type);
    // The next round asserts exactly one message, so the one just confirmed is dropped.
    messages_.clear();
  }

  // Battles, stages and the food hall go up through their hooks.
  windows_.clear();
  rows_[40] = row("4:2");
  rows_[41] = row("3:1");
  rows_[42] = row("5:0");
  rows_[43] = row("6:0");
  rows_[44] = row("");
  // Ids 43 and 44 are the silent ones: kind 6 and an empty func show their message, but OK sets
  // off no hook. That is why five confirmations leave three entries.
  for (int id : {40, 41, 42, 43, 44}) {
    place(id, npcPt(8, 12))->showNPCMessage();
    confirmLast();
  }
  EXPECT_EQ(hooks, (std::vector<std::string>{"fight 2", "stage 1", "food hall"}));
  // Longer than the 0.1 s window delay, so a window opened by mistake would have appeared by now.
  advance(0.2);
  EXPECT_TRUE(windows_.empty());

  // A map jump goes through the game scene.
  rows_[45] = row("1:2");
  // Starts from map 0 so that the jump to map 2 is a real change.
  Game::setMapId(0);
  place(45, npcPt(8, 12))->showNPCMessage();
  confirmLast();
  EXPECT_EQ(Game::targetMapId(), 2);

  // Without the battle folder a battle NPC starts nothing.
  scoped->startFightById = nullptr;
  place(40, npcPt(8, 12))->showNPCMessage();
  confirmLast();
  // The count stays at the three from before: an empty hook is skipped, not called, which for an
  // empty std::function would throw.
  EXPECT_EQ(hooks.size(), 3u);
}

TEST_F(NPCTest, MessageLinesAndNoMessage) {
  loadMap();
  std::vector<std::string> fights;
  gameworld::ScopedWorldHooks scoped;
  scoped->startFightById = [&fights](int id) { fights.push_back(std::to_string(id)); };

  // Four kinds of message: one line, several lines parted by "|", the text "0", and empty. The
  // fight number in func tells which NPC ran its function.
  rows_[1] = row("4:1", "only line");
  rows_[2] = row("4:2", "a|b|c");
  rows_[3] = row("4:3", "0");
  rows_[4] = row("4:4", "");
  GameNPC* one = place(1, npcPt(5, 12));
  for (int i = 0; i < 20; ++i) one->showNPCMessage();
  for (const Message& m : messages_) EXPECT_EQ(m.text, "only line");
  messages_.clear();
  GameNPC* three = place(2, npcPt(5, 12));
  // The line is picked at random here, so the test checks that the text is one of the three and
  // leaves the exact choice to the pickMessageLine test. Forty tries make a split that goes wrong
  // for one line likely to show.
  for (int i = 0; i < 40; ++i) three->showNPCMessage();
  for (const Message& m : messages_) EXPECT_TRUE(m.text == "a" || m.text == "b" || m.text == "c") << m.text;
  // Sixty messages were shown and none confirmed, so a fight in the list would mean a function ran
  // without OK.
  EXPECT_TRUE(fights.empty()) << "functions wait for OK";

  // No message: the function at once.
  messages_.clear();
  place(3, npcPt(5, 12))->showNPCMessage();
  place(4, npcPt(5, 12))->showNPCMessage();
  EXPECT_TRUE(messages_.empty());
  // "0" counts as no message just like an empty string. Both run their function inside
  // showNPCMessage, without an alert or a confirm.
  EXPECT_EQ(fights, (std::vector<std::string>{"3", "4"}));
}

TEST_F(NPCTest, AnNpcRemovedFirstIsNeverCalledBack) {
  loadMap();
  rows_[25] = row("2:25");
  // Removed while its window waits: no window.
  place(25, npcPt(5, 12))->showNPCMessage();
  confirmLast();
  // Comes after OK but before the 0.1 s are up, so the pending window belongs to an NPC that no
  // longer exists.
  NPCManager::shared()->clearAllNPC();
  advance(0.5);
  EXPECT_TRUE(windows_.empty());
  // Removed while its message shows: OK calls nothing.
  place(25, npcPt(5, 12))->showNPCMessage();
  NPCManager::shared()->removeNPCById(25);
  // Expired right after the removal: neither the message nor the manager still holds the NPC.
  EXPECT_TRUE(messages_.back().target.expired());
  // The target is null here, so this also checks that the confirm callback copes with an NPC that
  // is gone.
  confirmLast();
  advance(0.5);
  EXPECT_TRUE(windows_.empty());
}

TEST_F(NPCTest, TwoNpcsOfOneId) {
  loadMap();
  // Side 3 puts the talk points at (1, 12) and (8, 12), far enough apart to tell which of the two
  // NPCs a lookup used.
  rows_[7] = row("1:2", "hello", 3);
  GameNPC* earlier = place(7, npcPt(5, 12));
  GameNPC* later = place(7, npcPt(12, 12));
  rows_[8] = row("");
  GameNPC* other = place(8, npcPt(8, 8));
  // The two lookups differ for a shared id: getNPCById returns the one added last, getNPCPointById
  // the point of the one added first.
  EXPECT_EQ(NPCManager::shared()->getNPCById(7), later);
  EXPECT_EQ(NPCManager::shared()->getNPCPointById(7), earlier->getPlayerPoint());
  EXPECT_NE(earlier->getPlayerPoint(), later->getPlayerPoint());

  auto quest = make<FakeQuest>(3, 0);
  auto otherQuest = make<FakeQuest>(3, 0);
  // Binds to all NPCs with the id, here both, and leaves id 8 alone.
  NPCManager::shared()->bondTask(quest.get(), 7);
  EXPECT_EQ(earlier->task(), quest.get());
  EXPECT_EQ(later->task(), quest.get());
  EXPECT_EQ(other->task(), nullptr);
  // Same type and next action as the bound quest but another object, so this shows that unbinding
  // goes by identity and not by value.
  NPCManager::shared()->unbondTask(otherQuest.get());
  EXPECT_EQ(later->task(), quest.get()) << "only that quest object unbinds";
  NPCManager::shared()->unbondTask(quest.get());
  EXPECT_EQ(earlier->task(), nullptr);
  EXPECT_EQ(later->task(), nullptr);

  // Keeps the NPC alive through its removal, so that its parent can still be read afterwards.
  const Ref<GameNPC> keep(later);
  NPCManager::shared()->removeNPCById(7);
  EXPECT_EQ(keep->parent(), nullptr);
  // Removal takes one NPC, the same one getNPCById would return; the earlier one then answers for
  // the id.
  EXPECT_EQ(NPCManager::shared()->getNPCById(7), earlier);
  EXPECT_NE(earlier->parent(), nullptr);
  EXPECT_EQ(NPCManager::shared()->npcs().size(), 2u);

  NPCManager::shared()->clearAllNPC();
  EXPECT_TRUE(NPCManager::shared()->npcs().empty());
  EXPECT_EQ(NPCManager::shared()->getNPCById(8), nullptr);
}

TEST_F(NPCTest, ASecondTapWithinOneSecondOnlyReselects) {
  loadMap();
  rows_[1] = row("1:2");
  rows_[2] = row("1:2");
  auto receiver = make<TapReceiver>();
  GameNPC* npc =
      NPCManager::shared()->addNPCById(1, npcPt(5, 12), 1, receiver.get(), VX_SEL(TapReceiver::tapped), 77);
  GameNPC* next =
      NPCManager::shared()->addNPCById(2, npcPt(10, 12), 1, receiver.get(), VX_SEL(TapReceiver::tapped), 78);
  EXPECT_EQ(npc->tag(), 77);
  // 30 points above the NPC's own position, inside the box of a small figure, which on a pad
  // starts 20 up.
  const CGPoint at{npc->position().x, npc->position().y + 30};

  tap(at);
  ASSERT_EQ(receiver->taps, std::vector<GameNPC*>{npc});
  EXPECT_TRUE(npc->isSelected());
  EXPECT_NE(npc->getChildByTag(GameNPC::kSelectTag), nullptr);
  // The player's target is the NPC itself, not the talk point beside it.
  EXPECT_EQ(RoleManager::shared()->player()->targetPoint(), npc->position());

  // Another NPC takes the selection; back within the second: selected only.
  tap({next->position().x, next->position().y + 30});
  // Tapping the second NPC right after the first still reaches its callback, so the 1 s guard
  // belongs to each NPC and is not shared; the selection is shared and moves.
  EXPECT_FALSE(npc->isSelected());
  EXPECT_TRUE(next->isSelected());
  advance(0.5);
  tap(at);
  EXPECT_TRUE(npc->isSelected());
  EXPECT_FALSE(next->isSelected());
  // Still two, from the first tap on each NPC: the tap at 0.5 s moved the selection and was
  // otherwise swallowed.
  EXPECT_EQ(receiver->taps.size(), 2u);
  // 1.1 s after the first tap but 0.6 s after the swallowed one. The callback runs again, so a
  // swallowed tap does not restart the guard.
  advance(0.6);
  tap(at);
  EXPECT_EQ(receiver->taps, (std::vector<GameNPC*>{npc, next, npc}));
}

// A hidden figure lets a tap through to what lies under it, here a second
// figure on the same tile; shown again, it takes taps again.
TEST_F(NPCTest, AHiddenNpcTakesNoTapAndLetsItThrough) {
  loadMap();
  rows_[1] = row("1:2");
  rows_[2] = row("1:2");
  auto receiver = make<TapReceiver>();
  GameNPC* under =
      NPCManager::shared()->addNPCById(2, npcPt(5, 12), 1, receiver.get(), VX_SEL(TapReceiver::tapped), 78);
  // Added second on the same tile, so while both are visible this one gets the tap, as the last
  // check shows.
  GameNPC* hidden =
      NPCManager::shared()->addNPCById(1, npcPt(5, 12), 1, receiver.get(), VX_SEL(TapReceiver::tapped), 77);
  const CGPoint at{hidden->position().x, hidden->position().y + 30};
  hidden->setVisible(false);
  tap(at);
  EXPECT_EQ(receiver->taps, std::vector<GameNPC*>{under});
  hidden->setVisible(true);
  // Past the 1 s guard, so a missing callback could only come from the visibility.
  advance(1.1);
  tap(at);
  EXPECT_EQ(receiver->taps, (std::vector<GameNPC*>{under, hidden}));
}

TEST_F(NPCTest, ATapWalksThePlayerToTheTalkPointAndTheMessageShowsOnArrival) {
  loadMap();
  rows_[1] = row("2:7", "hello", 2);
  GameNPC* npc = place(1, npcPt(5, 12));
  // Side 2 puts the talk point five tiles on in y: (5, 12) gives (5, 17).
  const CGPoint talk = tileCentre(npcPt(5, 17));
  ASSERT_EQ(npc->getPlayerPoint(), talk);
  // A player not drawn jumps there and arrives 0.002 s later.
  RolePlayer* player = RoleManager::shared()->player();
  GameLayer::shared()->content()->addChild(Ref<VxNode>(player));
  player->setPosition(tileCentre(npcPt(15, 2)));
  tap({npc->position().x, npc->position().y + 30});
  EXPECT_EQ(player->targetPoint(), npc->position());
  // The position changes at once, but the arrival is a later event, and it is the arrival that
  // shows the message.
  EXPECT_EQ(player->position(), talk);
  EXPECT_TRUE(messages_.empty()) << "not before the arrival";
  advance(0.05);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "hello");
  EXPECT_TRUE(windows_.empty()) << "the function waits for OK";

  // Already beside the talk point: at once.
  advance(1.0);
  // One tile away diagonally from the talk point at (5, 17), which counts as already there.
  player->setPosition(tileCentre(npcPt(6, 16)));
  tap({npc->position().x, npc->position().y + 30});
  // No time passes between the tap and this check, so the message came from the tap itself and not
  // from an arrival.
  EXPECT_EQ(messages_.size(), 2u);

  // An NPC removed before the player arrives says nothing.
  advance(1.0);
  player->setPosition(tileCentre(npcPt(15, 2)));
  tap({npc->position().x, npc->position().y + 30});
  NPCManager::shared()->removeNPCById(1);
  // Well past the 0.002 s of the arrival, so a message from the removed NPC would have shown by
  // now.
  advance(0.1);
  EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(NPCTest, TapsGoToTheQuestOrNowhereWhenBlocked) {
  loadMap();
  rows_[1] = row("1:2");
  rows_[6] = row("6:0");
  auto receiver = make<TapReceiver>();
  // Its row has a map jump as function; the bound quest takes the tap in its place.
  GameNPC* quested = place(1, npcPt(5, 12));
  auto quest = make<FakeQuest>(1, 1);
  quested->setTask(quest.get());
  GameNPC* selectOnly =
      NPCManager::shared()->addNPCById(6, npcPt(10, 12), 1, receiver.get(), VX_SEL(TapReceiver::tapped), 0);

  tap({quested->position().x, quested->position().y + 30});
  EXPECT_EQ(quest->steps, 1);
  tap({selectOnly->position().x, selectOnly->position().y + 30});
  EXPECT_TRUE(selectOnly->isSelected());
  EXPECT_TRUE(receiver->taps.empty()) << "function 6 only selects";

  // A window open: taps reach no NPC.
  advance(1.1);
  // Type 7 has a panel maker in the fixture, so a window really opens and stands in the way.
  ASSERT_EQ(gameui::Window::shared()->showWindow(7, true), 1);
  tap({quested->position().x, quested->position().y + 30});
  EXPECT_EQ(quest->steps, 1);
  // The selection went to the other NPC earlier, and the blocked tap does not bring it back. The
  // wait before the window opened rules out the 1 s guard as the reason.
  EXPECT_FALSE(quested->isSelected());
  gameui::Window::shared()->removeAllWindows();
  // The world layer not taking touches: the same.
  GameLayer::shared()->setTouchEnabled(false);
  tap({quested->position().x, quested->position().y + 30});
  EXPECT_EQ(quest->steps, 1);
  GameLayer::shared()->setTouchEnabled(true);
  tap({quested->position().x, quested->position().y + 30});
  // No time was advanced since the blocked taps, yet this one runs the step, so a blocked tap does
  // not start the guard.
  EXPECT_EQ(quest->steps, 2);
}

TEST_F(NPCTest, TheHitBoxIsAtLeastTheDevicesSize) {
  struct Case {
    const char* what;
    Idiom idiom;
    int isDown;
    bool battle;
    CGSize figure;
    // Where the tap lands, in points from the NPC's position.
    CGPoint offset;
    bool hit;
  };
  // A small figure is taken as 100 x 80 from 20 up on a pad, 50 x 40 from 10
  // up on a phone; centred when drawn under the others; 65 (30) higher with
  // a battle marker. A large figure is its own size.
  const CGSize small{20, 20};
  const CGSize large{160, 200};
  const Idiom pad = Idiom::Pad;
  const Idiom phone = Idiom::Phone;
  // Offsets sit just inside and just outside each edge. On a pad a small figure takes taps 50 to
  // either side and from 20 up to 80; a battle marker lifts the top by 65 to 145, so 140 hits and
  // 147 misses. On a phone the top is 40 and the lift 30, so 68 hits and 72 misses. Drawn under
  // the others, the box is centred: -39 hits and -42 misses.
  const Case cases[] = {
      {"inside", pad, 0, false, small, npcPt(0, 40), true},
      {"right edge", pad, 0, false, small, npcPt(50, 40), true},
      {"past the right edge", pad, 0, false, small, npcPt(52, 40), false},
      {"left edge", pad, 0, false, small, npcPt(-50, 40), true},
      {"bottom", pad, 0, false, small, npcPt(0, 21), true},
      {"below 20", pad, 0, false, small, npcPt(0, 18), false},
      {"top", pad, 0, false, small, npcPt(0, 79), true},
      {"above", pad, 0, false, small, npcPt(0, 82), false},
      {"battle: higher", pad, 0, true, small, npcPt(0, 140), true},
      {"battle: not that high", pad, 0, true, small, npcPt(0, 147), false},
      {"under: centred", pad, 1, false, small, npcPt(0, -39), true},
      {"under: below", pad, 1, false, small, npcPt(0, -42), false},
      {"a large figure: wide", pad, 0, false, large, npcPt(79, 190), true},
      {"a large figure: not wider", pad, 0, false, large, npcPt(82, 190), false},
      {"a large figure: not taller", pad, 0, false, large, npcPt(0, 203), false},
      {"phone: right edge", phone, 0, false, small, npcPt(25, 20), true},
      {"phone: past the right edge", phone, 0, false, small, npcPt(27, 20), false},
      {"phone: bottom", phone, 0, false, small, npcPt(0, 11), true},
      {"phone: below 10", phone, 0, false, small, npcPt(0, 8), false},
      {"phone: top", phone, 0, false, small, npcPt(0, 39), true},
      {"phone: above", phone, 0, false, small, npcPt(0, 42), false},
      {"phone: battle: higher", phone, 0, true, small, npcPt(0, 68), true},
      {"phone: battle: not that high", phone, 0, true, small, npcPt(0, 72), false},
      {"phone: under: centred", phone, 1, false, small, npcPt(0, -19), true},
      {"phone: under: below", phone, 1, false, small, npcPt(0, -22), false},
  };
  // A new id for each case gives it a figure folder of its own, so frames of one size are not
  // mixed with those of the case before.
  int id = 100;
  // Empty at first, so the first case starts the device. Rows are grouped by idiom, which keeps
  // restarts and map loads to one for each device.
  std::optional<Idiom> device;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (device != c.idiom) {
      device = c.idiom;
      start(c.idiom);
      loadMap();
    }
    // The NPCs all go on the same tile; one left over could take the tap meant for the new one.
    NPCManager::shared()->clearAllNPC();
    writeFrames("images/npcs/npc_" + std::to_string(id) + "/", 1, static_cast<int>(c.figure.width),
                static_cast<int>(c.figure.height));
    rows_[id] = row("", "", 2, c.isDown);
    // The offset is taken off the base height, so with 0 the base size equals the figure's and the
    // edges in the table hold.
    rows_[id]["offset"] = 0;
    GameNPC* npc = place(id++, npcPt(5, 12));
    // The box depends on the figure's size, which is known only once its frames are in; a tap
    // before that would test something else.
    ASSERT_TRUE(settle());
    ASSERT_EQ(npc->baseSize(), c.figure);
    if (c.battle) npc->showBattle();
    tap({npc->position().x + c.offset.x, npc->position().y + c.offset.y});
    // These NPCs have no function or callback, so the selection is the sign that the tap hit.
    EXPECT_EQ(npc->isSelected(), c.hit);
  }
}

TEST_F(NPCTest, TheNameIsDrawnInYellowOverABlackOutline) {
  loadMap();
  rows_[1] = row("");
  rows_[1]["name"] = "镇长";
  GameNPC* npc = place(1, npcPt(5, 12));
  VxNode* name = npc->getChildByTag(GameNPC::kNameTag);
  ASSERT_NE(name, nullptr);
  const CGSize size = name->contentSize();
  // Makes sure a real text was laid out, so that the pixel loop has something to look at.
  ASSERT_GT(size.width, 20);
  // White, so dark pixels over the label cannot come from the background.
  clearScreen(1, 1, 1, 1);
  scene_->visit();
  readScreen();
  // Over the label on a white background: text in (255, 250, 0) where it
  // is solid, and dark edges around it.
  const CGPoint origin = name->convertToWorldSpace(CGPointZero);
  int yellow = 0;
  int black = 0;
  for (int y = 0; y < static_cast<int>(size.height); ++y) {
    for (int x = 0; x < static_cast<int>(size.width); ++x) {
      const vxtest::Rgba p = atPoint(origin.x + static_cast<float>(x), origin.y + static_cast<float>(y));
      // Exact match, so blended pixels at the edge of the letters are not counted. The two tests
      // exclude each other, since yellow has red at 255 and dark needs it below 100.
      if (p.r == 255 && p.g == 250 && p.b == 0) ++yellow;
      if (p.r < 100 && p.g < 100 && p.b < 100) ++black;
    }
  }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(black, yellow / 2) << "the outline surrounds the text";
  // Above the NPC's figure, centred on it.
  EXPECT_FLOAT_EQ(origin.x + size.width / 2, npc->position().x);
  // The label's lower edge rests on top of the figure, with no gap.
  EXPECT_FLOAT_EQ(origin.y, npc->position().y + npc->baseSize().height);
}

TEST_F(NPCTest, TheFiguresFramesResizeTheNpcAndMoveWhatStandsOnIt) {
  struct Case {
    const char* what;
    Idiom idiom;
    // A figure id to borrow. Zero or a negative value means the NPC's own id is used.
    int res;
    int figure;
    int isDown;
    float height;  // the base height once the frames are in
  };
  // Offset 10 (5 on a phone), frames 60 x 100.
  const Case cases[] = {
      {"its own figure", Idiom::Pad, 0, 1, 0, 90},
      {"a negative figure id: its own", Idiom::Pad, -3, 2, 0, 90},
      {"another NPC's figure", Idiom::Pad, 9, 9, 0, 90},
      {"drawn under the others: the whole height", Idiom::Pad, 0, 4, 1, 100},
      {"phone: half the offset", Idiom::Phone, 11, 11, 0, 95},
      {"phone: drawn under the others", Idiom::Phone, 12, 12, 1, 100},
  };
  // The ids follow the order of the rows, and the rows with no borrowed figure expect their own id
  // (1, 2 and 4) in the figure column. Moving or inserting a row there means changing that column
  // too.
  int id = 1;
  std::optional<Idiom> device;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (device != c.idiom) {
      device = c.idiom;
      start(c.idiom);
      loadMap();
    }
    const bool pad = c.idiom == Idiom::Pad;
    writeFrames("images/npcs/npc_" + std::to_string(c.figure) + "/", 2, 60, 100);
    rows_[id] = row("1:2", "hello", 2, c.isDown);
    rows_[id]["res"] = c.res;
    GameNPC* npc = place(id, npcPt(5, 12));
    // A second NPC of the same id and row carries the quest and battle markers, since a bound
    // quest would hide the function marker checked on the first one.
    GameNPC* quested = place(id, npcPt(9, 12));
    auto quest = make<FakeQuest>(3, 0);
    quested->setTask(quest.get());
    // Quest and battle markers are set before the frames are waited for, so their final places
    // show that they move when the figure's size becomes known.
    quested->showBattle();
    ++id;
    ASSERT_NE(npc->viewer(), nullptr);
    EXPECT_EQ(npc->viewer()->npc_id(), c.figure);
    ASSERT_TRUE(settle());
    EXPECT_EQ(npc->offset(), pad ? 10 : 5);
    EXPECT_EQ(npc->baseSize().width, 60);
    // The offset comes off the frame height of 100: 90 on a pad and 95 on a phone. An NPC drawn
    // under the others keeps the full 100.
    EXPECT_EQ(npc->baseSize().height, c.height);
    EXPECT_EQ(npc->getNpcHeight(), static_cast<int>(c.height));
    // The name on top; the markers above it (22 for the name, less their
    // own 5, or 5 and 2 on a phone).
    const float base = c.height - (c.isDown ? npc->offset() : 0.0f) + 22;
    ASSERT_NE(npc->getChildByTag(GameNPC::kNameTag), nullptr);
    EXPECT_EQ(npc->getChildByTag(GameNPC::kNameTag)->position(), npcPt(0, c.height));
    ASSERT_TRUE(shows(npc->funcTips(), "images/ui/npc_alert/4.png"));
    // Pad example: 90 + 22 = 112, less 5 is 107. Drawn under the others it is 100 - 10 + 22 = 112,
    // so the marker ends up at the same height although the name is higher. On a phone 95 + 22 =
    // 117 gives 112.
    EXPECT_EQ(npc->funcTips()->position(), npcPt(0, base - 5));
    ASSERT_TRUE(shows(quested->alert(), "images/ui/npc_alert/3.png"));
    // The quest and battle markers share one rule, which differs from the function marker on a
    // phone: 117 less 2 is 115.
    EXPECT_EQ(quested->alert()->position(), npcPt(0, base - (pad ? 5 : 2)));
    EXPECT_EQ(quested->funcTips(), nullptr) << "still hidden by the quest";
    ASSERT_NE(quested->getChildByTag(GameNPC::kBattleTag), nullptr);
    EXPECT_EQ(quested->getChildByTag(GameNPC::kBattleTag)->position(), npcPt(0, base - (pad ? 5 : 2)));
  }
}

TEST_F(NPCTest, AnEffectReplacesTheLastAndCallsBackWhenItEnds) {
  loadMap();
  writeFrames("images/effects/npc-effect/3/", 2, 30, 30);
  rows_[1] = row("");
  GameNPC* npc = place(1, npcPt(5, 12));
  auto receiver = make<TapReceiver>();
  npc->showEffect(3, receiver.get(), VX_SEL(TapReceiver::effectEnded), 40);
  // Same effect, receiver and callback as the line above, so the callback count at the end is what
  // tells a replaced effect from one that ran to its end.
  npc->showEffect(3, receiver.get(), VX_SEL(TapReceiver::effectEnded), 40);
  int effects = 0;
  // Goes through all children, because getChildByTag returns a single node and would not reveal a
  // second effect left behind.
  for (std::uint32_t i = 0; i < npc->children()->count(); ++i) {
    const auto* child = dynamic_cast<VxNode*>(npc->children()->objectAtIndex(i));
    if (child && child->tag() == GameNPC::kEffectTag) ++effects;
  }
  EXPECT_EQ(effects, 1);
  VxNode* effect = npc->getChildByTag(GameNPC::kEffectTag);
  ASSERT_NE(effect, nullptr);
  // The last argument of showEffect is the height above the NPC's position.
  EXPECT_EQ(effect->position(), npcPt(0, 40));
  EXPECT_EQ(effect->zOrder(), GameNPC::kEffectZ);
  advance(0.25);
  EXPECT_EQ(receiver->effects, 1) << "only the second effect ends";
  // An effect that has ended takes itself off the NPC; nothing here removes it.
  EXPECT_EQ(npc->getChildByTag(GameNPC::kEffectTag), nullptr);
}

}  // namespace
