#pragma once
// What the role sprite and role manager tests share: the headless director on
// the virtual clock with the world layer on the scene, a small open map
// (20 x 20 tiles of 64 points, "town", map 1001 of type 1) shown in it, the
// player record of player 7 on that map, and the shared link writing to a fake
// socket whose requests are read back (with where the own player stood when
// each was written) and whose replies are fed back by tag.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/SampleMaps.h"
#include "tests/ui/OverlayFixture.h"
#include "tests/world/MapFileFixture.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/PlayerSitManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/TiledLayer.h"

namespace worldtest {

// A fake socket that also notes, at each write, what the test asks it to.
class NotingSocket : public gamelinktest::FakeSocket {
 public:
  std::function<void()> onWrite;
  void write(platform::Bytes bytes, std::int64_t tag) override {
    if (onWrite) onWrite();
    FakeSocket::write(std::move(bytes), tag);
  }
};

class RolesFixture : public vxtest::OverlayFixture {
 protected:
  using Tiles = std::vector<std::pair<int, int>>;
  static constexpr std::int32_t kOwnId = 7;
  static constexpr std::int32_t kMapId = 1001;

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    RoleManager::stopAll();
    RolePlayer::reset();
    PlayerSitManager::stopAll();
    enterRecord();
  }

  void TearDown() override {
    RolePlayer::searchHooks() = {};
    RoleManager::stopAll();
    GameLayer::stopAll();
    MapManager::stopAll();
    NPCManager::stopAll();
    PlayerSitManager::stopAll();
    // The tutorial's layer and the step it read belong to the test that
    // made them.
    Intro::stopAll();
    Intro::resetCurrenStep();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    if (sampleMaps_) GameResourceLoader::purgeShared();
    // Results of searches still on their way are dropped with the loop's work.
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }

  // The player record: player 7 (named ownName_) on map 1001 at tile (3, 3).
  void enterRecord(std::string pos = "{3, 3}") {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", ownName_.c_str())
        .player(playerrecord::player::kMapId, kMapId)
        .player("pos", platform::Value(pos.c_str()));
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The device with the world layer on the scene and the map shown, with
  // the given tiles closed; the own player is not loaded.
  MapManager* showMap(Idiom idiom = Idiom::Pad, const Tiles& closed = {}, bool tall = false) {
    start(idiom, tall);
    std::vector<std::uint32_t> gids(20 * 20, 1);
    for (const auto& [x, y] : closed) gids[static_cast<std::size_t>(y * 20 + x)] = 0;
    writeShownMap("town", gids);
    return loadShownMap("town", kMapId, 1, CGPoint{10, 10});
  }
  // Writes the open 20 x 20 map `file` (its logic map also holding
  // `objects`, the XML of its object groups), shows it as map `mapId` of
  // `type` starting at `startPoint`, with no NPC left from before, and loads
  // the own player on it. The device is started by the caller.
  RolePlayer* showObjectMap(const std::string& file, const std::string& objects, std::int32_t mapId,
                            std::int32_t type, CGPoint startPoint = CGPoint{10, 10}) {
    writeShownMap(file, std::vector<std::uint32_t>(20 * 20, 1), objects);
    NPCManager::stopAll();
    loadShownMap(file, mapId, type, startPoint);
    RoleManager::shared()->loadPlayer();
    return RoleManager::shared()->player();
  }
  // The sample world's map `name` as the stand-in serves it, in the store as
  // its download leaves it (files and unpacked pictures), shown as map
  // `mapId` of `type` with the start its logic map names, with no NPC left
  // from before, and the own player loaded on it. The scenes' pictures use
  // it, so that they show the ground a player sees there.
  RolePlayer* showSampleMap(const std::string& name, std::int32_t mapId, std::int32_t type) {
    // A loader made under an earlier test's home searches that one; the
    // new one puts the store on the search path.
    GameResourceLoader::purgeShared();
    EXPECT_TRUE(
        vxtest::placeSampleMap(std::filesystem::path(GameResourceLoader::storePath()) / "gmaps", name));
    GameResourceLoader::shared();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    NPCManager::stopAll();
    MapManager* map = loadShownMap(name, mapId, type, CGPoint{});
    EXPECT_GT(map->size().width * map->size().height, 0) << "the map " << name << " did not load";
    map->loadStartPoint();
    RoleManager::shared()->loadPlayer();
    RolePlayer* player = RoleManager::shared()->player();
    if (player) player->setPosition(map->getTileToPosition(map->startPoint()));
    viewPlayer();
    return player;
  }
  // The camera on the own player, and the map's pictures in view asked
  // for, as the world layer does when a map is shown; returns once they
  // have arrived from the loader's thread.
  static void viewPlayer() {
    GameLayer::shared()->updatePlayerView();
    MapManager::shared()->checkMapPoint(GameLayer::shared()->getContentPoint());
    const auto arrived = [] {
      for (const TiledLayer* layer : TiledLayer::liveLayers()) {
        if (layer->isLoadTexture() && !layer->isPost()) return false;
      }
      return true;
    };
    EXPECT_TRUE(platform::RunLoop::main().runUntil(arrived, 20.0)) << "the map's pictures did not arrive";
  }
  // The 20 x 20 map `file`: its logic map of the collide tiles `gids`
  // (1 open, 0 closed) and `objects`, its display map all ground.
  void writeShownMap(const std::string& file, const std::vector<std::uint32_t>& gids,
                     const std::string& objects = {}) {
    writeMap(file + "-a.map", mapXml(20, 20,
                                     tilesetXml("logic", 1, "logic.png", 64, 64) +
                                         layerXml("collide", 20, 20, gids) + objects));
    writeMap(file + "-m.map", mapXml(20, 20,
                                     tilesetXml("ground", 1, "ground.png", 1024, 1024) +
                                         layerXml("ground", 20, 20, std::vector<std::uint32_t>(400, 1))));
  }
  // The world layer on the scene with its timer and the written map `file`
  // loaded in it as map `mapId` of `type`.
  MapManager* loadShownMap(const std::string& file, std::int32_t mapId, std::int32_t type,
                           CGPoint startPoint) {
    GameLayer* layer = GameLayer::shared();
    if (!layer->parent()) {
      scene_->addChild(Ref<VxNode>(layer), 0);
      layer->schedule(VX_SEL(GameLayer::checkTimer), GameLayer::kTick);
    }
    MapManager* map = MapManager::shared();
    if (!map->parent()) layer->content()->addChild(Ref<VxNode>(map), -1);
    map->loadMapByMapFile(file);
    map->setMapId(mapId);
    map->setMapType(type);
    map->setStartPoint(startPoint);
    map->setIsLoadMapOver(true);
    return map;
  }
  // showMap and the own player loaded.
  RolePlayer* showPlayer(Idiom idiom = Idiom::Pad, const Tiles& closed = {}) {
    showMap(idiom, closed);
    RoleManager::shared()->loadPlayer();
    return RoleManager::shared()->player();
  }

  void writeMap(const std::string& name, const std::string& document) {
    vxtest::writeFile(home_.path() / "gmaps" / name, platform::asString(mapFile(document)));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  static CGPoint centre(float x, float y) { return MapManager::shared()->getTileToPosition(CGPoint{x, y}); }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<platform::Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  // The "pos" of every "move" sent.
  std::vector<std::string> moves() const {
    std::vector<std::string> out;
    for (const auto& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == "move") {
        out.push_back(platform::stringValue(platform::get(platform::get(request, "d"), "pos")));
      }
    }
    return out;
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& request : sent()) out.push_back(platform::stringValue(platform::get(request, "f")));
    return out;
  }
  // Answers the newest request that waits for a reply.
  void answer(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        const auto tag = static_cast<std::uint16_t>((*it)->tag());
        link().socket(&socket_, gamelinktest::replyFrame(tag, reply), 0);
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  // Answers the newest live request of that action, whether or not it still
  // has a target (a request whose layer left has none), and runs the loop once.
  void answerAction(std::string_view action, std::string_view reply) {
    gamelinktest::answerNewest(socket_, action, reply, gamelinktest::Waiting::AnyLive);
  }
  // How often an action was sent.
  int sentCount(std::string_view action) const {
    int n = 0;
    for (const std::string& name : actions()) n += name == action ? 1 : 0;
    return n;
  }
  // The parameters ("d") of every request of that action written, in order.
  std::vector<platform::Value> sentParameters(std::string_view action) const {
    std::vector<platform::Value> found;
    for (const platform::Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == action)
        found.push_back(platform::get(request, "d"));
    }
    return found;
  }

