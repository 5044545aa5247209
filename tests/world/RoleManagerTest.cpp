// The role manager: the own player on the map, other players from
// "mapPlayers" and map pushes (enters, leaves, moves, up, in that order, read
// leniently and applied whole), the limit of players drawn, a walk to a
// neighbouring tile that ends at once, and the free point among several.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameConnectionHelper.h"
#include "engine/support/VxArray.h"
#include "net/gameNotifications.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/world/RolesFixture.h"
#include "world/otherPlayerData.h"

namespace {

using platform::Value;
using worldtest::RolesFixture;

struct ManagerCompletion : platform::Object {
  int calls = 0;
  void done() { ++calls; }
};

// A nine-value entry as the server sends it.
Value entry(int id, const std::string& tile = "{5, 5}", int level = 10, int car = 0, int state = 0,
            const std::string& guild = "") {
  // The order is the one readOtherPlayerEntry reads: id, name, level, role id, suit id, car id,
  // tile, state, guild name. The name is derived from the id, so entry(201) is called "P201".
  return Value(platform::List{id, "P" + std::to_string(id), level, 1, 0, car, tile, state, guild});
}

class RoleManagerTest : public RolesFixture {
 protected:
  // The limit sits in the shared user defaults, so it is removed here. Left in place, the limit of
  // one test would decide who is drawn in a later one that stores none.
  void TearDown() override {
    platform::UserDefaults::standard().removeObjectForKey(RoleManager::kMaxPlayerCountKey);
    RolesFixture::TearDown();
  }
  RoleManager& roles() { return *RoleManager::shared(); }
  void push(Value data) { GameConnection::post(kConnPost_MapPush, std::move(data)); }
  Value pushOf(std::initializer_list<std::pair<const char*, Value>> fields, int mid = kMapId) {
    platform::Dict data{{"mid", mid}};
    for (const auto& [key, value] : fields) data[key] = value;
    return Value(data);
  }
  std::vector<int> ids() {
    std::vector<int> out;
    for (const auto& role : roles().players()) out.push_back(role->player_id());
    return out;
  }
  // The other players drawn on the map: the role sprites among the map
  // layer's children, whatever the list says.
  std::vector<int> drawnIds() {
    std::vector<int> out;
    const VxArray* children = GameLayer::shared()->content()->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* role = dynamic_cast<RolePlayer*>(children->objectAtIndex(i));
      if (role && role != roles().player()) out.push_back(role->player_id());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int> shownIds() {
    std::vector<int> out;
    for (RolePlayer* role : roles().getOtherPlayerShow()) out.push_back(role->player_id());
    return out;
  }
  // n players entered by one push, with ids 101, 102, ...
  void enterPlayers(int n) {
    platform::List enters;
    // The numbering starts at 101 on each call, so enterPlayers(3) after enterPlayers(2) repeats
    // two ids and brings 103 as the new one.
    for (int i = 0; i < n; ++i) enters.push_back(entry(101 + i));
    push(pushOf({{"enters", Value(enters)}}));
  }
};

TEST_F(RoleManagerTest, TheOwnPlayerStandsOnHisRecordedTileOrTheStartTile) {
  struct Case {
    const char* what;
    std::string pos;
    Tiles closed;
    CGPoint tile;
  };
  // A recorded tile is used when it names a place on the map and is open. {0, 3} fails on its x
  // alone, {-1, -1} on both, and the closed {3, 3} on the map; all three lead to the start tile
  // (10, 10).
  const Case cases[] = {{"recorded", "{3, 3}", {}, {3, 3}},
                        {"no x", "{0, 3}", {}, {10, 10}},
                        {"none", "{-1, -1}", {}, {10, 10}},
                        {"closed", "{3, 3}", {{3, 3}}, {10, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoleManager::stopAll();
    enterRecord(c.pos);
    showMap(Idiom::Pad, c.closed);
    roles().loadPlayer();
    RolePlayer* player = roles().player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->position(), centre(c.tile.x, c.tile.y));
    EXPECT_EQ(player->player_id(), kOwnId);
    EXPECT_EQ(player->parent(), GameLayer::shared()->content());
    EXPECT_TRUE(player->isShow());
    EXPECT_NE(player->viewer(), nullptr);
  }
  roles().clearAllPlayer();
  EXPECT_EQ(roles().player(), nullptr);
}

// While players enter, a limit of n lets n - 1 of them be drawn: 50 gives 49, and 5 gives 4 out of
// 10. The others stay in the list without a figure, which is why the size of players() is checked
// apart from the number shown.
TEST_F(RoleManagerTest, TheLimitDecidesWhoIsDrawn) {
  struct Case {
    const char* what;
    std::optional<int> stored;  // the user default, none when absent
    int players;
    std::vector<int> raises;    // setMaxPlayerCount in turn
    std::size_t shown;          // players shown in the end
  };
  // Raising 5 to 8, still below the 10 players present, leaves 4 drawn; raising it to 11, above
  // them, draws all 10. Lowering 10 to 3 with 6 players drawn hides 6 - 3 = 3 of them.
  const Case cases[] = {
      {"no stored value", std::nullopt, 3, {}, 0},
      {"50: the 50th is not drawn", 50, 50, {}, 49},
      {"5 -> 8 with 10 players", 5, 10, {8}, 4},
      {"5 -> 11 with 10 players", 5, 10, {11}, 10},
      {"10 -> 3 hides the first", 10, 6, {3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoleManager::stopAll();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (c.stored) {
      defaults.setInteger(RoleManager::kMaxPlayerCountKey, *c.stored);
    } else {
      defaults.removeObjectForKey(RoleManager::kMaxPlayerCountKey);
    }
    showPlayer();
    enterPlayers(c.players);
    EXPECT_EQ(static_cast<int>(roles().players().size()), c.players);
    for (int raise : c.raises) roles().setMaxPlayerCount(raise);
    // The wait grows with the number of players, as their starts are spread out: 10 players give
    // 0.2 + 0.05 * 10 = 0.7 s, 50 give 2.7 s.
    advance(0.2 + 0.05 * c.players);  // every start delay has passed
    EXPECT_EQ(roles().getOtherPlayerShowCount(), c.shown);
    // A role has a figure exactly when it is shown, so a hidden one holds no viewer.
    for (const auto& role : roles().players()) EXPECT_EQ(role->viewer() != nullptr, role->isShow());
    if (!c.raises.empty()) {
      EXPECT_EQ(defaults.integerForKey(RoleManager::kMaxPlayerCountKey), c.raises.back());
    }
  }
  // Shrinking hides the first arrivals, counted over the whole list.
  EXPECT_EQ(shownIds(), (std::vector<int>{104, 105, 106}));
}

// The entries of this push are chosen so that another order would show. With leaves before enters,
// 103 would stay in the list; with up before enters, 104 would keep level 10 and state 0. The
// unknown id 999 is passed over.
TEST_F(RoleManagerTest, PushesApplyEntersLeavesMovesAndUpInThatOrder) {
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 20);
  showPlayer();
  enterPlayers(2);  // 101, 102
  advance(0.5);
  countSearches();
  // 103 enters and leaves at once; 101 leaves and its move is skipped; 104
  // enters and its change applies; 102 moves.
  push(pushOf({{"enters", Value(platform::List{entry(103), entry(104)})},
               {"leaves", Value(platform::List{103, 101, 999})},
               {"moves", Value(platform::List{Value(platform::List{101, "{9, 9}"}),
                                              Value(platform::List{102, "{8, 5}"})})},
               {"up", Value(platform::List{entry(104, "{5, 5}", 11, 0, 1)})}}));
  EXPECT_EQ(ids(), (std::vector<int>{102, 104}));
  EXPECT_EQ(drawnIds(), (std::vector<int>{102, 104})) << "who leaves is taken off the map too";
  EXPECT_EQ(roles().getOtherPlayerByPid(104)->state(), 1);
  EXPECT_EQ(roles().getOtherPlayerByPid(104)->level(), 11);
  RolePlayer* mover = roles().getOtherPlayerByPid(102);
  ASSERT_TRUE(searched(1));
  EXPECT_TRUE(stepUntil([mover] { return !mover->isMoving() && mover->position() == centre(8, 5); }));
  EXPECT_TRUE(moves().empty()) << "other players' walks record nothing";

  // Another map, or no map shown: nothing.
  push(pushOf({{"leaves", Value(platform::List{102})}}, kMapId + 1));
  EXPECT_EQ(ids(), (std::vector<int>{102, 104}));
  MapManager::shared()->setIsLoadMapOver(false);
  push(pushOf({{"leaves", Value(platform::List{102})}}));
  EXPECT_EQ(ids(), (std::vector<int>{102, 104}));
}

// A bad entry costs only itself, while a list of the wrong kind costs the whole push. Valid
// entries stand on both sides of the first bad ones, so 207 in the result proves that reading went
// on past them.
TEST_F(RoleManagerTest, EntriesAreReadLenientlyAndAPushIsNeverHalfApplied) {
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 20);
  showPlayer();
  platform::List enters{
      entry(201),
      Value(platform::List{202, "short", 1, 1, 0, 0, "{5, 5}", 0}),          // eight values
      Value(platform::List{"203", "P", 1, 1, 0, 0, "{5, 5}", 0, ""}),        // id as text
      Value(platform::List{204, 5, 1, 1, 0, 0, "{5, 5}", 0, ""}),            // name as a number
      Value(platform::List{205, "P", 1, 1, 0, 0, Value(nullptr), 0, ""}),    // no tile
      Value(platform::List{206, "P", 1.5, 1, 0, 0, "{5, 5}", 0, ""}),        // a level that is no whole number
      Value(platform::List{207, "P", 1, 1, 0, 0, "{5, 5}", 0, ""}),
      Value(platform::List{208, "P", 1, 1, 0, 0, "{1e30, 5}", 0, ""}),       // a tile out of reach
      Value(platform::List{4294967297, "P", 1, 1, 0, 0, "{5, 5}", 0, ""}),   // an id beyond 32 bits
      Value("not a list"),
      entry(kOwnId),                                                          // the own player
  };
  // The leaves hold the id 201 as text and a null. Neither is a whole number, so 201, entered by
  // the same push, stays.
  push(pushOf({{"enters", Value(enters)}, {"leaves", Value(platform::List{"201", Value(nullptr)})}}));
  EXPECT_EQ(ids(), (std::vector<int>{201, 207}));

  // A push with a list that is no list changes nothing at all.
  push(pushOf({{"enters", Value(platform::List{entry(301)})}, {"leaves", Value(201)}}));
  // The leaves of this push are in order and would take 201 away, but the text in "moves" voids
  // them too. The kind of each list thus has to be checked before the first change is made.
  push(pushOf({{"leaves", Value(platform::List{201})}, {"moves", Value("x")}}));
  push(Value(platform::List{1, 2}));
  push(Value(platform::Dict{{"leaves", Value(platform::List{201})}}));  // no map id
  EXPECT_EQ(ids(), (std::vector<int>{201, 207}));

  // "mapPlayers": only a reply with "s" 1, its readable entries.
  socket_.writes.clear();
  roles().loadOtherPlayers();
  EXPECT_EQ(actions(), std::vector<std::string>{"mapPlayers"});
  answer(R"({"s":0,"f":"mapPlayers","d":[[401,"P",1,1,0,0,"{5, 5}",0,""]]})");
  EXPECT_EQ(ids(), (std::vector<int>{201, 207}));
  roles().loadOtherPlayers();
  // Of the four entries, 402 is added, [403] is too short and 7 is no list. 201 is on the map
  // already and does not appear a second time, so the list grows by one.
  answer(R"({"s":1,"f":"mapPlayers","d":[[402,"P",1,1,0,0,"{5, 5}",0,""],[403],7,[201,"again",1,1,0,0,"{6, 6}",0,""]]})");
  EXPECT_EQ(ids(), (std::vector<int>{201, 207, 402}));
}

// Zero or less in either coordinate means no tile, as {4, 0} shows. Such an entry is still
// accepted, unlike one whose tile cannot be read, and the player goes to (10, 10).
TEST_F(RoleManagerTest, AnEntryWithoutATilePlacesThePlayerOnTheStartTile) {
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 20);
  showPlayer();
  push(pushOf({{"enters", Value(platform::List{entry(501, "{0, 0}"), entry(502, "{-1, -1}"), entry(503, "{4, 0}"),
                                               entry(504, "{6, 7}")})}}));
  ASSERT_EQ(ids(), (std::vector<int>{501, 502, 503, 504}));
  for (int id : {501, 502, 503}) EXPECT_EQ(roles().getOtherPlayerByPid(id)->position(), centre(10, 10)) << id;
  EXPECT_EQ(roles().getOtherPlayerByPid(504)->position(), centre(6, 7));
}

// With a limit of 2 one player is drawn, so 102 has no figure to walk. His move sets the position
// inside the push itself; the clock is not advanced before the check.
TEST_F(RoleManagerTest, AHiddenPlayerMovedJumpsToItsTile) {
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 2);
  showPlayer();
  enterPlayers(2);  // 101 shown, 102 hidden
  advance(0.5);
  RolePlayer* hidden = roles().getOtherPlayerByPid(102);
  ASSERT_FALSE(hidden->isShow());
  push(pushOf({{"moves", Value(platform::List{Value(platform::List{102, "{12, 4}"})})}}));
  EXPECT_EQ(hidden->position(), centre(12, 4));
}

TEST_F(RoleManagerTest, AWalkToANeighbouringTileEndsAtOnceWithoutARequest) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  countSearches();
  socket_.writes.clear();
  struct Case {
    float x, y;
    bool atOnce;
  };
  // The player stands on (3, 3). A target at most one tile off on both axes ends at once, his own
  // tile and the diagonals included; (5, 3) and (3, 1) are two off. That (4, 3) and then (2, 4)
  // both end at once shows that such a walk leaves him where he is.
  const Case cases[] = {{3, 3, true}, {4, 3, true}, {2, 4, true}, {4, 4, true}, {2, 2, true}, {5, 3, false}, {3, 1, false}};
  int searches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Ref<ManagerCompletion> completion = make<ManagerCompletion>();
    roles().movePlayerTo(centre(c.x, c.y), completion.get(), VX_SEL(ManagerCompletion::done));
    EXPECT_EQ(completion->calls, c.atOnce ? 1 : 0);
    if (c.atOnce) {
      EXPECT_TRUE(actions().empty());
      continue;
    }
    ASSERT_TRUE(searched(++searches));
    EXPECT_EQ(moves().size(), 1u);
    ASSERT_TRUE(stepUntil([player] { return !player->isMoving(); }));
    EXPECT_EQ(completion->calls, 1);
    // Back home for the next case.
    player->setPosition(centre(3, 3));
    // Without this the move of the walk to (5, 3) would still be there when the walk to (3, 1)
    // expects exactly one.
    socket_.writes.clear();
  }
}

