// Other players on the town, as the stand-in tells them: a player already
// there comes with "mapPlayers" when the map has loaded, one who enters comes
// with a map push and shows up a moment later with his name and guild name,
// a move walks him to his new tile with his own search, and leaving takes him
// off the map. The own player's tap walks him meanwhile, "move" recording the
// tile with the stand-in. The screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>

#include "platform/foundation/GeometryText.h"
#include "tests/client/ClientRoadFixture.h"
#include "world/RoleManager.h"

namespace {

class OtherPlayersRoadTest : public vxtest::ClientRoadFixture {
 protected:
  static standin::SimulatedPlayer walker(std::int64_t id, CGPoint tile, const std::string& name) {
    standin::SimulatedPlayer player;
    player.id = id;
    player.name = name;
    player.level = 12;
    player.roleId = 1;
    player.mapId = 1;
    player.tile = standin::Tile{static_cast<int>(tile.x), static_cast<int>(tile.y)};
    player.guildName = "云|中";
    return player;
  }
};

TEST_F(OtherPlayersRoadTest, OtherPlayersComeWalkAndLeaveWhileTheOwnPlayerWalks) {
  servers_.game().keepRequests();
  // One player stands in the town before the character arrives.
  ASSERT_TRUE(servers_.world().putSimulated(walker(900101, CGPoint{22, 17}, "先来")));
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("路人");
  RoleManager* roles = RoleManager::shared();
  roles->setMaxPlayerCount(20);
  ASSERT_TRUE(pumpUntil([roles] {
    RolePlayer* early = roles->getOtherPlayerByPid(900101);
    return early && early->isShow() && early->viewer();
  })) << "the player already there comes with \"mapPlayers\"";

  // Another enters, shown a moment later with his escaped guild name.
  MapManager* map = MapManager::existing();
  const CGPoint own = map->getPositionToTile(roles->player()->position());
  const CGPoint enterTile = map->getNearOpenTiledPoint(CGPoint{own.x + 2, own.y + 2}, 1, 30);
  ASSERT_TRUE(servers_.world().putSimulated(walker(900102, enterTile, "后到")));
  ASSERT_TRUE(pumpUntil([roles] { return roles->getOtherPlayerByPid(900102) != nullptr; }));
  RolePlayer* other = roles->getOtherPlayerByPid(900102);
  EXPECT_EQ(other->position(), map->getTileToPosition(enterTile));
  EXPECT_EQ(other->allyName(), "云|中");
  ASSERT_TRUE(pumpUntil([other] { return other->isShow() && other->nameLabel() != nullptr; }));

  // He walks to a new tile; the own player walks too.
  const CGPoint walkTile = map->getNearOpenTiledPoint(CGPoint{enterTile.x + 5, enterTile.y}, 1, 30);
  ASSERT_TRUE(servers_.world().putSimulated(walker(900102, walkTile, "后到")));
  const CGPoint ownTarget = map->getNearOpenTiledPoint(CGPoint{own.x - 4, own.y + 1}, 1, 30);
  roles->movePlayerTo(map->getTileToPosition(ownTarget));
  ASSERT_TRUE(pumpUntil([other] { return other->isMoving(); }));
  ASSERT_TRUE(pumpUntil([roles] { return roles->player()->isMoving(); }));
  advance(0.25);
  saveScreen("6-town-other-players-walking");
  ASSERT_TRUE(pumpUntil([other, roles] { return !other->isMoving() && !roles->player()->isMoving(); }));
  EXPECT_EQ(other->position(), map->getTileToPosition(walkTile));
  EXPECT_EQ(map->getPositionToTile(roles->player()->position()), ownTarget);
  const std::string pos = platform::stringFromPoint(platform::Point{ownTarget.x, ownTarget.y});
  EXPECT_TRUE(pumpUntil([&] {
    for (const standin::Request& request : servers_.game().received()) {
      if (request.action == "move" && platform::stringValue(platform::get(platform::Value(request.data), "pos")) == pos) {
        return true;
      }
    }
    return false;
  }, 10.0)) << "the own walk's tile is recorded with the stand-in";

  // Leaving takes him off the map.
  ASSERT_TRUE(servers_.world().removeSimulated(900102));
  ASSERT_TRUE(pumpUntil([roles] { return roles->getOtherPlayerByPid(900102) == nullptr; }));
  EXPECT_NE(roles->getOtherPlayerByPid(900101), nullptr);
}

}  // namespace
