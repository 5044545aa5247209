// A switch inside the world to a map that cannot be shown, against the
// stand-in servers in-process: the map's row names no file, its display
// file does not decode, its display file has no layer, or its files cannot
// be downloaded. The switch (over the world map's travel, as a player makes
// it) ends with the loading screen gone, an alert that says why and the
// player on the map being left, which the server never heard was left (on
// the pad and both retina phones; the screens are kept under
// <build>/test-output/client-road/). Once the fault has gone, the same
// switch reaches the map. And a switch whose "enterMap" the server leaves
// unanswered comes back to the map being left after the link's reply
// time-out.

#include <atomic>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "net/gameLinkSettings.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/MapGrid.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "world/MapCipher.h"
#include "world/WorldMap.h"

namespace {

class MapSwitchStopsTest;

struct BrokenMap {
  const char* name;
  std::function<void(MapSwitchStopsTest&)> arrange;
  std::function<void(MapSwitchStopsTest&)> undo;
  // The alert's text by key.
  const char* key;
  platform::DeviceProfile::Idiom device = platform::DeviceProfile::Idiom::Pad;
  bool tallPhone = false;
};

void PrintTo(const BrokenMap& broken, std::ostream* os) { *os << broken.name; }

constexpr const char* kFieldDisplayFile = "gmaps/field01-m.map";
const char* const kFieldFiles[] = {"gmaps/field01.qy", "gmaps/field01-a.map", kFieldDisplayFile};

class MapSwitchStopsTest : public vxtest::ClientRoadFixture, public ::testing::WithParamInterface<BrokenMap> {
 public:
  MapSwitchStopsTest() {
    device_ = GetParam().device;
    tallPhone_ = GetParam().tallPhone;
  }
  standin::Servers& servers() { return servers_; }

  void TearDown() override {
    WorldMap::stopAll();
    vxtest::ClientRoadFixture::TearDown();
  }

  // The "map" table stored with the field's row without "tiledFile" (the
  // sample world has the town and the field).
  void fieldRowWithoutFile() {
    GameDB& db = *GameDB::shared();
    savedMapRows_ = platform::Dict{{"1", db.getMapInfo(1)}, {"2", db.getMapInfo(2)}};
    ASSERT_TRUE(savedMapRows_["2"].is_object());
    platform::Dict table = savedMapRows_;
    table["2"].as_object().erase("tiledFile");
    ASSERT_TRUE(db.writeDB(table, "map"));
    db.emptyMemoryCache();
    ASSERT_FALSE(platform::get(db.getMapInfo(2), "tiledFile").is_string());
    ASSERT_TRUE(platform::get(db.getMapInfo(1), "tiledFile").is_string());
  }
  void mapTableAsServed() {
    GameDB::shared()->writeDB(savedMapRows_, "map");
    GameDB::shared()->emptyMemoryCache();
  }
  // The field's display file as the stand-in serves it, then `bytes` instead.
  void serveDisplayFile(std::string bytes) {
    savedDisplayFile_ = *servers_.resources().bytes(kFieldDisplayFile);
    servers_.resources().put(kFieldDisplayFile, std::move(bytes));
  }
  void displayFileAsServed() { servers_.resources().put(kFieldDisplayFile, savedDisplayFile_); }
  // The field's display document with every layer taken out (its tile sets
  // and objects kept), enciphered again.
  std::string displayFileWithoutLayers() {
    const std::string served = *servers_.resources().bytes(kFieldDisplayFile);
    const std::optional<platform::Bytes> document =
        worldmap::decodeMapFile(platform::asView(served), standin::kMapPassPhrase);
    EXPECT_TRUE(document);
    if (!document) return {};
    const std::string text(document->begin(), document->end());
    const std::string stripped = std::regex_replace(text, std::regex("<layer[^>]*>[\\s\\S]*?</layer>"), "");
    EXPECT_NE(stripped, text);
    EXPECT_EQ(stripped.find("<layer"), std::string::npos);
    const platform::Bytes file = worldmap::encodeMapFile(platform::asView(stripped), standin::kMapPassPhrase);
    return std::string(file.begin(), file.end());
  }