TEST_F(RoleManagerTest, TheFreePointIsTheFirstNoOtherPlayerStandsOn) {
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 20);
  showPlayer();
  const CGPoint none{-1, -1};
  EXPECT_EQ(roles().getFreePoint({}), none);
  EXPECT_EQ(roles().getFreePoint({centre(5, 5), centre(9, 9)}), centre(5, 5)) << "no other players";
  push(pushOf({{"enters", Value(platform::List{entry(601, "{5, 5}")})}}));
  struct Case {
    const char* what;
    std::vector<CGPoint> points;
    CGPoint free;
  };
  // A point is taken when another player stands on its tile or on one next to it. With 601 on (5,
  // 5), (6, 6) and (4, 6) are one tile off and taken, while (7, 5) is two off and free. The points
  // are tried in the order given, so (7, 5) comes before (9, 9).
  const Case cases[] = {
      {"the first next to a player", {centre(6, 6), centre(9, 9)}, centre(9, 9)},
      {"the first two tiles off", {centre(7, 5), centre(9, 9)}, centre(7, 5)},
      {"every point taken", {centre(5, 5), centre(4, 6)}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(roles().getFreePoint(c.points), c.free);
  }
}

TEST_F(RoleManagerTest, TheOwnPlayerIsStoppedSentToTheStartSatDownAndOthersHidden) {
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 20);
  RolePlayer* player = showPlayer();
  countSearches();
  roles().movePlayerTo(centre(15, 3));
  ASSERT_TRUE(searched(1));
  advance(0.5);
  ASSERT_TRUE(player->isMoving());
  socket_.writes.clear();
  roles().stopMovePlayer();
  EXPECT_FALSE(player->isMoving());
  // The expected tile is worked out from where he stopped, since he halts somewhere on the way to
  // (15, 3). The same text must be in the player record and in the last move sent.
  const CGPoint tile = MapManager::shared()->getPositionToTile(player->position());
  const std::string text = platform::stringFromPoint(platform::Point{tile.x, tile.y});
  EXPECT_EQ(platform::stringValue(platform::get(GameConfigure::shared().getPlayerInfo(), "pos")), text);
  ASSERT_FALSE(moves().empty());
  EXPECT_EQ(moves().back(), text);

  socket_.writes.clear();
  roles().movePlayerToStartPoint();
  EXPECT_EQ(player->position(), centre(10, 10));
  EXPECT_EQ(moves(), std::vector<std::string>{"{10, 10}"});
  // From (10, 10) to (13, 14) is 3 tiles one way and 4 the other, so 5 in a straight line, and at
  // 64 points a tile 320.
  EXPECT_FLOAT_EQ(roles().getPointDistanceWithPlayer(centre(13, 14)), 5 * 64);

  roles().playerSit();
  EXPECT_EQ(player->state(), 1);
  roles().playerSit();
  EXPECT_EQ(player->state(), 0);
  player->setState(2);
  roles().playerSit();
  EXPECT_EQ(player->state(), 2) << "a player who may not walk does not sit";

  enterPlayers(2);
  advance(0.5);
  // The manager remembers the setting besides hiding the figures present, so players who enter
  // later are hidden as well.
  roles().otherPlayerVisible(false);
  EXPECT_FALSE(roles().isOtherPlayerVisible());
  for (const auto& role : roles().players()) EXPECT_FALSE(role->visible());
  enterPlayers(3);  // 103 comes hidden too
  EXPECT_FALSE(roles().getOtherPlayerByPid(103)->visible());
  roles().otherPlayerVisible(true);
  for (const auto& role : roles().players()) EXPECT_TRUE(role->visible());
}