  // The parameters of the last request of that action (null when none).
  platform::Value lastParameters(std::string_view action) const {
    platform::Value found;
    for (const platform::Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == action) found = platform::get(request, "d");
    }
    return found;
  }

  // Counts the search results handed back to the main queue.
  void countSearches() {
    RolePlayer::searchHooks().delivered = [this] { ++delivered_; };
  }
  // Steps the frames until `done` holds; gives up after a generous bound of
  // frames. The path searches run on their own threads: while the own
  // player's path is sought no frame passes (in the game a search takes a
  // few milliseconds, while the frames here are far quicker than the
  // game's), so the walk starts at the same virtual time in every build.
  bool stepUntil(const std::function<bool()>& done, int frames = 20000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      awaitOwnPath();
      step();
    }
    return done();
  }
  // Runs the main queue, without time passing, until the own player's path
  // search has come back (at most 10 s).
  static void awaitOwnPath() {
    RoleManager* roles = RoleManager::existing();
    RolePlayer* player = roles ? roles->player() : nullptr;
    if (!player || !player->isSeekingPath()) return;
    const Ref<RolePlayer> held(player);
    platform::RunLoop::main().runUntil([&held] { return !held->isSeekingPath(); }, 10.0);
  }
  // Steps until `n` search results have come back.
  bool searched(int n) {
    return platform::RunLoop::main().runUntil([this, n] { return delivered_ >= n; }, 10.0);
  }

  // Set by a fixture whose scenes stand on the sample world's map of the
  // place (showSampleMap) rather than on a small test map.
  bool sampleMaps_ = false;
  // The own player's name; a fixture whose scenes a player sees names him
  // as the game would.
  std::string ownName_ = "Own";
  NotingSocket socket_;
  int delivered_ = 0;
};

}  // namespace worldtest