 private:
  platform::Dict savedMapRows_;
  std::string savedDisplayFile_;
};

const BrokenMap kBrokenMaps[] = {
    {"ARowThatNamesNoFile", [](MapSwitchStopsTest& t) { t.fieldRowWithoutFile(); },
     [](MapSwitchStopsTest& t) { t.mapTableAsServed(); }, "game_map_load_error"},
    {"ADisplayFileThatDoesNotDecode",
     [](MapSwitchStopsTest& t) { t.serveDisplayFile(std::string(600, 'x')); },
     [](MapSwitchStopsTest& t) { t.displayFileAsServed(); }, "game_map_load_error",
     platform::DeviceProfile::Idiom::Phone},
    {"ADisplayFileWithoutLayers",
     [](MapSwitchStopsTest& t) { t.serveDisplayFile(t.displayFileWithoutLayers()); },
     [](MapSwitchStopsTest& t) { t.displayFileAsServed(); }, "game_map_load_error",
     platform::DeviceProfile::Idiom::Phone, true},
    {"FilesThatCannotBeDownloaded",
     [](MapSwitchStopsTest& t) {
       for (const char* file : kFieldFiles) {
         standin::ResourceFault fault;
         fault.status = 404;
         t.servers().resources().setFault(file, fault);
       }
     },
     [](MapSwitchStopsTest& t) {
       for (const char* file : kFieldFiles) t.servers().resources().clearFault(file);
     },
     "game_map_download_error"},
};

TEST_P(MapSwitchStopsTest, EndsWithoutTheLoadingScreenInAnAlertWithThePlayerOnTheMapBefore) {
  const BrokenMap& broken = GetParam();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("迷途"), 0);
  ASSERT_NO_FATAL_FAILURE(broken.arrange(*this));
  servers_.game().keepRequests();
  const CGPoint standing = RoleManager::existing()->player()->position();

  game()->trunToMap(2);
  auto alertShown = [] {
    return gameui::AlertManager::hasAlertShared() && gameui::AlertManager::shared()->hasAlert();
  };
  ASSERT_TRUE(pumpUntil(alertShown)) << roadState();
  advance(0.5);
  saveScreen(std::string("map-switch-stop-") + broken.name);

  std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), gameui::localizedText(broken.key));
  EXPECT_FALSE(GameLoading::isShowing()) << "the loading screen is gone";
  EXPECT_FALSE(WorldMap::isShow()) << "the world map's travel is gone too";
  EXPECT_TRUE(mapShown(1)) << roadState();
  EXPECT_FALSE(game()->isTurnning());
  EXPECT_EQ(Game::targetMapId(), 1);
  EXPECT_EQ(RoleManager::existing()->player()->position(), standing);
  EXPECT_EQ(GameConnection::share().actionType(), GameConnection::kStateInGame);
  for (const standin::Request& request : servers_.game().received()) {
    EXPECT_NE(request.action, "enterMap") << "the server never hears of the map";
    EXPECT_NE(request.action, "preMapUpdate");
  }

  // OK: the player goes on on the map being left.
  alerts[0]->selectOK(nullptr);
  advance(1.5);
  EXPECT_TRUE(mapShown(1));
  EXPECT_TRUE(Game::checkIsInGameing());
  EXPECT_TRUE(GameLayer::shared()->isTakingTouches()) << roadState();
  EXPECT_TRUE(onScene<gameui::MessageAlert>().empty());

  // The fault gone, the same switch reaches the field (a file that did not
  // read is fetched anew).
  broken.undo(*this);
  game()->trunToMap(2);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(2); })) << roadState();
}

// The server stays silent on "enterMap": once the link's reply time-out has
// passed, the map being left comes back and a toast says the network failed.
class MapSwitchSilenceTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    WorldMap::stopAll();
    vxtest::ClientRoadFixture::TearDown();
  }
  bool toastShown(const std::string& text) const {
    for (gameui::StringSprite* sprite : onScene<gameui::StringSprite>()) {
      if (sprite->zOrder() == gameui::ShowItem::kZ && sprite->contentStr() == text) return true;
    }
    return false;
  }
};

TEST_F(MapSwitchSilenceTest, AnEnterMapWithoutAnswerBringsTheMapBeingLeftBackAfterTheTimeOut) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("候门"), 0);
  auto asked = std::make_shared<std::atomic<int>>(0);
  servers_.game().onRequest("enterMap", [asked](const standin::Request&) {
    ++*asked;
    return std::optional<standin::Reply>();
  });
  game()->trunToMap(2);
  ASSERT_TRUE(pumpUntil([&] { return *asked > 0; })) << roadState();
  const double asking = now();
  advance(gameReplyTimeout() - 0.25);
  EXPECT_TRUE(GameLoading::isShowing()) << "still waiting";
  EXPECT_TRUE(game()->isTurnning());
  advance(0.5);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); })) << roadState();
  EXPECT_GE(now(), asking + gameReplyTimeout());
  EXPECT_FALSE(game()->isTurnning());
  EXPECT_FALSE(WorldMap::isShow());
  EXPECT_TRUE(pumpUntil([this] { return toastShown(gameui::localizedText("game_network_error")); }));

  servers_.world().serveGame(servers_.game());
  game()->trunToMap(2);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(2); })) << roadState();
}

INSTANTIATE_TEST_SUITE_P(EveryCause, MapSwitchStopsTest, ::testing::ValuesIn(kBrokenMaps),
                         [](const ::testing::TestParamInfo<BrokenMap>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