// The guild name over the own figure follows the guild the player holds,
// wherever he stands, also when the reply that changes it comes after the
// window that asked has gone (the store applies it then): a guild founded
// shows its name, one left or disbanded takes it away.
TEST_F(RoleManagerTest, TheOwnFiguresGuildNameFollowsTheGuildHeldAfterALateReply) {
  enterRecord();
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->allyName(), "");
  // The guild name hangs from the name label, above the name.
  const auto labelChildren = [player]() -> std::uint32_t {
    VxNode* name = player->getChildByTag(RolePlayer::kNameTag);
    return name && name->children() ? name->children()->count() : 0;
  };
  // Counted before a guild is held. The label may have other children, so the test looks for one
  // more than this rather than for a fixed number.
  const std::uint32_t bare = labelChildren();
  struct Step {
    const char* action;
    platform::Dict arg;
    std::string held;
  } steps[] = {
      {"allyCreate", platform::Dict{{"name", "青云剑宗"}}, "青云剑宗"},
      {"allyDismiss", platform::Dict{}, ""},
      {"allyCreate", platform::Dict{{"name", "落雁帮"}}, "落雁帮"},
      {"allyQuit", platform::Dict{}, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    // The "d" of the reply is empty. The name of a founded guild comes from the argument of the
    // request, which is handed to apply beside the reply.
    const Value reply(platform::Dict{{"s", 1}, {"f", step.action}, {"d", platform::Dict{}}});
    ASSERT_TRUE(GameConnectionHelper::apply(GameConfigure::shared(), reply, Value(step.arg)));
    advance(0.1);
    EXPECT_EQ(player->allyName(), step.held);
    EXPECT_EQ(labelChildren(), step.held.empty() ? bare : bare + 1);
  }
}

TEST(OtherPlayerDataTest, EntriesAndPushesReadWholeNumbersTextsAndTilesOnly) {
  const auto read = readOtherPlayerEntry(
      Value(platform::List{9, "名字", 30, 4, 12, 2, "{7, 8}", 1, "公会", "extra"}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->playerId, 9);
  EXPECT_EQ(read->name, "名字");
  EXPECT_EQ(read->level, 30);
  EXPECT_EQ(read->roleId, 4);
  EXPECT_EQ(read->suitId, 12);
  EXPECT_EQ(read->carId, 2);
  EXPECT_EQ(read->tile, (CGPoint{7, 8}));
  EXPECT_EQ(read->state, 1);
  EXPECT_EQ(read->allyName, "公会");
  EXPECT_EQ(readOtherPlayerInt(Value(3.0)), 3);
  // A whole number may come as a double, as 3.0 does, but must fit 32 bits. 2147483648 is one
  // above the largest such value and -2147483649 one below the smallest; text, true and null are
  // not converted.
  for (const Value& bad : {Value(3.5), Value("3"), Value(true), Value(nullptr), Value(2147483648.0),
                           Value(static_cast<std::int64_t>(-2147483649LL))}) {
    EXPECT_FALSE(readOtherPlayerInt(bad)) << platform::toJson(bad);
  }
  // Each list loses its bad items and keeps the rest: [2] is too short, "4" is text, [6] has no
  // tile and the x of the last move is out of range. One item is left in each.
  const auto pushed = readMapPush(gamelinktest::json(
      R"({"mid":5,"enters":[[1,"a",1,1,0,0,"{1, 1}",0,""],[2]],"leaves":[3,"4"],"moves":[[5,"{2, 3}"],[6],[7,"{1e30, 0}"]]})"));
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->mapId, 5);
  EXPECT_EQ(pushed->enters.size(), 1u);
  EXPECT_EQ(pushed->leaves, std::vector<std::int32_t>{3});
  ASSERT_EQ(pushed->moves.size(), 1u);
  EXPECT_EQ(pushed->moves[0].tile, (CGPoint{2, 3}));
  // A push without "up" is still read and gives an empty list, so a missing list is not treated
  // like one of the wrong kind.
  EXPECT_TRUE(pushed->up.empty());
}

}  // namespace
